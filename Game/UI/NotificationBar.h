#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>

namespace engine {
class LayerColor;
class Menu;
class Sprite;
}

class KVButton;

// A full-width strip that slides in from the bottom (or top) edge over a dimmed background and
// shows a picture of a node or the live node itself. The owner places the bar and sets the
// close callback.
class NotificationBar : public engine::Node
{
public:
    static constexpr std::int32_t kShowing = 0;
    static constexpr std::int32_t kHiding = 1;
    static constexpr std::int32_t kShown = 2;
    static constexpr std::int32_t kHidden = 3;

    static NotificationBar* create(bool atBottom);
    bool init(bool atBottom);

    void SetContentVisible(bool visible);
    void SetBarHeight(float height);
    // A picture of `node`; the node itself is not added anywhere.
    void setContent(engine::Node* node);
    // The node itself, once its picture has faded in. It must have no parent but this bar.
    void setInteractiveContent(engine::Node* node);
    void fadeOutContent();
    // Only from hidden, and only from shown: a call during a slide is ignored.
    void show();
    void hide();

    std::int32_t GetState() const { return meState; }
    float GetBarHeight() const { return mfBarHeight; }
    engine::LayerColor* GetBackground() const { return mpBackground; }
    engine::Sprite* GetContentSprite() const { return mpContentSprite; }
    engine::Node* GetInteractiveContent() const { return mpInteractiveContent; }
    KVButton* GetCloseButton() const { return mpCloseButton; }

    std::function<void()> mCloseCallback;

private:
    NotificationBar() = default;

    void OnCloseButton();
    engine::Vec2 ContentCentre() const;
    // The picture of `node`, added to the bar, transparent; the caller fades it in.
    engine::Sprite* CreatePicture(engine::Node* node);

    std::int32_t meState = kHidden;
    bool mbAtBottom = true;
    float mfBarHeight = 100.0f;
    engine::LayerColor* mpBackground = nullptr;   // a child
    engine::Sprite* mpContentSprite = nullptr;    // a child
    engine::Node* mpInteractiveContent = nullptr; // a child once faded in; the owner's
    engine::Menu* mpMenu = nullptr;               // a child
    KVButton* mpCloseButton = nullptr;            // a child of the menu
};
