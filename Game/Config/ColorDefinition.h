#pragma once

#include "text/Color3B.h"

#include <cstdint>

// One selectable paint or coat colour.
struct ColorDefinition
{
    std::int32_t miId = -1;
    // A game event naming this key unlocks the colour.
    std::int32_t miUnlockKey = -1;
    // Position in the choosers; the unlocked lists are sorted by it.
    std::int32_t miOrder = 0;
    bool mbUnlockedAtStart = false;
    engine::Color3B mColor;
};
