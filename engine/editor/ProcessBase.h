#pragma once

#include "base/Ref.h"

namespace editor {

// Negative states are the one-way stretches: the blend-in and single plays. Any value other than
// those listed as negative and LOOP_FINISHED loops.
enum LoopState
{
    LOOP_SINGLE_FRAME = -4,
    LOOP_PLAY_ONCE = -3,
    LOOP_ENTERING = -2,
    LOOP_LOOPING = 0,
    LOOP_INITIAL = 1,
    LOOP_FINISHED = 2,
};

// The frame clock of an armature's animation and of each bone's tween: elapsed seconds become a
// fractional frame and a percent of the current stretch (the blend-in, then the movement).
class ProcessBase : public engine::Ref
{
public:
    ProcessBase() = default;
    ~ProcessBase() override = default;

    // `durationTo` is the blend-in in frames; the subclasses use `durationTween` and `loop`.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // `dt` in seconds; a frame longer than a second is dropped.
    virtual void update(float dt);
    virtual int getCurrentFrameIndex();

    virtual void setProcessScale(float scale) { _processScale = scale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setPaused(bool paused) { _isPaused = paused; }
    virtual bool isPaused() const { return _isPaused; }
    virtual void setComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }

    int getLoopState() const { return _loopState; }
    float getCurrentFrame() const { return _currentFrame; }

    virtual void gotoFrame(int frameIndex);
    // Runs after every advancing update step.
    virtual void handleProgress() {}

protected:

    float _processScale = 1.0f;
    bool _isPaused = true;
    bool _isComplete = true;
    bool _isPlaying = false;
    float _currentPercent = 0.0f;
    int _rawDuration = 0;
    int _loopState = LOOP_INITIAL;
    int _tweenEasing = 0;
    // Seconds per frame.
    float _animationInterval = 1.0f / 60.0f;
    int _durationTween = 0;
    float _currentFrame = 0.0f;
    int _curFrameIndex = 0;
    // Length in frames of the current stretch.
    int _nextFrameIndex = 0;
};

} // namespace editor
