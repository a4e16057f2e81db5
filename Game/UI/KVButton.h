#pragma once

#include "Foundation/CurrencyType.h"

#include "scene/MenuItemSprite.h"
#include "text/Color4B.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Sprite;
}

class KVScaleBar;

// The game's push button: a stretchable background of a numbered style (0 to 11) with content
// centred on it. The pressed look is the same content and background at 90 %. Every activation
// plays the click sound before the caller's callback.
class KVButton : public engine::MenuItemSprite
{
public:
    using Callback = std::function<void(engine::Ref*)>;

    static constexpr int kContentTag = 123;
    static constexpr int kClickSound = 1;

    // Empty names mean no icon or no text; a width not above 0 fits the content plus the margins.
    // Null for a style outside 0 to 11.
    static KVButton* create(int style, const std::string& iconName, const std::string& text,
                            const Callback& callback, float width);
    static KVButton* createWithContent(int style, engine::Node* normalContent, engine::Node* pressedContent,
                                       const Callback& callback, float width);

    // Plays the click sound, then calls `callback` (when there is one) with the sender.
    static Callback CreateMenuCallbackWithSound(const Callback& callback);
    // Font style 7, white.
    static engine::Label* CreateLabel(const std::string& text);

    void SetText(const std::string& text);
    // Keeps the width; a style outside 0 to 11 is refused with a log line.
    void SetButtonStyle(int style);
    // Only for an automatic-width button; negative counts as 0.
    void SetMargin(float margin);
    // Neither the containers nor the backgrounds are resized.
    void SetContentNodes(engine::Node* normalContent, engine::Node* pressedContent);
    void SetContentScaledDown(bool scaledDown);
    // The touch area; both containers are centred in it.
    void SetButtonSize(const engine::Size& size);
    void SetCallbackWithSound(const Callback& callback);

    void setOpacity(std::uint8_t opacity) override;

    int GetButtonStyle() const { return miStyle; }
    float GetMargin() const { return mfMargin; }
    engine::Label* GetNormalLabel() const { return mpNormalLabel; }
    engine::Label* GetPressedLabel() const { return mpPressedLabel; }
    engine::Node* GetNormalContainer() const { return mpNormalContainer; }
    engine::Node* GetPressedContainer() const { return mpPressedContainer; }
    engine::Sprite* GetNormalIcon() const { return mpNormalIcon; }
    engine::Sprite* GetPressedIcon() const { return mpPressedIcon; }
    KVScaleBar* GetNormalBackground() const { return mpNormalBackground; }
    KVScaleBar* GetPressedBackground() const { return mpPressedBackground; }

protected:
    KVButton() = default;

    bool initWithContent(int style, engine::Node* normalContent, engine::Node* pressedContent,
                         const Callback& callback, float width);

private:
    bool CreateBackgrounds(int style, float width);
    void LayOutContainers();
    void ApplyTextEffect();

    // Children of the containers or of the content nodes; released with the tree.
    engine::Label* mpNormalLabel = nullptr;
    engine::Label* mpPressedLabel = nullptr;
    engine::Node* mpPressedContainer = nullptr;
    engine::Node* mpNormalContainer = nullptr;
    engine::Sprite* mpPressedIcon = nullptr;
    engine::Sprite* mpNormalIcon = nullptr;
    KVScaleBar* mpNormalBackground = nullptr;
    KVScaleBar* mpPressedBackground = nullptr;
    int miStyle = 0;
    bool mbContentScaledDown = false;
    float mfMargin = 15.0f;
    float mfFixedWidth = 0.0f;
};

int GetButtonStyleForCurrency(CurrencyType currency);
// Stop the program for a currency outside -1 to 3.
std::string GetIconForCurrency(CurrencyType currency);
std::string GetBigIconForCurrency(CurrencyType currency);
engine::Color4B GetTextColorForCurrency(CurrencyType currency);
