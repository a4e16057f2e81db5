#pragma once

#include "Board/Board.h"
#include "Board/GameRuleset.h"
#include "Config/FarmParameters.h"

#include <vector>

// The board of mode 1. Stands in until the farm's own rules are built: its grid size comes from
// the ruleset, and it moves and collects nothing yet.
class FarmBoard : public Board
{
public:
    int GetRowsCount() const override
    {
        const FarmParameters* params = mpGameRuleset != nullptr ? mpGameRuleset->GetFarmParams() : nullptr;
        return params != nullptr ? params->miRows : kAreaCells;
    }
    int GetColumnsCount() const override
    {
        const FarmParameters* params = mpGameRuleset != nullptr ? mpGameRuleset->GetFarmParams() : nullptr;
        return params != nullptr ? params->miColumns : kAreaCells;
    }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}

    // Immovable pieces made for the background and not yet placed.
    std::vector<Puzzle*> mvPendingBackgroundPuzzles;
};
