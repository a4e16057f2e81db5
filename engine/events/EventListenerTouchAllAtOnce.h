#pragma once

#include "events/EventListener.h"

#include <functional>
#include <vector>

namespace engine {

class Touch;

// Sees all the touches of an event at once, minus those consumed by one-by-one listeners.
class EventListenerTouchAllAtOnce : public EventListener
{
public:
    static const ListenerID LISTENER_ID;
    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

} // namespace engine
