#pragma once

#include <array>
#include <cstdint>

// Board rules of a village's mine, with its four tiers; tier 1 starts open.
struct MineParameters
{
    std::int32_t miPieceSetId = -1;
    // Multiplied by the mine tier plus one when shown.
    std::int32_t miEntryRuneCost = 0;
    // The village shows the mine entrance.
    bool mbAvailable = false;
    bool mbContinueAllowed = false;
    // The length of a mine that has a single tier.
    std::int32_t miFirstTierMoves = -1;
    std::int32_t miMovesLimit = -1;
    // 0-based.
    std::int32_t miFirstTier = 0;
    // Shown before entering the mine.
    std::int32_t miRunePricePerTier = 0;
    std::int32_t miMaxMineMoves = 0;
    // Runes; the tables give none, actions raise it.
    std::int32_t miContinuePrice = 0;
    // A tier whose move count is not above 0 cannot be opened.
    std::array<std::int32_t, 4> maiTierMoves{};
    std::array<std::int32_t, 4> maiTierFlags{{1, 0, 0, 0}};
    // The entry popup offers food for moves.
    bool mbFoodEnabled = true;

    // Closing always works; opening only a tier with moves above 0.
    void SetTierFlag(int tierIndex, bool open)
    {
        if (tierIndex < 0 || tierIndex > 3)
            return;
        if (!open || maiTierMoves[static_cast<std::size_t>(tierIndex)] > 0)
            maiTierFlags[static_cast<std::size_t>(tierIndex)] = open ? 1 : 0;
    }
};
