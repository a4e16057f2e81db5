#pragma once

#include <cstdint>

// A scripted action that runs when the player first unlocks a kind of piece.
struct PuzzleUnlockAction
{
    std::int32_t miActionId = 0;
    float mfParameter1 = 0.0f;
    float mfParameter2 = 0.0f;
};
