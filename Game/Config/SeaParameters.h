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
    bool mbFlag1 = false;
    bool mbFlag2 = false;
    std::int32_t miValue1 = -1;
    std::int32_t miValue2 = -1;
    std::int32_t miMinus1 = -1;
    std::int32_t miMinus2 = -1;
    std::int32_t miZero1 = 0;
    std::int32_t miZero2 = 0;
    std::int32_t miValue3 = -1;
    std::int32_t miValue3Copy = -1;
    std::int32_t miShipLevel = 0;
    std::string msShipImage;
};
