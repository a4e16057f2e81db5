#pragma once

#include <cstdint>

// A treasure collection of the collection table; only its id is declared so far.
struct CollectionDefinition
{
    std::int32_t miId = 0;
};
