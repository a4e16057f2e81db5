#pragma once

#include "Foundation/IMRWEventData.h"

// A piece whose research finished, and a flag its senders set for their own purposes.
class PuzzleResearchedData : public IMRWEventData
{
public:
    PuzzleResearchedData(int puzzleId, bool flag) : miPuzzleId(puzzleId), mbFlag(flag) {}

    const int miPuzzleId;
    const bool mbFlag;
};
