#pragma once

#include <cstdint>

// One row of "Config/treasures.csv", read by position. Stands in with the columns the reward
// helpers and the debug menu read until the treasure table is loaded.
class TreasureDefinition
{
public:
    static constexpr std::int32_t kRewardExperience = 4;

    // The first column.
    std::int32_t miId = 0;
    // The fourth column.
    std::int32_t miRewardType = 0;
    // The sixth column.
    std::int32_t miAmount = 0;
};
