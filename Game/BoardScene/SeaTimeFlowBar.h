#pragma once

#include "BoardScene/TimeFlowBar.h"

// The sea's bar: the voyage's moves and the island's moves. Its ship and island pictures come
// with the sea's own bar; this form counts.
class SeaTimeFlowBar : public TimeFlowBar
{
public:
    SeaTimeFlowBar() : TimeFlowBar(1, 3) {}
    static SeaTimeFlowBar* create(float width);

    // The voyage being prepared, else the configured moves.
    void InitFromRuleset(GameRuleset* ruleset) override;
    void AddIslandMoves(int moves) override { miSecondMovesUsed += moves; }

    int GetIslandMovesUsed() const { return GetIslandMoves(); }
    void UseIslandMoves(int count) { AddIslandMoves(count); }
    using TimeFlowBar::AddMoves;
    // Uses `count` moves; a negative count gives moves back.
    void AddMoves(int count) { AddMoves(count, 0.0f); }
};
