#pragma once

#include "scene/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
}

// A tab of a tabbed popup: a sprite with an icon that shifts sideways when selected. The owner
// sets the index and the callback.
class PopupTab : public engine::Sprite
{
public:
    // Null when the frame is not cached.
    static PopupTab* create(const std::string& frameName);
    ~PopupTab() override;

    void SetIcon(const std::string& frameName);
    void SetSelected(bool selected);
    // A tap inside the tab calls the callback; touches are never swallowed.
    void SetTouchEnabled(bool enabled);

    bool IsSelected() const { return mbSelected; }
    engine::Sprite* GetIcon() const { return mpIcon; }

    int miIndex = 0;
    bool mbSelected = false;
    bool mbTouchEnabled = false;
    std::function<void(int)> mOnTabClicked;

private:
    engine::Sprite* mpIcon = nullptr;                          // a child
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr; // the dispatcher's
};
