#pragma once

#include "events/Event.h"

#include <cstdint>
#include <vector>

namespace engine {

class Touch;

// One phase of one or more touches; the touches are the sender's, not retained.
class EventTouch : public Event
{
public:
    static constexpr int MAX_TOUCHES = 5;

    enum class EventCode : std::int32_t
    {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace engine
