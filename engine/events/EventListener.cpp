/*
 * Sets the starting state common to the listener kinds and supplies the default availability test.
 */
#include "events/EventListener.h"

namespace engine {

bool EventListener::init(Type type, const ListenerID& listenerID,
                         const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

bool EventListener::checkAvailable()
{
    // Kinds that pass init a null callback must override this to be accepted.
    return static_cast<bool>(_onEvent);
}

} // namespace engine
