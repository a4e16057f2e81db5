#pragma once

#include <functional>

namespace engine {
class LayerColor;
}

// The game kit's sign-in view on a desktop: a full-window panel over the running scene that
// asks the player to sign in, with "Sign in" and "Not now" in the player's language. Nothing
// under it hears a touch.
class SignInOverlay
{
public:
    // Autoreleased, sized to the window; null without a director. Its touch guard is registered
    // for the panel: remove the panel's listeners when taking it off the scene.
    static engine::LayerColor* create(std::function<void()> accept, std::function<void()> refuse);
};
