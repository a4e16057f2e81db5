/*
 * Declares the acceleration listener, which callers obtain from create or clone because its
 * constructor and init are private.
 */
#pragma once

#include "events/Acceleration.h"
#include "events/EventListener.h"

#include <functional>

namespace engine {

class EventListenerAcceleration : public EventListener
{
public:
    static const ListenerID LISTENER_ID;
    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    // Read afresh at each event, so it may be set or replaced after create.
    AccelerationCallback onAccelerationEvent;

private:
    EventListenerAcceleration() = default;
    bool init(const AccelerationCallback& callback);
};

} // namespace engine
