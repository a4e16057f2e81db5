/*
 * Decides while a chain is being drawn whether to show a bubble with the next collectible, and
 * opens it at the last touch. The decision combines the chain's common kind, what the ruleset has
 * unlocked for the board mode, and a hint for chains still too short to collect. That hint is
 * remembered in mbShortChainHintShown, so asking changes state and two equal calls can give
 * different answers.
 */
#include "Board/Board.h"

#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Config/PuzzleDefinition.h"
#include "Rules/GameRuleset.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

bool ContainsPuzzleOfGroup(int groupId, const std::map<int, PuzzleDefinition*>& puzzles)
{
    // A group id of 0 or less stands for no next group and matches nothing.
    if (groupId <= 0)
        return false;
    return std::any_of(puzzles.begin(), puzzles.end(), [groupId](const auto& entry) {
        return entry.second != nullptr && entry.second->miGroupId == groupId;
    });
}

} // namespace

int Board::GetChainCollectibleId(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return 0;
    const Puzzle* first = chain.front();
    const PuzzleDefinition* kind = first->GetDefinition();
    // A chain that starts with a map or chest is named after that first piece even though other
    // kinds follow. Any other chain must be of one kind, or the result is 0.
    if (kind != nullptr && (kind->IsMap() || kind->IsChest()))
        return first->GetPuzzleId();
    const int id = first->GetPuzzleId();
    for (const Puzzle* piece : chain)
        if (piece->GetPuzzleId() != id)
            return 0;
    return id;
}

bool Board::ShouldShowNextCollectibleBubble(int mode)
{
    if (mvPuzzleChain.empty())
        return false;
    Puzzle* first = mvPuzzleChain.front();
    const PuzzleDefinition* firstKind = first->GetDefinition();
    // These chains get the bubble whatever the mode and length, and leave the short chain flag
    // untouched.
    if ((meBoardMode == 3 && !PassesSeaTest(first) && first->GetPuzzleId() != PuzzleIds::kShip) || mbMapChain ||
        (firstKind != nullptr && firstKind->IsChest()))
        return true;

    bool show = false;
    const int id = GetChainCollectibleId(mvPuzzleChain);
    const bool unlocked = mpGameRuleset != nullptr && mpGameRuleset->AreNextPuzzlesUnlocked(meBoardMode);
    if (unlocked && id != 0)
    {
        const bool activeGas = id == PuzzleIds::kGas && std::any_of(mvPuzzleChain.begin(), mvPuzzleChain.end(), [](const Puzzle* piece) {
                                   return piece->GetPuzzleId() == PuzzleIds::kGas && piece->IsObstacleActive();
                               });
        // Active gas in a gas chain suppresses the next kind unless the ruleset allows it. The
        // ruleset is not null here, since unlocked depends on it.
        if (!(activeGas && !mpGameRuleset->IsActiveGasAllowed()) && firstKind != nullptr)
        {
            const std::map<int, PuzzleDefinition*> table = mpGameRuleset->GetPuzzleDefinitionsForMode(meBoardMode);
            show = ContainsPuzzleOfGroup(firstKind->miNextGroupId, table) ||
                   ContainsPuzzleOfGroup(firstKind->miAlternativeNextGroupId, table);
        }
    }

    // A chain too short to collect gets the hint once while it grows.
    const int threshold = firstKind != nullptr ? firstKind->GetResearchDependentValue2() : 0;
    // With a threshold of 4, the first call at length 1 shows the hint and sets the flag; at
    // lengths 2 and 3 the flag holds it back, and at 4 it is reset for the next chain. With a
    // lower threshold, only a plain pair that cannot grow into a legal chain gets the hint.
    const int length = static_cast<int>(mvPuzzleChain.size());
    if (mbShortChainHintShown || length >= threshold)
    {
        if (length >= threshold)
            mbShortChainHintShown = false;
    }
    else
    {
        const bool plain = !mbGasChain && !mbMapChain && !mbMorpherChain;
        if ((threshold >= 4 && plain) ||
            (length == 2 && plain && !CanBuildChainFrom(first, meBoardMode == 3 ? this : nullptr)))
        {
            mbShortChainHintShown = true;
            show = true;
        }
        else
        {
            mbShortChainHintShown = false;
        }
    }

    if (mode == 1)
        return show || mbMorpherChain;
    // Outside mode 1 a single piece is not enough, unless the chain is a morpher chain.
    return mbMorpherChain || (length >= 2 && show);
}

void Board::ShowNextCollectibleBubble()
{
    const engine::Vec2 position = convertToWorldSpace(mLastTouchLocation);
    const int id = GetChainCollectibleId(mvPuzzleChain);
    if (!ShouldShowNextCollectibleBubble(1))
        return;
    if (mpBoardScene == nullptr)
        return;
    if (mpBoardScene->IsNextCollectibleBubbleVisible())
        return;
    mpBoardScene->ShowNextCollectibleBubbleOfKind(1, id, nullptr, nullptr, position);
}

bool Board::CanBuildChainFrom(Puzzle* piece, Board* seaBoard)
{
    return HasLegalChainFrom(piece, seaBoard);
}
