/*
 * Turns SDL key codes into engine ones without keeping any state. Letters, digits and F1 to F12
 * are converted by their distance from the first key of their range, which relies on the engine's
 * enumerators running in the same order; the remaining keys go through a switch, and whatever
 * matches nothing becomes KEY_NONE.
 */
#include "platform/KeyboardMap.h"

#include <SDL2/SDL_keycode.h>

namespace engine {

EventKeyboard::KeyCode keyCodeFromSDL(std::int32_t sdlKey)
{
    using Key = EventKeyboard::KeyCode;
    // SDL names letters by their lower-case character and digits by theirs.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::KEY_A) + (sdlKey - SDLK_a));
    // The main row only: 7 is SDLK_0 + 7 and becomes KEY_0 + 7, while keypad digits have other
    // codes and end at KEY_NONE.
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::KEY_0) + (sdlKey - SDLK_0));
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::KEY_F1) + (sdlKey - SDLK_F1));

    switch (sdlKey)
    {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::KEY_BACK;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return Key::KEY_MENU;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::KEY_ENTER;
    case SDLK_SPACE: return Key::KEY_SPACE;
    case SDLK_TAB: return Key::KEY_TAB;
    case SDLK_BACKSPACE: return Key::KEY_BACKSPACE;
    case SDLK_DELETE: return Key::KEY_DELETE;
    case SDLK_LEFT: return Key::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return Key::KEY_RIGHT_ARROW;
    case SDLK_UP: return Key::KEY_UP_ARROW;
    case SDLK_DOWN: return Key::KEY_DOWN_ARROW;
    case SDLK_HOME: return Key::KEY_HOME;
    case SDLK_END: return Key::KEY_END;
    case SDLK_PAGEUP: return Key::KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return Key::KEY_PAGE_DOWN;
    default: return Key::KEY_NONE;
    }
}

} // namespace engine
