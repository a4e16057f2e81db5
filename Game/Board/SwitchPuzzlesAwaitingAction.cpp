/*
 * Swaps two picked pieces on the board: candidates are screened by kind id, each pick shows the
 * tool's icon, and firing hands the first two picks to the board and returns its result.
 */
#include "Board/SwitchPuzzlesAwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

#include "base/Macros.h"

#include <algorithm>

int SwitchPuzzlesAwaitingAction::GetRequiredSelectionCount() const
{
    return 2;
}

float SwitchPuzzlesAwaitingAction::Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles)
{
    ENGINE_ASSERT(selectedPuzzles->size() >= 2);
    return board->SwitchPuzzles((*selectedPuzzles)[0], (*selectedPuzzles)[1]);
}

void SwitchPuzzlesAwaitingAction::OnPuzzleSelected(Board* board, Puzzle* piece)
{
    ShowToolIcon(board, piece);
}

float SwitchPuzzlesAwaitingAction::GetFireDelay() const
{
    return 0.25f;
}

// Compares kind ids, not pointers: after a pick of kind 5, every other piece of kind 5 is refused.
// With nothing picked yet, any piece passes.
bool SwitchPuzzlesAwaitingAction::IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const
{
    return std::none_of(selectedPuzzles.begin(), selectedPuzzles.end(),
                        [piece](const Puzzle* picked) { return picked->GetPuzzleId() == piece->GetPuzzleId(); });
}

bool SwitchPuzzlesAwaitingAction::IsValidTarget(Board*, Puzzle* piece) const
{
    return piece->GetPuzzleId() != 38;
}
