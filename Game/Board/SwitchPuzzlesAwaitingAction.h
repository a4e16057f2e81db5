/*
 * Declares the two-pick swap as an awaiting action, with overrides for the pick count, the
 * screening of picks, the delay and the firing.
 */
#pragma once

#include "Board/AwaitingAction.h"

// Exchanges two picked pieces of different kinds.
class SwitchPuzzlesAwaitingAction : public AwaitingAction
{
public:
    explicit SwitchPuzzlesAwaitingAction(const EntityEffect* toolAction) : AwaitingAction(toolAction) {}

    int GetRequiredSelectionCount() const override;
    // Needs at least two picks; those after the second are ignored.
    float Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles) override;
    void OnPuzzleSelected(Board* board, Puzzle* piece) override;
    float GetFireDelay() const override;
    bool IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const override;
    bool IsValidTarget(Board* board, Puzzle* piece) const override;
};
