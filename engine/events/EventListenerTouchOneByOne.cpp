/*
 * Builds listeners that take touches singly and keep a list of those they claimed. Callers must
 * assign onTouchBegan between create and registration; the other phases are optional.
 */
#include "events/EventListenerTouchOneByOne.h"

#include <new>

namespace engine {

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__en_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    if (listener != nullptr && listener->init())
    {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerTouchOneByOne::init()
{
    // The dispatcher calls the touch callbacks directly, so there is no generic callback.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // A touch is claimed through the answer of onTouchBegan, so a listener with, say, only
    // onTouchEnded could never claim one and is refused.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy == nullptr)
        return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // Claims under way are copied too, as bare pointers, so the clone's list starts equal to this
    // one's and the two then change separately.
    copy->_claimedTouches = _claimedTouches;
    copy->_consumesTouches = _consumesTouches;
    return copy;
}

} // namespace engine
