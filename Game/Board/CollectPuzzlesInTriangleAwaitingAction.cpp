/*
 * Collects the pieces inside a triangle after three picks: IsSelectableWith checks each candidate
 * against the picks so far, and Fire passes the three corners to the board in list order.
 */
#include "Board/CollectPuzzlesInTriangleAwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

#include "base/Macros.h"

#include <algorithm>
#include <cstdlib>

int CollectPuzzlesInTriangleAwaitingAction::GetRequiredSelectionCount() const
{
    return 3;
}

float CollectPuzzlesInTriangleAwaitingAction::Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles)
{
    ENGINE_ASSERT((int)selectedPuzzles->size() == GetRequiredSelectionCount());
    return board->CollectPuzzlesInsideTriangle((*selectedPuzzles)[0], (*selectedPuzzles)[1], (*selectedPuzzles)[2]);
}

void CollectPuzzlesInTriangleAwaitingAction::OnPuzzleSelected(Board* board, Puzzle* piece)
{
    ShowToolIcon(board, piece);
}

float CollectPuzzlesInTriangleAwaitingAction::GetFireDelay() const
{
    return 0.25f;
}

bool CollectPuzzlesInTriangleAwaitingAction::IsSelectableWith(Puzzle* piece,
                                                             const std::vector<Puzzle*>& selectedPuzzles) const
{
    const float distance = GetParameter();
    // Tested against every earlier pick, not just the last, so the corners lie pairwise within the
    // limit: with 3, a piece 3 cells away passes and one 4 away fails. An empty list accepts any
    // piece.
    return std::none_of(selectedPuzzles.begin(), selectedPuzzles.end(), [&](const Puzzle* picked) {
        const int cells = Board::GetCellDistance(picked, piece);
        return picked == piece || static_cast<float>(cells) > distance;
    });
}

bool CollectPuzzlesInTriangleAwaitingAction::IsValidTarget(Board*, Puzzle*) const
{
    return true;
}
