#pragma once

#include <cstdint>

// A mineral the mine board hides among its pieces.
struct MineralDefinition
{
    std::int32_t miId = -1;
    std::int32_t miMineTier = -1;
    std::int32_t miColumn3Value = -1;
    // The kind a piece turns into when it becomes this mineral.
    std::int32_t miPuzzleId = 0;
    // 11: the mineral placed first while the profile's first-mineral flag is set.
    std::int32_t miColumn4Value = 0;
    std::int32_t miColumn5Value = 0;
};
