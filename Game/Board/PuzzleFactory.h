#pragma once

#include <cstdint>
#include <deque>

class Puzzle;

// The piece generator of a board. Only the state that others read is declared so far; the
// board's piece generation fills in the rest.
class PuzzleFactory
{
public:
    // Treasure maps may be drawn.
    bool mbMapEnabled = true;
    // 0 weighted random, 1 the target for one batch, 2 the target until changed.
    std::int32_t miSpawningMode = 0;
    // 0 when unset.
    std::int32_t miTargetSpawning = 0;
    // Made and not yet taken by the board, oldest first.
    std::deque<Puzzle*> mdSpawnedPuzzles;
};
