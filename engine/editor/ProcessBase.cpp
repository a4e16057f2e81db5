/*
 * Advances a frame clock: play starts a stretch, update turns seconds into a frame and a percent,
 * and handleProgress lets a subclass react. Pausing and completion both stop update from
 * advancing.
 */
#include "editor/ProcessBase.h"

#include "editor/FrameCount.h"

#include <cmath>

namespace editor {

void ProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing)
{
    _isComplete = false;
    _isPaused = false;
    _isPlaying = true;
    _currentFrame = 0.0f;
    // The first stretch is the blend-in; with `durationTo` 0 the next advancing update reports
    // percent 1 at once.
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause()
{
    _isPaused = true;
    _isPlaying = false;
}

// Does not clear `_isComplete`, so a clock halted by stop stays still until play.
void ProcessBase::resume()
{
    _isPaused = false;
    _isPlaying = true;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float dt)
{
    if (_isComplete || _isPaused)
        return;
    if (_rawDuration <= 0 || dt > 1.0f)
        return;

    if (_nextFrameIndex <= 0)
    {
        _currentPercent = 1.0f;
        _currentFrame = 0.0f;
    }
    else
    {
        _currentFrame += _processScale * (dt / _animationInterval);
        // Taken before the wrap and not clamped, so 1 or more shows that the stretch has ended. At
        // scale 1 and 1/60 s per frame, 0.5 s adds 30 frames; from frame 0 in a stretch of 20,
        // percent is 1.5 and the frame wraps to 10.
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
    }
    handleProgress();
}

int ProcessBase::getCurrentFrameIndex()
{
    // Frames count from 0, hence the minus one: duration 11 at percent 0.5 passes 5 to
    // holdFrameCount.
    _curFrameIndex = holdFrameCount((static_cast<double>(_rawDuration) - 1.0) * _currentPercent);
    return _curFrameIndex;
}

void ProcessBase::gotoFrame(int frameIndex)
{
    if (_loopState == LOOP_PLAY_ONCE)
        _loopState = LOOP_FINISHED;
    else if (_loopState == LOOP_ENTERING)
        _loopState = LOOP_LOOPING;
    _curFrameIndex = frameIndex;
    // Percent is measured against the movement's length from here on, no longer the blend-in's.
    _nextFrameIndex = _durationTween;
}

} // namespace editor
