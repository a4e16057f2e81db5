#pragma once

#include <cstdint>

// A treasure of the treasure table; only its id is declared so far.
struct TreasureDefinition
{
    std::int32_t miId = 0;
};
