/*
 * Drives one bone through a movement. play sets up a blend from the current pose or a key frame,
 * and handleProgress then turns the running percent into a pose: during the blend-in it uses the
 * span play made, afterwards locateFrame picks the key frames. Both routes meet in setSpan, which
 * stores a start and a difference, and interpolateTo, which writes start plus a share of the
 * difference into the bone's tween data. init must run before play, and play before
 * handleProgress, since the pointers they set are used unchecked.
 */
#include "editor/Tween.h"

#include "actions/TweenFunction.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/Bone.h"
#include "editor/DisplayManager.h"
#include "editor/FrameCount.h"
#include "editor/FrameData.h"
#include "editor/MovementBoneData.h"

#include <cmath>

namespace editor {

Tween::~Tween()
{
    // The tween data is not released here, because it belongs to the bone.
    engine::safeRelease(_from);
    engine::safeRelease(_between);
}

bool Tween::init(Bone* bone)
{
    // Releasing first lets init run again on the same tween without leaking the two frames.
    engine::safeRelease(_from);
    engine::safeRelease(_between);
    _from = new FrameData();
    _between = new FrameData();
    _bone = bone;
    _tweenData = bone->getTweenData();
    // A negative display index means hidden, so the bone shows nothing until a key frame is
    // entered.
    _tweenData->displayIndex = -1;
    _animation = bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                 int tweenEasing)
{
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopState = loop != 0 ? LOOP_ENTERING : LOOP_PLAY_ONCE;
    // An empty window from 0 to 0 makes the next locateFrame search, beginning at the first key
    // frame. The same reset is used wherever playback starts over.
    _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;

    // Compared before the new data is stored; afterwards the two would be equal in every case.
    const bool sameMovement = movementBoneData == _movementBoneData;
    setMovementBoneData(movementBoneData);
    _rawDuration = holdFrameCount(movementBoneData->duration);

    FrameData* nextKeyFrame = movementBoneData->getFrameData(0);
    // setSpan may enter the tween data itself as the starting frame, so it must already carry the
    // display of the coming key frame.
    _tweenData->displayIndex = nextKeyFrame->displayIndex;

    // The tween data holds values relative to the bone data in every version (the bone adds the
    // bone data when it builds its world transform), so nothing is converted here.
    if (_rawDuration == 0)
    {
        _loopState = LOOP_SINGLE_FRAME;
        // Without a blend time the span runs from the key frame to itself and the pose jumps
        // there; otherwise it starts at the current pose.
        setSpan(durationTo == 0 ? nextKeyFrame : _tweenData, nextKeyFrame, true);
        // Clears a hold left by an earlier movement, which would make handleProgress skip writing
        // the pose.
        _frameTweenEasing = 0;
    }
    else
    {
        // A single key frame is blended towards too; the span left by an earlier movement would
        // otherwise drive the blend-in.
        if (movementBoneData->frameList.size() > 1)
            _durationTween = holdFrameCount(static_cast<double>(movementBoneData->scale) * durationTween);
        // A delayed loop blends towards the pose it will start in: a delay of 0.25 targets the
        // movement at 0.75. That pose is computed into _between, and setSpan then replaces it with
        // the difference.
        if (loop != 0 && movementBoneData->delay != 0.0f)
            setSpan(_tweenData, interpolateTo(locateFrame(1.0f - movementBoneData->delay), _between),
                    true);
        else
            setSpan(sameMovement || durationTo == 0 ? nextKeyFrame : _tweenData, nextKeyFrame, true);
    }

    // Writes the start of the span at once, so the bone has a valid pose before the first update.
    interpolateTo(0.0f, _tweenData);
}

void Tween::goToFrameAndPlay(int frameIndex)
{
    ProcessBase::gotoFrame(frameIndex);
    _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
    _isPlaying = true;
    _isPaused = _isComplete = false;
    // The position is a share of the last frame: index 5 with lastFrame 10 gives 0.5, and with
    // _nextFrameIndex 20 a _currentFrame of 10. A lastFrame of 0 gives 0 instead of a division by
    // zero.
    const int lastFrame = holdFrameCount(static_cast<double>(_rawDuration) - 1.0);
    _currentPercent = lastFrame > 0 ? static_cast<float>(_curFrameIndex) / static_cast<float>(lastFrame)
                                    : 0.0f;
    _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
}

void Tween::goToFrameAndPause(int frameIndex)
{
    goToFrameAndPlay(frameIndex);
    pause();
}

void Tween::handleProgress()
{
    float progress = 0.0f;
    bool interpolateOnly = false; // the progress is final, no frame search

    if (_currentPercent >= 1.0f)
    {
        // A percent of 1 or more ends the current phase; the loop state decides whether that
        // finishes the tween, starts the movement proper or begins another round.
        switch (_loopState)
        {
        case LOOP_SINGLE_FRAME:
            _currentPercent = 1.0f;
            _isComplete = true;
            _isPlaying = false;
            progress = 1.0f;
            interpolateOnly = true;
            break;
        case LOOP_PLAY_ONCE:
            _loopState = LOOP_FINISHED;
            // Time beyond the blend-in is carried into the movement. A percent of 1.2 over 10
            // frames is 2 frames too many; with _durationTween 20 that becomes 0.1, and
            // _currentFrame becomes 2. A zero length finishes here and avoids the division.
            if (_durationTween <= 0)
                _currentPercent = 1.0f;
            else
                _currentPercent = (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex) /
                                  static_cast<float>(_durationTween);
            if (_currentPercent >= 1.0f)
            {
                _currentPercent = 1.0f;
                _isComplete = true;
                _isPlaying = false;
                // The overshoot covered the whole movement, so it goes straight to the last
                // position.
                progress = locateFrame(1.0f);
                interpolateOnly = true;
                break;
            }
            _nextFrameIndex = _durationTween;
            _currentFrame = _currentPercent * static_cast<float>(_nextFrameIndex);
            _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
            break;
        case LOOP_FINISHED:
            _currentPercent = 1.0f;
            _isComplete = true;
            _isPlaying = false;
            progress = locateFrame(1.0f);
            interpolateOnly = true;
            break;
        case LOOP_ENTERING:
            _loopState = LOOP_LOOPING;
            // At least 1, since the value is a divisor here and in the fmod of later rounds.
            _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
            if (_movementBoneData->delay != 0.0f)
            {
                // Starts where the blend-in of play ended: a delay of 0.25 over 20 frames gives
                // frame 15 and percent 0.75.
                _currentFrame = (1.0f - _movementBoneData->delay) * static_cast<float>(_nextFrameIndex);
                _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
            }
            else
            {
                _currentFrame = 0.0f;
                _currentPercent = 0.0f;
            }
            _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0;
            break;
        default:
            // Wraps the frame counter for the following steps, 21 of 20 becoming 1; the percent of
            // this step stays as it is.
            _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
            break;
        }
    }

    if (!interpolateOnly)
    {
        const float percent = _currentPercent;
        // Negative states are the blend-in, where the span is already set and no key frame is
        // searched. Half the time gives sin(pi/4), about 0.71 of the way.
        if (_loopState < 0)
        {
            // The blend-in eases out.
            if (percent < 1.0f)
                _currentPercent = static_cast<float>(std::sin(static_cast<double>(percent) * M_PI / 2.0));
            progress = percent < 1.0f ? _currentPercent : percent;
        }
        else
        {
            progress = locateFrame(percent);
        }
    }

    // A holding key frame leaves the tween data as setSpan left it.
    if (_frameTweenEasing != NO_TWEEN_EASING)
        interpolateTo(progress, _tweenData);
}

float Tween::locateFrame(float percent)
{
    // Delayed loops run past 1 and wrap, 1.2 becoming 0.2; exactly 1 is kept, so the end can still
    // be reached.
    if (percent > 1.0f && _movementBoneData->delay != 0.0f)
        percent = std::fmod(percent, 1.0f);

    const float playedTime = static_cast<float>(static_cast<double>(_rawDuration) - 1.0) * percent;
    const auto& frames = _movementBoneData->frameList;

    // While the time stays inside the current window the span is reused, so a key frame is not
    // entered again on each update.
    if (playedTime < static_cast<float>(_totalDuration) ||
        playedTime >= static_cast<float>(static_cast<double>(_totalDuration) + _betweenDuration))
    {
        const int count = static_cast<int>(frames.size());
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(static_cast<std::size_t>(count - 1));

        // Before the first key frame its pose is held: the span has no difference, so the returned
        // percent moves nothing.
        if (playedTime < static_cast<float>(first->frameID))
        {
            setSpan(first, first, true);
            return _currentPercent;
        }
        if (playedTime >= static_cast<float>(last->frameID))
        {
            // The first search past the end still goes through the loop, so the last frame is
            // entered and its event queued; a later search just holds it.
            if (_passLastFrame)
            {
                setSpan(last, last, true);
                return _currentPercent;
            }
            _passLastFrame = true;
        }
        else
        {
            _passLastFrame = false;
        }

        FrameData* from = nullptr;
        FrameData* to = nullptr;
        // Unordered frame ids could leave no pair around the time: one round of the list at most.
        for (int step = 0; step <= count; ++step)
        {
            // The search goes on from the previous end and wraps to 0. With frames at 0, 4 and 10
            // and a time of 5, the pair 0-4 is rejected and 4-10 taken.
            _fromIndex = _toIndex;
            from = frames.at(static_cast<std::size_t>(_fromIndex));
            _totalDuration = from->frameID;
            _toIndex = _fromIndex + 1 == count ? 0 : _fromIndex + 1;
            to = frames.at(static_cast<std::size_t>(_toIndex));

            // Queued before the stop tests, so frames stepped over in a long update still send
            // their events.
            if (!from->strEvent.empty() && _animation != nullptr && !_animation->isIgnoreFrameEvent())
                _animation->queueFrameEvent(_bone, from->strEvent, from->frameID,
                                            static_cast<int>(playedTime));

            // An exact hit stops here even if the next frame has the same id or is the wrapped
            // first one.
            if (playedTime == static_cast<float>(from->frameID) ||
                (_passLastFrame && _fromIndex == count - 1))
                break;
            if (!(playedTime < static_cast<float>(from->frameID) ||
                  playedTime >= static_cast<float>(to->frameID)))
                break;
        }

        _betweenDuration = holdFrameCount(static_cast<double>(to->frameID) - from->frameID);
        _frameTweenEasing = from->tweenEasing;
        // Just the frame found is entered; the display and child movement of frames stepped over
        // are not applied.
        setSpan(from, to, false);
    }

    // Time 5 between frames 4 and 10 gives 1/6. A zero length gives 0 rather than a division by
    // zero.
    float progress = _betweenDuration == 0
                         ? 0.0f
                         : (playedTime - static_cast<float>(_totalDuration)) /
                               static_cast<float>(_betweenDuration);

    // The key frame's own easing wins; 0 falls back to the easing given to play.
    const int kind = _frameTweenEasing != 0 ? _frameTweenEasing : _tweenEasing;
    if (kind != 0 && kind != NO_TWEEN_EASING && !_passLastFrame)
    {
        // A custom curve needs its four control points; with fewer it stays linear.
        const float* params = _from->easingParams.get();
        if (kind == CUSTOM_EASING && _from->easingParamCount < CUSTOM_EASING_PARAM_COUNT)
            params = nullptr;
        progress = engine::easeByKind(progress, kind, params);
    }
    return progress;
}

void Tween::setSpan(FrameData* from, FrameData* to, bool limit)
{
    // A hidden side does not move: the span keeps the visible side's values.
    if (from->displayIndex < 0 && to->displayIndex >= 0)
    {
        _from->copy(to);
        _between->subtract(to, to, limit);
    }
    else if (to->displayIndex < 0 && from->displayIndex >= 0)
    {
        _from->copy(from);
        _between->subtract(to, to, limit);
    }
    else
    {
        _from->copy(from);
        _between->subtract(from, to, limit);
    }

    // A frame without tweening is taken over whole. The flag is set back to true so that a later
    // blend starting from the tween data can move, as interpolateTo holds any start whose isTween
    // is false.
    if (!from->isTween && from != _tweenData)
    {
        _tweenData->copy(from);
        _tweenData->isTween = true;
    }
    enterKeyFrame(from);
}

FrameData* Tween::interpolateTo(float percent, FrameData* node)
{
    if (node == nullptr)
        node = _tweenData;
    // Percent 0 holds the start values until the next span.
    if (!_from->isTween)
        percent = 0.0f;

    // The target may be _between itself, as in play; that works because each field is read before
    // it is overwritten.
    node->x = _from->x + percent * _between->x;
    node->y = _from->y + percent * _between->y;
    node->skewX = _from->skewX + percent * _between->skewX;
    node->skewY = _from->skewY + percent * _between->skewY;
    node->scaleX = _from->scaleX + percent * _between->scaleX;
    node->scaleY = _from->scaleY + percent * _between->scaleY;

    _bone->setTransformDirty(true);
    // Without colour in the span, the node's colour stays untouched.
    if (_between->isUseColorInfo)
        interpolateColorTo(percent, node);
    return node;
}

void Tween::interpolateColorTo(float percent, FrameData* node)
{
    // The cast drops the fraction: 255 with a difference of -155 at 0.5 is 177.5 and becomes 177.
    node->a = static_cast<int>(static_cast<float>(_from->a) + percent * static_cast<float>(_between->a));
    node->r = static_cast<int>(static_cast<float>(_from->r) + percent * static_cast<float>(_between->r));
    node->g = static_cast<int>(static_cast<float>(_from->g) + percent * static_cast<float>(_between->g));
    node->b = static_cast<int>(static_cast<float>(_from->b) + percent * static_cast<float>(_between->b));
    _bone->updateColor();
}

void Tween::enterKeyFrame(FrameData* keyFrame)
{
    if (keyFrame == nullptr)
        return;

    DisplayManager* displayManager = _bone->getDisplayManager();
    // A forced display is left in place, but order, blending and child movement below still follow
    // the key frame.
    if (!displayManager->isForceChangeDisplay())
        displayManager->changeDisplayWithIndex(keyFrame->displayIndex, false);

    // Stored before updateZOrder, which is passed no value.
    _tweenData->zOrder = keyFrame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);

    Armature* childArmature = _bone->getChildArmature();
    // An empty movement name lets the child armature carry on with what it is playing.
    if (childArmature != nullptr && !keyFrame->strMovement.empty())
        childArmature->getAnimation()->play(keyFrame->strMovement, -1, -1);
}

} // namespace editor
