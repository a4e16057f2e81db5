#pragma once

#include <cstdint>

// Board rules of a village's farm; the board gives the numbered values their meaning.
struct FarmParameters
{
    std::int32_t miPieceSetId = -1;
    std::int32_t miEntryRuneCost = 0;
    bool mbFlag1 = false;
    bool mbFlag2 = false;
    std::int32_t miValue1 = -1;
    std::int32_t miRows = 6;
    std::int32_t miColumns = 6;
    std::int32_t miValue2 = -1;
    std::int32_t miValue3 = -1;
    std::int32_t miValue4 = -1;
    std::int32_t miValue5 = -1;
    std::int32_t miLast = 1;
};
