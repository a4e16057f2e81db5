#pragma once

#include <cstdint>
#include <string>

// Board rules of a village's sea.
struct SeaParameters
{
    SeaParameters() { SetShipLevel(1); }

    // The board owns the ship's image names; until then the level alone is kept.
    void SetShipLevel(std::int32_t level) { miShipLevel = level; }

    std::int32_t miPieceSetId = -1;
    std::int32_t miEntryRuneCost = 0;
    // The village shows the harbour.
    bool mbAvailable = false;
    bool mbContinueAllowed = false;
    std::int32_t miFarmCargoSlots = -1;
    std::int32_t miMineCargoSlots = -1;
    std::int32_t miDefaultShipMoves = -1;
    std::int32_t miDefaultIslandMoves = -1;
    // Of the voyage being prepared.
    std::int32_t miShipMoves = 0;
    std::int32_t miIslandMoves = 0;
    std::int32_t miMaxChainLength = -1;
    // As the tables gave it.
    std::int32_t miConfiguredMaxChainLength = -1;
    std::int32_t miShipLevel = 0;
    std::string msShipImage;
    // Runes; the tables give none, actions raise it.
    std::int32_t miContinuePrice = 0;
};
