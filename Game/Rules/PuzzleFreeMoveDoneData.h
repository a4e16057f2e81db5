#pragma once

#include "Foundation/IMRWEventData.h"

#include <cstdint>
#include <map>
#include <utility>

// Piece id -> free moves left after the move; the payload keeps its own copy.
class PuzzleFreeMoveDoneData : public IMRWEventData
{
public:
    PuzzleFreeMoveDoneData(std::map<int, int> freeMoves, std::int32_t boardMode, std::int32_t value)
        : mmFreeMoves(std::move(freeMoves)), miBoardMode(boardMode), miValue(value)
    {
    }

    const std::map<int, int> mmFreeMoves;
    const std::int32_t miBoardMode;
    const std::int32_t miValue;
};
