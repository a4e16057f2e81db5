#pragma once

#include "events/Event.h"

#include <string>

namespace engine {

// A named notification; the name is also the id its listeners are filed under.
class EventCustom : public Event
{
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace engine
