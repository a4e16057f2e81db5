#pragma once

#include <cstdint>

// One player level: the experience at which it is reached and what reaching it gives.
struct LevelDefinition
{
    // As written in the table; lookups go by position.
    std::int32_t miLevel = 0;
    std::int32_t miExperience = 0;
    std::int32_t miRewardAmount = 0;
    // A `CurrencyType`; -1 gives nothing.
    std::int32_t miRewardCurrency = -1;
};
