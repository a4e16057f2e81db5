#pragma once

#include "base/Ref.h"

#include <cstdint>

namespace engine {

class Node;

// Something that happened, handed to the event dispatcher for its listeners.
class Event : public Ref
{
public:
    enum class Type : std::int32_t
    {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        CUSTOM = 5,
    };

    explicit Event(Type type) : _type(type) {}
    ~Event() override = default;

    Type getType() const { return _type; }
    // Delivery ends once an event is stopped.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace engine
