#pragma once

#include <cstdint>
#include <string>

// One day of the daily reward book.
struct DailyRewardDefinition
{
    std::int32_t miId = 0;
    std::int32_t miDay = 0;
    std::int32_t miRewardType = 0;
    std::int32_t miRewardAmount = 0;
    // The special prize shown with the piece's image; -1 for none.
    std::int32_t miPuzzleId = -1;
    std::string msText;
};
