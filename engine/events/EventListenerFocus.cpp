/*
 * Defines the single id string shared by focus listeners.
 */
#include "events/EventListenerFocus.h"

namespace engine {

const EventListener::ListenerID EventListenerFocus::LISTENER_ID = "__en_focus_event";

} // namespace engine
