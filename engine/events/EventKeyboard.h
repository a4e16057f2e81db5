#pragma once

#include "events/Event.h"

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
        KEY_MENU = 7,
        KEY_ENTER = 10,
        KEY_SPACE = 11,
        KEY_TAB = 12,
        KEY_BACKSPACE = 13,
        KEY_DELETE = 14,
        KEY_LEFT_ARROW = 20,
        KEY_RIGHT_ARROW = 21,
        KEY_UP_ARROW = 22,
        KEY_DOWN_ARROW = 23,
        KEY_HOME = 24,
        KEY_END = 25,
        KEY_PAGE_UP = 26,
        KEY_PAGE_DOWN = 27,
        KEY_F1 = 30, // to KEY_F1 + 11 for F12
        KEY_0 = 48,  // digits and letters keep their character's value
        KEY_9 = 57,
        KEY_A = 65,
        KEY_Z = 90,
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
