#pragma once

#include "BoardScene/TimeFlowBar.h"

// The sea's time bar: the voyage's moves and the island's moves. Stands in until the board HUD
// is built: it keeps the counters and draws nothing.
class SeaTimeFlowBar : public TimeFlowBar
{
public:
    int GetIslandMovesLeft() const { return GetSecondMovesLeft(); }
    int GetIslandMovesUsed() const { return miSecondMovesUsed; }
    int GetMaxIslandMoves() const { return miSecondMovesLimit; }
    int GetMaxMoves() const { return miMovesLimit; }
    void UseIslandMoves(int count) { miSecondMovesUsed += count; }
    // Uses `count` moves; a negative count gives moves back.
    void AddMoves(int count) { miMovesUsed += count; }
};
