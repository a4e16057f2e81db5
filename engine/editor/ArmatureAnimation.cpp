/*
 * Drives the playback of an armature's movements: play looks a movement up, sets the clock it
 * inherits from ProcessBase and starts the tween of every bone the movement has key frames for.
 * From then on update advances the clock and those tweens, and handleProgress moves the loop state
 * on when _currentPercent reaches 1. Events raised on the way wait in two queues that update
 * empties last. Movement lists are built on the same path, with playNextInList calling play again
 * when a movement completes. An armature has to be given through init, and animation data set,
 * before anything can play.
 */
#include "editor/FrameCount.h"
#include "editor/ArmatureAnimation.h"

#include "base/Log.h"
#include "editor/AnimationData.h"
#include "editor/Armature.h"
#include "editor/Bone.h"
#include "editor/DisplayManager.h"
#include "editor/MovementData.h"
#include "editor/Tween.h"

#include <cmath>
#include <utility>

namespace editor {

ArmatureAnimation::~ArmatureAnimation()
{
    // Gives back the references taken by setAnimationData and setUserObject; the armature and the
    // callback targets were not retained, so they are left alone.
    engine::safeRelease(_animationData);
    engine::safeRelease(_userObject);
}

bool ArmatureAnimation::init(Armature* armature)
{
    // Kept as a bare pointer: the armature owns this animation, so a reference back to it would be
    // a cycle that keeps both alive.
    _armature = armature;
    _tweenList.clear();
    return true;
}

void ArmatureAnimation::pause()
{
    // The tweens run on their own process state, so pausing the animation's clock alone would
    // leave the bones moving. The list is kept, which is how resume finds the same tweens again.
    for (Tween* tween : _tweenList)
        tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _tweenList)
        tween->resume();
    ProcessBase::resume();
}

void ArmatureAnimation::stop()
{
    for (Tween* tween : _tweenList)
        tween->stop();
    // With the list empty, a later resume reaches no tween; it takes a new play to fill it again.
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == _speedScale)
        return;
    _speedScale = speedScale;
    // The movement's own scale is multiplied in, as play does: a speed of 2 on a movement with
    // scale 0.5 gives a process scale of 1. With no movement yet, the speed stands alone and play
    // works the product out later.
    _processScale = _movementData != nullptr ? speedScale * _movementData->scale : speedScale;
    // Walks all bones rather than _tweenList, so tweens that are idle in this movement get the
    // scale too. A child armature receives the process scale but keeps its own _speedScale, so its
    // next play computes the scale afresh from that.
    for (auto& entry : _armature->getBoneMap())
    {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(_processScale);
        if (Armature* child = bone->getChildArmature())
            child->getAnimation()->setProcessScale(_processScale);
    }
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop)
{
    // Looked up before any state is touched, so an unknown name leaves the current movement
    // running as it was.
    MovementData* movement = _animationData != nullptr ? _animationData->getMovement(name) : nullptr;
    if (movement == nullptr)
    {
        engine::log("ArmatureAnimation::play: no movement '%s' in armature '%s'", name.c_str(),
                    _armature->getName().c_str());
        return;
    }

    _movementData = movement;
    _rawDuration = holdFrameCount(movement->duration);
    _movementID = name;
    _processScale = _speedScale * movement->scale;

    if (durationTo == -1)
        durationTo = movement->durationTo;
    // A durationTween of 0 means the movement plays at its raw length; another value stretches or
    // shortens it. A raw duration of 20 with durationTween 60 spreads the same key frames over 60
    // frames, if holdFrameCount leaves both numbers as they are.
    const int durationTween =
        movement->durationTween == 0 ? _rawDuration : holdFrameCount(movement->durationTween);
    const int easing = movement->tweenEasing;
    if (loop < 0)
        loop = movement->loop ? 1 : 0;

    // A direct play leaves the movement list, so the list does not go on when this movement
    // completes. playNextInList also comes through here and sets the flag back afterwards.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, easing);

    // Decided after the base class's play, so that this loop state is the one that stands. Zero
    // length goes straight to LOOP_SINGLE_FRAME, which completes at the first full percent and
    // queues no start event. Otherwise the movement first passes through LOOP_ENTERING or
    // LOOP_PLAY_ONCE, whose end marks the start of the movement proper.
    if (_rawDuration == 0)
    {
        _loopState = LOOP_SINGLE_FRAME;
    }
    else
    {
        _durationTween = durationTween;
        _loopState = loop != 0 ? LOOP_ENTERING : LOOP_PLAY_ONCE;
    }

    // The list is rebuilt from nothing on each play, since the new movement may animate other
    // bones than the last one did.
    _tweenList.clear();
    for (auto& entry : _armature->getBoneMap())
    {
        Bone* bone = entry.second;
        MovementBoneData* boneMovement = movement->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (boneMovement != nullptr && !boneMovement->frameList.empty())
        {
            _tweenList.pushBack(tween);
            // Writes into the movement's data, not a copy, so the bone's duration follows the raw
            // duration of the whole movement before its tween reads it.
            boneMovement->duration = static_cast<float>(_rawDuration);
            tween->play(boneMovement, durationTo, durationTween, loop, easing);
            tween->setProcessScale(_processScale);
            if (Armature* child = bone->getChildArmature())
                child->getAnimation()->setProcessScale(_processScale);
        }
        else if (!bone->isIgnoreMovementBoneData())
        {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }

    // A step of zero time updates the armature at once instead of leaving the previous pose up
    // until the next tick.
    _armature->update(0.0f);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    // The names are read before play is reached, so animation data must already be set here.
    const std::vector<std::string>& names = _animationData->movementNames;
    // The sign is tested first because a negative index cast to size_t would turn into a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    {
        engine::log("ArmatureAnimation::playWithIndex: no movement at %d in armature '%s'", index,
                    _armature->getName().c_str());
        return;
    }
    play(names[static_cast<std::size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo,
                                      bool loop)
{
    startList(names, durationTo, loop);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop)
{
    const std::vector<std::string>& all = _animationData->movementNames;
    // All indexes are turned into names before startList is called, so a bad one in the middle
    // leaves the running movement and the current list untouched.
    std::vector<std::string> names;
    names.reserve(indexes.size());
    for (int index : indexes)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= all.size())
        {
            engine::log("ArmatureAnimation::playWithIndexes: no movement at %d in armature '%s'",
                        index, _armature->getName().c_str());
            return;
        }
        names.push_back(all[static_cast<std::size_t>(index)]);
    }
    startList(std::move(names), durationTo, loop);
}

// Takes the names by value, so the list outlives the caller's vector. An empty list replaces the
// old one but starts nothing, and the movement now playing carries on.
void ArmatureAnimation::startList(std::vector<std::string> names, int durationTo, bool loop)
{
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    _movementList = std::move(names);
    playNextInList();
}

void ArmatureAnimation::playNextInList()
{
    // An empty list has nothing to play, looping or not.
    if (!_onMovementList || _movementList.empty())
        return;

    // Entries are played with loop 0 even if the movement itself is set to loop, because a looping
    // movement never completes and the list would stay on it. In a looping list of three the index
    // runs 0, 1, 2, 0; otherwise it stops at 3 and nothing more starts.
    if (_movementListLoop)
    {
        play(_movementList[_movementIndex], _movementListDurationTo, 0);
        _movementIndex = (_movementIndex + 1) % static_cast<unsigned int>(_movementList.size());
    }
    else if (_movementIndex < _movementList.size())
    {
        play(_movementList[_movementIndex], _movementListDurationTo, 0);
        ++_movementIndex;
    }
    // play has just cleared the flag; without setting it again the list would end after one entry.
    _onMovementList = true;
}

void ArmatureAnimation::goToFrameAndPlay(int frameIndex)
{
    if (frameIndex < 0 || _movementData == nullptr || frameIndex >= _movementData->duration)
        return;

    // The old value is saved and put back rather than reset to false: deliverFrameEvents holds the
    // flag at true during a callback, and a jump made from that callback must not lift it.
    const bool ignoreFrameEvent = _ignoreFrameEvent;
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isPaused = false;
    _isComplete = false;

    ProcessBase::gotoFrame(frameIndex);
    // A one-frame movement has nowhere to go but its start.
    const int lastFrame = _movementData->duration - 1;
    // Percent is measured against the last frame, not the count. With a duration of 11,
    // _curFrameIndex 5 gives 5 / 10 = 0.5, and with _nextFrameIndex 10 the current frame becomes
    // 5.
    _currentPercent = lastFrame > 0 ? static_cast<float>(_curFrameIndex) / static_cast<float>(lastFrame)
                                    : 0.0f;
    _currentFrame = _currentPercent * static_cast<float>(_nextFrameIndex);

    for (Tween* tween : _tweenList)
        tween->goToFrameAndPlay(frameIndex);
    _armature->update(0.0f);

    _ignoreFrameEvent = ignoreFrameEvent;
}

void ArmatureAnimation::goToFrameAndPause(int frameIndex)
{
    // The jump comes first because it clears _isPaused. A frame out of range moves nothing, but
    // the pause still happens.
    goToFrameAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    // Retained before the old one is released, so passing the object already held cannot destroy
    // it when this is its last reference.
    engine::safeRetain(data);
    engine::safeRelease(_animationData);
    _animationData = data;
}

void ArmatureAnimation::setUserObject(engine::Ref* userObject)
{
    engine::safeRetain(userObject);
    engine::safeRelease(_userObject);
    _userObject = userObject;
}

void ArmatureAnimation::setMovementEventCallFunc(engine::Ref* target,
                                                 SEL_MovementEventCallFunc callFunc)
{
    // Both parts are needed for a call, so a null target or function switches this route off. A
    // function object set through the overload is unaffected.
    _movementEventTarget = target;
    _movementEventCallFunc = callFunc;
}

void ArmatureAnimation::setMovementEventCallFunc(MovementEventListener listener)
{
    _movementEventListener = std::move(listener);
}

void ArmatureAnimation::setFrameEventCallFunc(engine::Ref* target, SEL_FrameEventCallFunc callFunc)
{
    _frameEventTarget = target;
    _frameEventCallFunc = callFunc;
}

void ArmatureAnimation::setFrameEventCallFunc(FrameEventListener listener)
{
    _frameEventListener = std::move(listener);
}

bool ArmatureAnimation::hasFrameCallback() const
{
    return (_frameEventTarget != nullptr && _frameEventCallFunc != nullptr) ||
           static_cast<bool>(_frameEventListener);
}

bool ArmatureAnimation::hasMovementCallback() const
{
    return (_movementEventTarget != nullptr && _movementEventCallFunc != nullptr) ||
           static_cast<bool>(_movementEventListener);
}

void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventType type,
                                           const std::string& movementID)
{
    // With no callback set the event is dropped, not saved, so a callback set later hears nothing
    // of the past. The event holds its own copy of the ID, which stays right after play changes
    // _movementID.
    if (hasMovementCallback())
        _movementEventQueue.push_back(
            std::unique_ptr<MovementEvent>(new MovementEvent{armature, type, movementID}));
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& eventName,
                                        int originFrameIndex, int currentFrameIndex)
{
    if (hasFrameCallback())
        _frameEventQueue.push_back(std::unique_ptr<FrameEvent>(
            new FrameEvent{bone, eventName, originFrameIndex, currentFrameIndex}));
}

void ArmatureAnimation::removeTween(Tween* tween)
{
    _tweenList.eraseObject(tween);
}

void ArmatureAnimation::handleProgress()
{
    // Nothing to decide until the current stretch is full.
    if (_currentPercent < 1.0f)
        return;

    switch (_loopState)
    {
    case LOOP_PLAY_ONCE:
        _loopState = LOOP_FINISHED;
        // Ends the lead-in and carries its overshoot into the movement. With _nextFrameIndex 10
        // and a percent of 1.2, 2 frames are left over; against a _durationTween of 40 that is
        // 0.05.
        _currentFrame = (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex);
        _currentPercent = _currentFrame / static_cast<float>(_durationTween);
        // The overshoot covers the entire movement: no start event is queued, and as the state is
        // already LOOP_FINISHED, the next pass completes it.
        if (_currentPercent >= 1.0f)
            break;
        _nextFrameIndex = _durationTween;
        queueMovementEvent(_armature, MOVEMENT_START, _movementID);
        break;
    case LOOP_FINISHED:
    case LOOP_SINGLE_FRAME:
        _currentPercent = 1.0f;
        _isComplete = true;
        _isPlaying = false;
        // Queued before playNextInList, which overwrites _movementID. By the time the callback
        // hears of this completion, the next movement of a list has already been started.
        queueMovementEvent(_armature, MOVEMENT_COMPLETE, _movementID);
        playNextInList();
        break;
    case LOOP_ENTERING:
        _loopState = LOOP_LOOPING;
        // Keeps only the part past the boundary, so 1.25 becomes 0.25 and the loop does not lose
        // time.
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        // fmod by zero gives NaN, which happens when there was no lead-in; the frame then starts
        // at 0. For the same reason the next stretch is set to at least 1.
        _currentFrame = _nextFrameIndex == 0
                            ? 0.0f
                            : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        queueMovementEvent(_armature, MOVEMENT_START, _movementID);
        break;
    default:
        // A running loop wraps the frame and stays in its state, announcing each completed round.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        queueMovementEvent(_armature, MOVEMENT_LOOP_COMPLETE, _movementID);
        break;
    }
}

void ArmatureAnimation::update(float dt)
{
    ProcessBase::update(dt);
    // By index: a movement started from an event may replace the list.
    for (std::size_t i = 0; i < _tweenList.size(); ++i)
        _tweenList.at(i)->update(dt);
    // Frame events go out before movement events, so a key frame reached in the same step as the
    // end is heard before the completion.
    deliverFrameEvents();
    deliverMovementEvents();
}

void ArmatureAnimation::deliverFrameEvents()
{
    while (!_frameEventQueue.empty())
    {
        // Taken off the queue before the callbacks run, so the event stays valid while they use
        // it, whatever they do to the queue.
        std::unique_ptr<FrameEvent> event = std::move(_frameEventQueue.front());
        _frameEventQueue.pop_front();
        // A callback must not make the tweens queue more frame events.
        const bool ignoreFrameEvent = _ignoreFrameEvent;
        _ignoreFrameEvent = true;
        if (_frameEventTarget != nullptr && _frameEventCallFunc != nullptr)
            (_frameEventTarget->*_frameEventCallFunc)(event->bone, event->eventName,
                                                      event->originFrameIndex,
                                                      event->currentFrameIndex);
        if (_frameEventListener)
            _frameEventListener(event->bone, event->eventName, event->originFrameIndex,
                                event->currentFrameIndex);
        _ignoreFrameEvent = ignoreFrameEvent;
    }
}

void ArmatureAnimation::deliverMovementEvents()
{
    // The queue is tested anew each round, so an event queued by a callback is delivered in this
    // same pass.
    while (!_movementEventQueue.empty())
    {
        std::unique_ptr<MovementEvent> event = std::move(_movementEventQueue.front());
        _movementEventQueue.pop_front();
        if (_movementEventTarget != nullptr && _movementEventCallFunc != nullptr)
            (_movementEventTarget->*_movementEventCallFunc)(event->armature, event->type,
                                                            event->movementID);
        if (_movementEventListener)
            _movementEventListener(event->armature, event->type, event->movementID);
    }
}

} // namespace editor
