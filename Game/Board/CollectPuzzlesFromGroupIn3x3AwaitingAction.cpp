/*
 * Collects the pieces of one fixed group around a single picked piece; the group id comes from the
 * action's parameter, cut to an int in both IsValidTarget and Fire, not from the piece picked.
 */
#include "Board/CollectPuzzlesFromGroupIn3x3AwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/PuzzleDefinition.h"

#include "base/Macros.h"

namespace {

bool IsOfGroup(const Puzzle* piece, int groupId)
{
    return piece->GetDefinition() != nullptr && piece->GetDefinition()->miGroupId == groupId;
}

} // namespace

int CollectPuzzlesFromGroupIn3x3AwaitingAction::GetRequiredSelectionCount() const
{
    return 1;
}

float CollectPuzzlesFromGroupIn3x3AwaitingAction::Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles)
{
    ENGINE_ASSERT(!selectedPuzzles->empty());
    return board->CollectGroupPuzzlesIn3x3(selectedPuzzles->front(), static_cast<int>(GetParameter()));
}

void CollectPuzzlesFromGroupIn3x3AwaitingAction::OnPuzzleSelected(Board*, Puzzle*) {}

float CollectPuzzlesFromGroupIn3x3AwaitingAction::GetFireDelay() const
{
    return 0.0f;
}

bool CollectPuzzlesFromGroupIn3x3AwaitingAction::IsSelectableWith(Puzzle*,
                                                                  const std::vector<Puzzle*>& selectedPuzzles) const
{
    return selectedPuzzles.empty();
}

bool CollectPuzzlesFromGroupIn3x3AwaitingAction::IsValidTarget(Board* board, Puzzle* piece) const
{
    const int groupId = static_cast<int>(GetParameter());
    if (IsOfGroup(piece, groupId))
        return true;
    // The picked piece need not belong to the group itself: with group 4, a piece of group 2 is
    // still a valid target when one of its neighbours is of group 4.
    for (const Puzzle* neighbour : board->GetNeighbourSet(piece, false, false))
        if (IsOfGroup(neighbour, groupId))
            return true;
    return false;
}
