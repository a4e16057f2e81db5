/*
 * Builds autoreleased animations from sprite frames or from ready-made animation frames, and
 * copies them. Each factory hands its arguments to an init method, which stores the timing, fills
 * the frame list and adds the frames' delay units to a total. That total times the length of one
 * unit gives the duration; it starts at zero and the inits only add to it, so they expect a new
 * object.
 */
#include "scene/Animation.h"

#include "scene/AnimationFrame.h"
#include "scene/SpriteFrame.h"

#include <new>

namespace engine {

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames,
                                             float delayPerUnit, std::uint32_t loops)
{
    auto* animation = new (std::nothrow) Animation();
    if (animation == nullptr)
        return nullptr;
    animation->initWithSpriteFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             std::uint32_t loops)
{
    auto* animation = new (std::nothrow) Animation();
    if (animation == nullptr)
        return nullptr;
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

Animation::~Animation() = default;

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                     std::uint32_t loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    for (SpriteFrame* spriteFrame : frames)
    {
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, VariantMap());
        // A frame that could not be allocated is left out and adds no unit, so the total still
        // matches the list.
        if (frame == nullptr)
            continue;
        _frames.pushBack(frame);
        _totalDelayUnits += 1.0f;
    }
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                        std::uint32_t loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    // Frames of 1, 2 and 0.5 units total 3.5; at 0.1 seconds a unit, one loop lasts 0.35 seconds.
    for (AnimationFrame* frame : frames)
        _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    // `getFrames` returns a reference to this very list, so a caller may hand it back.
    if (&frames == &_frames)
        return;
    _frames = frames;
}

Animation* Animation::clone() const
{
    auto* copy = new (std::nothrow) Animation();
    if (copy == nullptr)
        return nullptr;
    // The init adds up the delay units again from the shared frames; the restore flag is not among
    // its arguments and is copied separately.
    copy->initWithAnimationFrames(_frames, _delayPerUnit, _loops);
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    copy->autorelease();
    return copy;
}

} // namespace engine
