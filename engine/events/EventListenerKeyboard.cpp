/*
 * Builds listeners that route one kind of event to two callbacks, choosing by whether the key went
 * down or up. Callers fill in the callbacks after create, and checkAvailable judges them at that
 * point.
 */
#include "events/EventListenerKeyboard.h"

#include <new>

namespace engine {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__en_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener != nullptr && listener->init())
    {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerKeyboard::init()
{
    // Looks the callbacks up through this when the event arrives, since both are still empty when
    // init runs.
    auto unpack = [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        if (keyEvent->isPressed())
        {
            // Nested so that a press with no onKeyPressed is dropped instead of falling through to
            // onKeyReleased.
            if (onKeyPressed)
                onKeyPressed(keyEvent->getKeyCode(), event);
        }
        else if (onKeyReleased)
        {
            onKeyReleased(keyEvent->getKeyCode(), event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, unpack);
}

bool EventListenerKeyboard::checkAvailable()
{
    // One callback is enough; unpack skips the other.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy == nullptr)
        return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace engine
