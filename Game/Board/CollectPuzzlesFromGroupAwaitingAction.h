/*
 * Declares the one-pick tool action whose Fire needs a non-empty selection: the first piece in it
 * decides the group, and the tool action given to the constructor goes straight to the base class.
 */
#pragma once

#include "Board/AwaitingAction.h"

// Collects every piece of the picked piece's group.
class CollectPuzzlesFromGroupAwaitingAction : public AwaitingAction
{
public:
    explicit CollectPuzzlesFromGroupAwaitingAction(const EntityEffect* toolAction) : AwaitingAction(toolAction) {}

    int GetRequiredSelectionCount() const override;
    float Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles) override;
    void OnPuzzleSelected(Board* board, Puzzle* piece) override;
    float GetFireDelay() const override;
    bool IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const override;
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
