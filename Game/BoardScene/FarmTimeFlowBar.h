#pragma once

#include "BoardScene/TimeFlowBar.h"

namespace engine {
class Sprite;
}

// The farm's bar: the year's moves split into four seasons, with the calendar at its right end.
// Its seasons' pictures and their animation come with the farm's own bar; this form counts.
class FarmTimeFlowBar : public TimeFlowBar
{
public:
    static FarmTimeFlowBar* create(float width);

    // The year's length is the four seasons' lengths times the moves multiplier.
    void InitFromRuleset(GameRuleset* ruleset) override;
    int GetIslandMoves() const override { return 0; }
    int GetMaxIslandMoves() const override { return 0; }
    engine::Node* GetCalendarNode() const override;

private:
    FarmTimeFlowBar() : TimeFlowBar(1, 1) {}
    bool init(float width);

    engine::Sprite* mpCalendar = nullptr; // a child
};
