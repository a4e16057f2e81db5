#pragma once

#include "FrameChecks.h"

namespace gallery {

// The game's panels (popups, notifications), strips (bars, slices) and ribbon texts, for the
// frame checks of the gallery and of the played route.
void gameCheckRules(CheckRules& rules);

// What the player sees of the game's own pieces: a board's pieces cut by its frame or its frame
// by the screen's edge ("board"), and a bottom-bar button drawn over a village building ("bar").
std::vector<Finding> gameFindings(engine::Node* root);

} // namespace gallery
