#pragma once

#include <array>
#include <cstdint>

// Board rules of a village's mine, with its four tiers; tier 1 starts open.
struct MineParameters
{
    std::int32_t miPieceSetId = -1;
    // Multiplied by the mine tier plus one when shown.
    std::int32_t miEntryRuneCost = 0;
    bool mbFlag1 = false;
    bool mbFlag2 = false;
    std::int32_t miValue1 = -1;
    std::int32_t miValue2 = -1;
    std::int32_t miValue3 = 0;
    std::int32_t miRunePricePerTier = 0;
    std::int32_t miZero1 = 0;
    std::int32_t miZero2 = 0;
    // A tier whose value is not above 0 cannot be opened.
    std::array<std::int32_t, 4> maiTierValues{};
    std::array<std::int32_t, 4> maiTierFlags{{1, 0, 0, 0}};

    // Closing always works; opening only a tier with a value above 0.
    void SetTierFlag(int tierIndex, bool open)
    {
        if (tierIndex < 0 || tierIndex > 3)
            return;
        if (!open || maiTierValues[static_cast<std::size_t>(tierIndex)] > 0)
            maiTierFlags[static_cast<std::size_t>(tierIndex)] = open ? 1 : 0;
    }
};
