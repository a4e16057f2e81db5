/*
 * Builds listeners that unwrap an acceleration event and hand its reading, along with the event
 * itself, to one callback.
 */
#include "events/EventListenerAcceleration.h"

#include "events/EventAcceleration.h"

#include <new>

namespace engine {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__en_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback)
{
    auto* listener = new (std::nothrow) EventListenerAcceleration();
    if (listener != nullptr && listener->init(callback))
    {
        listener->autorelease();
        return listener;
    }
    // Reached when allocation or init failed; deleting null does nothing, so both cases are
    // covered.
    delete listener;
    return nullptr;
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback)
{
    onAccelerationEvent = callback;
    // Captures this rather than a copy of the callback, so assigning onAccelerationEvent later
    // takes effect and emptying it makes events pass unheard.
    auto unpack = [this](Event* event) {
        if (onAccelerationEvent)
            onAccelerationEvent(static_cast<EventAcceleration*>(event)->getAcceleration(), event);
    };
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, unpack);
}

bool EventListenerAcceleration::checkAvailable()
{
    // Accepted even with no callback, because unpack tests for one at each event.
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

} // namespace engine
