#pragma once

#include "FrameChecks.h"

namespace gallery {

// The game's panels (popups, notifications), strips (bars, slices) and ribbon texts, for the
// frame checks of the gallery and of the played route.
void gameCheckRules(CheckRules& rules);

} // namespace gallery
