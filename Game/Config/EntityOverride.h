#pragma once

#include "Config/BaseEntity.h"

#include <cstdint>

// A village's own priority, price and unlock level of an entity, changed by its scripts.
struct EntityOverride
{
    explicit EntityOverride(const BaseEntity& entity)
        : miPriority(entity.miPriority), miPrice(entity.miPrice), miUnlockLevel(entity.miUnlockLevel)
    {
    }

    std::int32_t miPriority;
    std::int32_t miPrice;
    std::int32_t miUnlockLevel;
};
