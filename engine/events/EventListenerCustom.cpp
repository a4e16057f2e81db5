/*
 * Builds listeners for named events: the name becomes the listener id, and a stored lambda casts
 * each generic event to EventCustom for the callback.
 */
#include "events/EventListenerCustom.h"

#include "events/EventCustom.h"

#include <new>

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const CustomCallback& callback)
{
    auto* listener = new (std::nothrow) EventListenerCustom();
    if (listener != nullptr && listener->init(eventName, callback))
    {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerID, const CustomCallback& callback)
{
    _onCustomEvent = callback;
    // The cast is unchecked, so only EventCustom objects may be dispatched under this id.
    auto unpack = [this](Event* event) {
        if (_onCustomEvent)
            _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerID, unpack);
}

bool EventListenerCustom::checkAvailable()
{
    // init stores a non-null unpack even for a null callback, so the second test is the one that
    // turns such a listener down.
    return EventListener::checkAvailable() && static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone()
{
    // _listenerID still holds the event name, so the clone hears the same events.
    return create(_listenerID, _onCustomEvent);
}

} // namespace engine
