#pragma once

#include "events/EventListener.h"

namespace engine {

// No mouse listeners exist here; the id only names the listener vector of mouse events.
struct EventListenerMouse
{
    static const EventListener::ListenerID LISTENER_ID;
};

} // namespace engine
