#pragma once

#include "BoardScene/TimeFlowBar.h"

// The mine's bar: the moves through the open tiers. Its tier pictures come with the mine's own
// bar; this form counts.
class MineTimeFlowBar : public TimeFlowBar
{
public:
    static MineTimeFlowBar* create(float width);

    // The open tiers from the first one, in order; the moves limit, else their moves together.
    void InitFromRuleset(GameRuleset* ruleset) override;
    int GetIslandMoves() const override { return 0; }
    int GetMaxIslandMoves() const override { return 0; }

private:
    MineTimeFlowBar() : TimeFlowBar(1, 2) {}
};
