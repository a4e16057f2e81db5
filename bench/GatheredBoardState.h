#pragma once

#include "Board/BoardSave.h"

// A played board's state, as a move's snapshot gathers it: side x side pieces, forty tools and
// forty research counters.
inline BoardSave GatheredBoardState(int side)
{
    BoardSave gathered(false, false);
    for (int i = 0; i < side * side; ++i)
    {
        PuzzleSave cell;
        cell.puzzleId = 1 + i % 7;
        cell.obstacleCounter = i % 3;
        gathered.mvPuzzles.push_back(cell);
    }
    for (int id = 0; id < 40; ++id)
    {
        gathered.mmToolsQuantities[1000 + id] = id;
        gathered.mmResearchProgress[id] = id;
    }
    return gathered;
}
