#pragma once

#include <cstdint>

// A treasure chest kind of the chest table; only its id is declared so far.
struct ChestDefinition
{
    std::int32_t miId = 0;
};
