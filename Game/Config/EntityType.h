#pragma once

#include <cstdint>

// Column 2 of the entities table; a row may hold another number, which no typed table takes.
enum class EntityType : std::int32_t
{
    ENTITY_NONE = 0,
    ENTITY_BUILDING = 1,
    ENTITY_WORKER = 2,
    ENTITY_TOOL = 3,
};
