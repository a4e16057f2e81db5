#pragma once

#include "scene/MenuItemSprite.h"

#include <functional>

// An image menu item that also reports the finger going down and, once held for the hold time,
// every frame for as long as it stays down. Lifting the finger on it still taps it.
class KVLongPressMenuItemSprite : public engine::MenuItemSprite
{
public:
    using Callback = std::function<void(engine::Ref*)>;

    static KVLongPressMenuItemSprite* create(engine::Node* normalSprite, engine::Node* selectedSprite,
                                             const Callback& onPress, const Callback& onHold,
                                             const Callback& onTap, float holdTime);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Runs only while pressed.
    void update(float dt) override;

    virtual bool init(engine::Node* normalSprite, engine::Node* selectedSprite, const Callback& onPress,
                      const Callback& onHold, const Callback& onTap, float holdTime);

    bool IsLongPressed() const { return mbLongPressed; }

private:
    KVLongPressMenuItemSprite() = default;

    float mfPressedTime = 0.0f;
    float mfLongPressDelay = 0.0f;
    Callback mOnPress;
    Callback mOnHold;
    bool mbLongPressed = false;
};
