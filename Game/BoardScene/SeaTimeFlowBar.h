#pragma once

#include "BoardScene/TimeFlowBar.h"

class SeaMovesBar;

// The sea's bar: the ship's moves and the island's moves, and the sea's single season. What it
// shows is its one child, the moves bar.
class SeaTimeFlowBar : public TimeFlowBar
{
public:
    static constexpr float kHeight = 40.0f;

    // A bar that only counts, without the moves bar (the board's tests use it so).
    SeaTimeFlowBar() : TimeFlowBar(-1, 3) {}
    static SeaTimeFlowBar* create(float width);

    // The record's ship and island moves limits; 0 and 0 without a record.
    void InitFromRuleset(GameRuleset* ruleset) override;
    // The numbers shown change by the difference, so each pulses.
    void Reset(int moves, int maxMoves, int maxMineMoves, int islandMoves, int maxIslandMoves, int movesMultiplier,
               const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
               int currentSeason) override;
    void AddIslandMoves(int moves) override;
    // The duration is not used: the numbers pulse.
    void AddMoves(int moves, float duration) override;
    using TimeFlowBar::AddMoves;
    // Uses `count` moves; a negative count gives moves back.
    void AddMoves(int count) { AddMoves(count, 0.0f); }

    SeaMovesBar* GetMovesBar() const { return mpMovesBar; }

private:
    bool init(float width);

    SeaMovesBar* mpMovesBar = nullptr; // the child
};
