/*
 * Builds listeners for whole groups of touches, with one optional callback per touch phase. They
 * start empty, and callers assign the callbacks before registering.
 */
#include "events/EventListenerTouchAllAtOnce.h"

#include <new>

namespace engine {

const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__en_touch_all_at_once";

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    if (listener != nullptr && listener->init())
    {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerTouchAllAtOnce::init()
{
    // No generic callback is stored, so getOnEvent is empty here and the phase callbacks must be
    // called directly.
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // Replaces the base test, which would always fail on the null callback; any single phase is
    // enough.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    // The clone gets the callbacks but fresh registration state: unregistered, paused and enabled.
    EventListenerTouchAllAtOnce* copy = create();
    if (copy == nullptr)
        return nullptr;
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

} // namespace engine
