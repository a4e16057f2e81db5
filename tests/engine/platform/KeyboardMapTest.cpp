/*
 * Runs a table of SDL key codes through keyCodeFromSDL and compares each result with the engine's
 * own code.
 */
#include "platform/KeyboardMap.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

using Key = engine::EventKeyboard::KeyCode;

TEST(KeyboardMapTest, SdlKeysBecomeTheEnginesCodes)
{
    // Several SDL keys share one engine code, such as SDLK_ESCAPE and SDLK_AC_BACK, so the mapping
    // cannot be turned round. F12 is written as F1 + 11, which pins its distance from F1 in the
    // engine's enum.
    const struct
    {
        SDL_Keycode sdl;
        Key engine;
    } cases[] = {
        {SDLK_ESCAPE, Key::KEY_BACK},
        {SDLK_AC_BACK, Key::KEY_BACK},
        {SDLK_MENU, Key::KEY_MENU},
        {SDLK_APPLICATION, Key::KEY_MENU},
        {SDLK_RETURN, Key::KEY_ENTER},
        {SDLK_KP_ENTER, Key::KEY_ENTER},
        {SDLK_SPACE, Key::KEY_SPACE},
        {SDLK_TAB, Key::KEY_TAB},
        {SDLK_BACKSPACE, Key::KEY_BACKSPACE},
        {SDLK_DELETE, Key::KEY_DELETE},
        {SDLK_LEFT, Key::KEY_LEFT_ARROW},
        {SDLK_RIGHT, Key::KEY_RIGHT_ARROW},
        {SDLK_UP, Key::KEY_UP_ARROW},
        {SDLK_DOWN, Key::KEY_DOWN_ARROW},
        {SDLK_HOME, Key::KEY_HOME},
        {SDLK_END, Key::KEY_END},
        {SDLK_PAGEUP, Key::KEY_PAGE_UP},
        {SDLK_PAGEDOWN, Key::KEY_PAGE_DOWN},
        {SDLK_a, Key::KEY_A},
        {SDLK_z, Key::KEY_Z},
        {SDLK_0, Key::KEY_0},
        {SDLK_9, Key::KEY_9},
        {SDLK_F1, Key::KEY_F1},
        {SDLK_F12, static_cast<Key>(static_cast<int>(Key::KEY_F1) + 11)},
        // Keys with no engine code are not passed on.
        {SDLK_F13, Key::KEY_NONE},
        {SDLK_LSHIFT, Key::KEY_NONE},
        {SDLK_CAPSLOCK, Key::KEY_NONE},
        {SDLK_UNKNOWN, Key::KEY_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::keyCodeFromSDL(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
    // The number itself is pinned, so an enumerator added ahead of KEY_BACK that shifts its value
    // fails here.
    EXPECT_EQ(static_cast<int>(Key::KEY_BACK), 6) << "the code every scene takes for going back";
}
