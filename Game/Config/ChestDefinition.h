#pragma once

#include <cstdint>

// A chest that a map or chest piece leads to on a board.
struct ChestDefinition
{
    std::int32_t miId = 0;
    // The chest number of the map and chest pieces it serves.
    std::int32_t miChestNumber = 0;
    // 1 farm, 2 mine, 3 sea.
    std::int32_t miBoardMode = 0;
    // The chest counts only while the active piece of this group can appear on the board.
    std::int32_t miPieceGroupId = 0;
    // A chain of this many pieces plus 2 reaches the chest.
    std::int32_t miChainThreshold = 0;
};
