/*
 * Collects a whole group with one pick: Fire reads the group id off the picked piece's definition
 * and hands it to the board, while IsValidTarget keeps out maps, chests and two particular ids.
 */
#include "Board/CollectPuzzlesFromGroupAwaitingAction.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/PuzzleDefinition.h"

#include "base/Macros.h"

int CollectPuzzlesFromGroupAwaitingAction::GetRequiredSelectionCount() const
{
    return 1;
}

float CollectPuzzlesFromGroupAwaitingAction::Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles)
{
    ENGINE_ASSERT(!selectedPuzzles->empty());
    const PuzzleDefinition* kind = selectedPuzzles->front()->GetDefinition();
    // A piece without a definition passes IsValidTarget unless its id is 38 or 253, so a null kind
    // can get here and counts as group 0.
    board->CollectGroup(kind != nullptr ? kind->miGroupId : 0);
    return 0.5f;
}

void CollectPuzzlesFromGroupAwaitingAction::OnPuzzleSelected(Board*, Puzzle*) {}

float CollectPuzzlesFromGroupAwaitingAction::GetFireDelay() const
{
    return 0.0f;
}

bool CollectPuzzlesFromGroupAwaitingAction::IsSelectableWith(Puzzle*, const std::vector<Puzzle*>&) const
{
    return true;
}

bool CollectPuzzlesFromGroupAwaitingAction::IsValidTarget(Board*, Puzzle* piece) const
{
    const PuzzleDefinition* kind = piece->GetDefinition();
    if (kind != nullptr && (kind->IsMap() || kind->IsChest()))
        return false;
    // The pirate boss refuses a whole-group collection.
    return piece->GetPuzzleId() != 38 && piece->GetPuzzleId() != 253;
}
