#pragma once

#include "Board/AwaitingAction.h"

// Collects the pieces of one group among a picked piece and its eight neighbours.
class CollectPuzzlesFromGroupIn3x3AwaitingAction : public AwaitingAction
{
public:
    explicit CollectPuzzlesFromGroupIn3x3AwaitingAction(const EntityEffect* toolAction) : AwaitingAction(toolAction) {}

    int GetRequiredSelectionCount() const override;
    float Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles) override;
    void OnPuzzleSelected(Board* board, Puzzle* piece) override;
    float GetFireDelay() const override;
    bool IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const override;
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
