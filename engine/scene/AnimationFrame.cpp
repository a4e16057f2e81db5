/*
 * Pairs a sprite frame with its delay units and user information. Creation and cloning both pass
 * through the init method, which stores the sprite frame by way of its setter, so the reference
 * the destructor releases is taken in one place.
 */
#include "scene/AnimationFrame.h"

#include "scene/SpriteFrame.h"

#include <new>

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits,
                                       const VariantMap& userInfo)
{
    auto* frame = new (std::nothrow) AnimationFrame();
    if (frame == nullptr)
        return nullptr;
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame()
{
    safeRelease(_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits,
                                         const VariantMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame* AnimationFrame::clone() const
{
    SpriteFrame* frame = _spriteFrame != nullptr ? _spriteFrame->clone() : nullptr;
    return create(frame, _delayUnits, _userInfo);
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame)
{
    // Retaining first matters when the same sprite frame is set again: releasing first could
    // destroy it.
    safeRetain(spriteFrame);
    safeRelease(_spriteFrame);
    _spriteFrame = spriteFrame;
}

} // namespace engine
