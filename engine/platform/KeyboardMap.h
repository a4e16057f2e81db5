#pragma once

#include "events/EventKeyboard.h"

#include <cstdint>

namespace engine {

// The engine's code for an SDL key (an `SDL_Keycode`); KEY_NONE for keys the engine has no
// code for. Escape and the platform's back key are the back key.
EventKeyboard::KeyCode keyCodeFromSDL(std::int32_t sdlKey);

} // namespace engine
