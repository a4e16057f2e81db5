/*
 * Declares the keyboard listener, created empty and then given its callbacks through public
 * members.
 */
#pragma once

#include "events/EventKeyboard.h"
#include "events/EventListener.h"

#include <functional>

namespace engine {

class EventListenerKeyboard : public EventListener
{
public:
    static const ListenerID LISTENER_ID;
    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    // Set at least one of the two before registering, or checkAvailable answers false.
    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

private:
    EventListenerKeyboard() = default;
    bool init();
};

} // namespace engine
