/*
 * Defines the id string for mouse events and nothing more.
 */
#include "events/EventListenerMouse.h"

namespace engine {

const EventListener::ListenerID EventListenerMouse::LISTENER_ID = "__en_mouse";

} // namespace engine
