#pragma once

#include "Foundation/IMRWEventData.h"

// One move made on a board.
class PuzzlesMoveDoneData : public IMRWEventData
{
public:
    PuzzlesMoveDoneData(int movesUsed, bool firstFlag, int boardMode, bool secondFlag)
        : miMovesUsed(movesUsed), mbFirstFlag(firstFlag), miBoardMode(boardMode), mbSecondFlag(secondFlag)
    {
    }

    const int miMovesUsed;
    // Set, the achievements skip the move.
    const bool mbFirstFlag;
    const int miBoardMode;
    const bool mbSecondFlag;
};
