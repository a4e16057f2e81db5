#pragma once

#include "Foundation/IMRWEventData.h"

#include <cstdint>
#include <map>
#include <utility>

// Piece id -> restored free moves, with the restored move counters; the payload keeps its own
// copy of the map.
class PuzzleMovesRestoredData : public IMRWEventData
{
public:
    PuzzleMovesRestoredData(std::map<int, int> freeMoves, std::int32_t boardMode, std::int32_t moves,
                            std::int32_t islandMoves)
        : mmFreeMoves(std::move(freeMoves)), miBoardMode(boardMode), miMoves(moves), miIslandMoves(islandMoves)
    {
    }

    const std::map<int, int> mmFreeMoves;
    const std::int32_t miBoardMode;
    const std::int32_t miMoves;
    const std::int32_t miIslandMoves;
};
