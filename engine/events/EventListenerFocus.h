#pragma once

#include "events/EventListener.h"

namespace engine {

// The id under which focus listeners of the widget library are filed.
struct EventListenerFocus
{
    static const EventListener::ListenerID LISTENER_ID;
};

} // namespace engine
