#pragma once

#include <array>
#include <cstdint>

// Board rules of a village's farm.
struct FarmParameters
{
    // The four season lengths in moves.
    int GetYearLength() const
    {
        return maiSeasonLengths[0] + maiSeasonLengths[1] + maiSeasonLengths[2] + maiSeasonLengths[3];
    }

    std::int32_t miPieceSetId = -1;
    std::int32_t miEntryRuneCost = 0;
    bool mbContinueAllowed = false;
    // Once set the village shows no new-entrance icon for the farm.
    bool mbEntranceIconSeen = false;
    std::int32_t miMinChainLength = -1;
    std::int32_t miRows = 6;
    std::int32_t miColumns = 6;
    // Seasons 1 to 4.
    std::array<std::int32_t, 4> maiSeasonLengths{{-1, -1, -1, -1}};
    // Applied to every season length; raised when extra moves are bought.
    std::int32_t miMovesMultiplier = 1;
    // Runes; the tables give none, actions raise it.
    std::int32_t miContinuePrice = 0;
};
