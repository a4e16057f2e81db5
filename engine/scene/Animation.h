#pragma once

#include "actions/Clonable.h"
#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>

namespace engine {

class AnimationFrame;
class SpriteFrame;

// A list of sprite frames, each shown for a number of delay units, with the length of one unit
// in seconds and a loop count.
class Animation : public Ref, public Clonable
{
public:
    // One delay unit per frame.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             std::uint32_t loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             std::uint32_t loops = 1);

    ~Animation() override;

    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                              std::uint32_t loops);
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                 std::uint32_t loops);

    // Shares the frame objects with this animation.
    Animation* clone() const override;

    // Seconds of one loop.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    std::uint32_t getLoops() const { return _loops; }
    void setLoops(std::uint32_t loops) { _loops = loops; }

protected:
    Animation() = default;

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    float _duration = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    std::uint32_t _loops = 0;
};

} // namespace engine
