#pragma once

#include "actions/Clonable.h"
#include "base/Ref.h"
#include "data/Variant.h"

namespace engine {

class Node;
class SpriteFrame;

// One sprite frame of a frame animation and how many delay units it stays on screen. A frame
// with user information makes the animate action send "ENAnimationFrameDisplayedNotification"
// each time it is shown.
class AnimationFrame : public Ref, public Clonable
{
public:
    // What the frame-displayed event carries as its user data.
    struct DisplayedEventInfo
    {
        Node* target = nullptr;
        const VariantMap* userInfo = nullptr;
    };

    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits,
                                  const VariantMap& userInfo);

    ~AnimationFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const VariantMap& userInfo);

    // Over a clone of the sprite frame.
    AnimationFrame* clone() const override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    // Retained; null allowed.
    void setSpriteFrame(SpriteFrame* spriteFrame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const VariantMap& getUserInfo() const { return _userInfo; }
    VariantMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const VariantMap& userInfo) { _userInfo = userInfo; }

protected:
    AnimationFrame() = default;

    SpriteFrame* _spriteFrame = nullptr; // retained
    float _delayUnits = 0.0f;
    VariantMap _userInfo;
};

} // namespace engine
