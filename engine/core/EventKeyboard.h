#pragma once

#include "core/Event.h"

#include <cstdint>

namespace engine {

// A key went down or up.
class EventKeyboard : public Event
{
public:
    enum class KeyCode : std::int32_t
    {
        KEY_NONE = 0,
        KEY_BACK = 6, // every scene treats it as "go back"
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
    {
    }

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace engine
