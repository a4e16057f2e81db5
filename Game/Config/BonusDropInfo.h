#pragma once

#include <cstdint>

// A bonus lying on the map until the player collects it.
struct BonusDropInfo
{
    std::int32_t miDropType = 0;
    std::int32_t miCount = 0;
    std::int32_t miParameter = 0;
    float mfX = 0.0f;
    float mfY = 0.0f;
};
