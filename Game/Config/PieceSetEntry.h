#pragma once

#include <array>
#include <cstdint>
#include <set>

// One kind of piece in a board's piece set, with the rule values copied from its definition
// when the tables were read. Config owns the configured entries; rule sets work on copies.
struct PieceSetEntry
{
    std::int32_t miPuzzleId = 0;
    std::int32_t miGroupId = 0;
    std::array<float, 4> mafSeasonWeights{}; // seasons 1 to 4
    std::int32_t miMinChainLength = 0;
    std::int32_t miBoardValue = 0;
    float mfChancePerMove = 0.0f;
    std::set<std::int32_t> msConnectablePuzzles;
    std::set<std::int32_t> msConnectableGroups;
    // The kind the row named: the rule set makes it the active kind of its group.
    bool mbNamed = false;
    std::int32_t miGoldPerPiece = 0;
};
