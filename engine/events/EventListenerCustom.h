/*
 * Declares a listener tied at creation to one event name and one callback.
 */
#pragma once

#include "events/EventListener.h"

#include <functional>
#include <string>

namespace engine {

class EventCustom;

// Listens to the custom events of one name.
class EventListenerCustom : public EventListener
{
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, const CustomCallback& callback);

    // False if create was given a null callback; create itself still returns a listener then.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

private:
    EventListenerCustom() = default;
    bool init(const ListenerID& listenerID, const CustomCallback& callback);

    // Set only by init, so it can't be swapped from outside later.
    CustomCallback _onCustomEvent;
};

} // namespace engine
