/*
 * Carries one accelerometer reading to listeners as an event of type ACCELERATION.
 */
#pragma once

#include "events/Acceleration.h"
#include "events/Event.h"

namespace engine {

// An accelerometer sample, copied whole.
class EventAcceleration : public Event
{
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

    // Points into the event, so it is valid only while the event lives.
    Acceleration* getAcceleration() { return &_acc; }
    const Acceleration& getAcc() const { return _acc; }

private:
    Acceleration _acc;
};

} // namespace engine
