/*
 * Answers questions about the board's pieces by scanning the grid column by column or by reading
 * the turn obstacle list, and holds a few small actions built on such scans. GetNeighbour and
 * GetNeighbourScore define the direction numbering and step costs that the pirate path search
 * depends on. The scans skip empty cells, which GetPuzzle reports as null. The remaining methods
 * resume a paused board, show a pirate tip after a move and build events for others to send.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "Rules/PuzzleMovesRestoredData.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Column and row offset for each direction number. Opposite directions are four apart: 3 is one
// column to the right, 7 one to the left. GetDirectionBetween returns numbers in this same order,
// so the two must change together.
constexpr int kDirectionOffsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

// A hook that has not been set counts as not played, so tips that depend on it stay hidden.
bool wasPlayed(TutorialType tutorial)
{
    const Board::TutorialManagerHooks& hooks = Board::GetHooks();
    return hooks.wasTutorialPlayed && hooks.wasTutorialPlayed(tutorial);
}

} // namespace

// Ids that are not on the board get no entry rather than a zero, so look them up with find, as
// CountPuzzlesOfId does.
std::map<int, int> Board::CountPuzzlesById() const
{
    std::map<int, int> counts;
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            if (const Puzzle* piece = GetPuzzle(column, row))
                ++counts[piece->GetPuzzleId()];
        }
    }
    return counts;
}

// One entry per occupied cell, duplicates included. Since empty cells leave no gap, an index in
// the result does not tell the cell.
std::vector<int> Board::GetPuzzleIds() const
{
    std::vector<int> ids;
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            if (const Puzzle* piece = GetPuzzle(column, row))
                ids.push_back(piece->GetPuzzleId());
        }
    }
    return ids;
}

// From column 2, row 3, direction 0 leads to column 1, row 4. An unknown direction or a null piece
// gives null, the same answer as an empty cell.
Puzzle* Board::GetNeighbour(const Puzzle* piece, int direction) const
{
    if (piece == nullptr || direction < 0 || direction > 7)
        return nullptr;
    const int column = piece->miColumn + kDirectionOffsets[direction][0];
    const int row = piece->miRow + kDirectionOffsets[direction][1];
    if (column >= GetColumnsCount() || row >= GetRowsCount())
        return nullptr;
    return GetPuzzle(column, row);
}

// A straight neighbour costs 10, a diagonal one 15, the piece's own cell 0. Distances are capped
// at 1, so pieces further apart also score 10 or 15; the value is meaningful for direct
// neighbours.
int Board::GetNeighbourScore(const Puzzle* a, const Puzzle* b)
{
    const int dc = std::min(std::abs(a->miColumn - b->miColumn), 1);
    const int dr = std::min(std::abs(a->miRow - b->miRow), 1);
    return 10 * std::max(dc, dr) + (dc == 1 && dr == 1 ? 5 : 0);
}

// Null pieces and pieces without a definition give false, which lets HasFinalCollectionPuzzles
// pass empty cells straight in.
bool Board::IsFinalCollectionPuzzle(const Puzzle* piece)
{
    return piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->IsSpecialTierOrPuzzle38();
}

// State and look are set separately: matching pieces get the free state together with the dimmed
// look, while the rest get the dimmed state.
void Board::HighlightFinalCollectionPuzzles()
{
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            if (IsFinalCollectionPuzzle(piece))
            {
                piece->SetSelectionState(Puzzle::kStateFree);
                piece->SetDimmedLook();
            }
            else
            {
                piece->SetSelectionState(Puzzle::kStateDimmed);
            }
        }
    }
}

bool Board::HasFinalCollectionPuzzles() const
{
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            if (IsFinalCollectionPuzzle(GetPuzzle(column, row)))
                return true;
        }
    }
    return false;
}

// Reads the obstacle list instead of the grid, so a piece missing from that list is not counted.
int Board::CountObstaclesOf251To253() const
{
    return static_cast<int>(std::count_if(mvTurnObstacles.begin(), mvTurnObstacles.end(), [](const Puzzle* piece) {
        return piece != nullptr && piece->GetPuzzleId() >= 251 && piece->GetPuzzleId() <= 253;
    }));
}

// Turn obstacles are counted from their own list, other kinds from a full grid scan. Without a
// config or definition the kind is unknown and the grid count is used.
int Board::CountPuzzlesOfId(int puzzleId) const
{
    if (puzzleId == 0)
        return 0;
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* definition = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (definition != nullptr && definition->IsTurnObstacle())
    {
        return static_cast<int>(std::count_if(mvTurnObstacles.begin(), mvTurnObstacles.end(), [puzzleId](const Puzzle* piece) {
            return piece != nullptr && piece->GetPuzzleId() == puzzleId;
        }));
    }
    const auto counts = CountPuzzlesById();
    const auto found = counts.find(puzzleId);
    return found != counts.end() ? found->second : 0;
}

// An entry whose value has run down to 0 counts as no cooldown, the same as a missing entry.
bool Board::IsPuzzleOnCooldown(int puzzleId) const
{
    const auto found = mmPuzzleCooldownMap.find(puzzleId);
    return found != mmPuzzleCooldownMap.end() && found->second != 0;
}

void Board::TintNextGroupPuzzles(int puzzleId)
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* definition = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (definition == nullptr)
        return;
    // Red goes in the lowest byte: red 255, green 128, blue 0 packs to 0x0080FF.
    const engine::Color3B& tint = definition->mTintColor;
    // The piece takes the colour packed blue-green-red.
    const int packed = tint.r | (tint.g << 8) | (tint.b << 16);
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece != nullptr && piece->GetPuzzleId() == PuzzleIds::kNextGroupWild)
                piece->SetTint(packed);
        }
    }
}

// -1 stands for a board without a map treasure, so callers must test for it before using the
// number as a chest.
int Board::GetChestType() const
{
    return mpMapTreasure != nullptr ? mpMapTreasure->miChestNumber : -1;
}

// Both pause flags are dropped before ChangeState so that the new state starts on an unpaused
// board. The pending state is cleared last because ChangeState needs its value, and this also
// overwrites whatever ChangeState may have stored there.
void Board::ResumeFromPause()
{
    if (mePendingState == -1)
    {
        engine::showMessageBox("No previous paused state to resume to!", "Board hola");
        return;
    }
    mbPaused = false;
    mbStateChangePending = false;
    ChangeState(mePendingState);
    mePendingState = kBoardStateNone;
}

// Shows a tip when pirates spawned during this move, but just for kinds whose tutorial was already
// played, so the tip does not come ahead of the tutorial.
void Board::ShowSpecialPuzzleTip()
{
    if (mmSpawnedThisMove.empty())
        return;
    auto countOf = [this](int puzzleId) {
        const auto found = mmSpawnedThisMove.find(puzzleId);
        return found != mmSpawnedThisMove.end() ? found->second : 0;
    };
    const int pirates = countOf(251);
    const int galleons = countOf(252);
    const int bosses = countOf(253);
    if (pirates + galleons + bosses == 0)
        return;
    bool show = false;
    // An unplayed pirate tutorial does not end the check but passes it on. With one 251 and one
    // 253 spawned and no 252, the boss tutorial then decides; with a 252 present, the galleon
    // branch decides for both.
    if (pirates > 0 && wasPlayed(kTutorialPirate))
        show = true;
    else if (galleons > 0)
        show = wasPlayed(kTutorialGalleon) || (bosses > 0 && wasPlayed(kTutorialPirateBoss));
    else if (bosses > 0)
        show = wasPlayed(kTutorialPirateBoss);
    Profile* profile = Profile::GetInstance();
    // In village 5 this is an extra condition: a tip allowed above is withdrawn until that
    // village's own tutorial was played.
    if (show && profile != nullptr && profile->CurrentVillage == 5)
        show = wasPlayed(kTutorialFifthVillagePirates);
    if (!show)
        return;
    const bool bossDefeated = profile != nullptr && profile->DefeatedPirateBoss;
    // Before the boss is defeated one of the dialogs 210 to 214 is picked at random; afterwards it
    // is 215. A dialog missing from the config means no tip.
    const int dialogId = bossDefeated ? 215 : 210 + std::rand() % 5;
    const Config* config = Config::GetInstance();
    DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(dialogId) : nullptr;
    if (dialog == nullptr)
        return;
    sendEvent(new MRWEventDisplayDialog("MRWEventDisplayDialog", kMRWEventDisplayingDialogNotification,
                                        new DisplayDialogData(dialog, -1, nullptr, nullptr)));
}

// Allocates the event and its data and returns a bare pointer without sending it, so the caller
// decides what happens to it.
MRWEvent* Board::MakePuzzlesFreeMoveDoneEvent(const std::map<int, int>& freeMoves, int boardMode, int value)
{
    return new MRWEventPuzzlesFreeMoveDone("Puzzles Free Move Done", kMRWEventPuzzlesFreeMoveDone,
                                           new PuzzleFreeMoveDoneData(freeMoves, boardMode, value));
}

// Built like the free move event, but carries the move and island move counts instead of a single
// value.
MRWEvent* Board::MakePuzzlesMovesRestoredEvent(const std::map<int, int>& freeMoves, int boardMode, int moves,
                                               int islandMoves)
{
    return new MRWEventPuzzlesMovesRestored("Puzzles Moves Restored", kMRWEventPuzzlesMovesRestored,
                                            new PuzzleMovesRestoredData(freeMoves, boardMode, moves, islandMoves));
}
