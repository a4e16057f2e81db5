#pragma once

#include "Board/AwaitingAction.h"

// Collects every piece inside the triangle of three picked pieces that lie close together.
class CollectPuzzlesInTriangleAwaitingAction : public AwaitingAction
{
public:
    explicit CollectPuzzlesInTriangleAwaitingAction(const EntityEffect* toolAction) : AwaitingAction(toolAction) {}

    int GetRequiredSelectionCount() const override;
    float Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles) override;
    void OnPuzzleSelected(Board* board, Puzzle* piece) override;
    float GetFireDelay() const override;
    bool IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const override;
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
