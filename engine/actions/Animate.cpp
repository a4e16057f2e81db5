#include "actions/Animate.h"

#include "director/Director.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "scene/Animation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    auto* action = new (std::nothrow) Animate();
    if (action == nullptr)
        return nullptr;
    action->initWithAnimation(animation);
    action->autorelease();
    return action;
}

Animate::~Animate()
{
    safeRelease(_animation);
    safeRelease(_frameAtStart);
}

bool Animate::initWithAnimation(Animation* animation)
{
    ENGINE_ASSERT(animation != nullptr && "Animate needs an animation");
    const float oneLoop = animation->getDuration();
    ActionInterval::initWithDuration(oneLoop * static_cast<float>(animation->getLoops()));
    _nextFrameIndex = 0;
    setAnimation(animation);
    safeRelease(_frameAtStart);
    _loopsBegun = 0;

    // A zero-length loop gives start times that are not numbers: no frame is ever shown.
    const float units = animation->getTotalDelayUnits();
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    _frameStartTimes.clear();
    _frameStartTimes.reserve(frames.size());
    float accumulated = 0.0f;
    for (AnimationFrame* frame : frames)
    {
        _frameStartTimes.push_back((accumulated * (oneLoop / units)) / oneLoop);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    if (_animation == animation)
        return;
    safeRetain(animation);
    safeRelease(_animation);
    _animation = animation;
}

Animate* Animate::clone() const
{
    return create(_animation->clone());
}

Animate* Animate::reverse() const
{
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.end(); it != frames.begin();)
    {
        --it;
        AnimationFrame* copy = (*it)->clone();
        if (copy == nullptr)
            break;
        reversed.pushBack(copy);
    }
    Animation* animation =
        Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    safeRelease(_frameAtStart);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (_animation->getRestoreOriginalFrame() && sprite != nullptr)
    {
        _frameAtStart = sprite->getSpriteFrame();
        safeRetain(_frameAtStart);
    }
    _nextFrameIndex = 0;
    _loopsBegun = 0;
}

void Animate::stop()
{
    if (_animation->getRestoreOriginalFrame())
    {
        if (auto* sprite = dynamic_cast<Sprite*>(_target))
            sprite->setSpriteFrame(_frameAtStart);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (t < 1.0f)
    {
        t *= static_cast<float>(_animation->getLoops());
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _loopsBegun)
        {
            _nextFrameIndex = 0;
            ++_loopsBegun;
        }
        t = std::fmod(t, 1.0f);
    }

    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite == nullptr)
        return;
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    const std::size_t count = std::min(frames.size(), _frameStartTimes.size());
    for (std::size_t i = static_cast<std::size_t>(_nextFrameIndex); i < count; ++i)
    {
        if (!(_frameStartTimes[i] <= t))
            break;
        AnimationFrame* frame = frames.at(i);
        sprite->setSpriteFrame(frame->getSpriteFrame());
        if (!frame->getUserInfo().empty())
            sendFrameDisplayedEvent(frame);
        _nextFrameIndex = static_cast<int>(i) + 1;
    }
}

void Animate::sendFrameDisplayedEvent(AnimationFrame* frame)
{
    if (_frameDisplayedEvent == nullptr)
        _frameDisplayedEvent = std::make_unique<EventCustom>(FRAME_DISPLAYED_EVENT);
    _frameDisplayedEventInfo.target = _target;
    _frameDisplayedEventInfo.userInfo = &frame->getUserInfo();
    _frameDisplayedEvent->setUserData(&_frameDisplayedEventInfo);
    Director* director = Director::getInstance();
    if (director != nullptr && director->getEventDispatcher() != nullptr)
        director->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent.get());
}

} // namespace engine
