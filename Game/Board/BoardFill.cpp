/*
 * Puts pieces into the grid, lets them fall, and swaps or changes them once they are there, with
 * some grid searches at the end. PlacePuzzle is the shared step for a piece joining the board: it
 * sets position, cell numbers and lists but leaves writing the grid to others. Row 0 is the bottom
 * of a column, and a column reaches above the visible board, where new pieces start before they
 * fall. A cell owns one reference to its piece, which the factory's queue passes on and which
 * moves with the piece.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sort key for the turn order: id 264 comes first, then 251 to 253 as equals, then the other ids
// in rising order, with 247 behind those below 1000. Ids 247, 252, 264 and 248 end up as 264, 252,
// 248, 247.
int TurnObstacleKey(const Puzzle* piece)
{
    const int id = piece->GetPuzzleId();
    if (id == 264)
        return -1001;
    if (id >= 251 && id <= 253)
        return -1000;
    if (id == 247)
        return 1000;
    return id;
}

void StartLoopingSound(const PuzzleDefinition* kind)
{
    AudioManager* audio = AudioManager::GetInstance();
    const int sound = kind != nullptr ? kind->GetLoopingSoundId() : 0;
    // Pieces that share a sound share one loop, so it is started only when not already playing; id
    // 0 means no loop.
    if (audio != nullptr && sound != 0 && !audio->IsSoundPlaying(sound))
        audio->PlaySound(sound, true, 0.0f, 1.0f);
}

void PlaySound(int soundId)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(soundId, false, 0.0f, 1.0f);
}

} // namespace

void Board::StartFillBoard()
{
    const int rows = GetRowsCount();
    const int columns = GetColumnsCount();
    for (auto& column : mGrid)
        for (Puzzle*& piece : column)
            if (piece != nullptr)
            {
                // A filled cell owns a reference, given back here because assign below would only
                // drop the pointer.
                piece->release();
                piece = nullptr;
            }
    // Twice the visible height: 7 rows give 14 cells, the upper 7 being room for pieces still on
    // their way in.
    mGrid.assign(static_cast<std::size_t>(columns), std::vector<Puzzle*>(static_cast<std::size_t>(2 * rows), nullptr));

    std::map<int, int> counts;
    for (int column = 0; column < columns; ++column)
        counts[column] = rows;
    CreatePuzzlesForColumns(counts, 0, false);

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            Puzzle* newPuzzle = mpPuzzleFactory->PopSpawnedPuzzle(column);
            ENGINE_ASSERT(newPuzzle != nullptr);
            // The factory's reference passes to the cell.
            mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = newPuzzle;
            PlacePuzzle(newPuzzle, column, row);
            newPuzzle->SetNormalLook();
        }
}

void Board::ListByKind(Puzzle* p, const PuzzleDefinition* kind)
{
    if (kind != nullptr && kind->IsTurnObstacle())
    {
        if (std::find(mvTurnObstacles.begin(), mvTurnObstacles.end(), p) == mvTurnObstacles.end())
            mvTurnObstacles.push_back(p);
        // The sort is stable, so pieces with equal keys keep the order in which they were listed.
        std::stable_sort(mvTurnObstacles.begin(), mvTurnObstacles.end(),
                         [](const Puzzle* a, const Puzzle* b) { return TurnObstacleKey(a) < TurnObstacleKey(b); });
        StartLoopingSound(kind);
    }
    if (kind != nullptr && kind->IsPuzzleIdIn254To262())
    {
        mbHasMorphers = true;
        if (std::find(mvMorphers.begin(), mvMorphers.end(), p) == mvMorphers.end())
            mvMorphers.push_back(p);
        StartLoopingSound(kind);
    }
}

// Moves a piece between the lists when its kind changes. It leaves both first, so without a config
// or definition it ends up in neither. The sort key still comes from the piece's own current id,
// not from newPuzzleId.
void Board::RelistPuzzle(Puzzle* p, int newPuzzleId)
{
    const Config* config = Config::GetInstance();
    RemoveFromTurnObstacles(p);
    RemoveFromMorphers(p);
    ListByKind(p, config != nullptr ? config->GetPuzzleDefinition(newPuzzleId) : nullptr);
}

void Board::PlacePuzzle(Puzzle* p, int column, int row)
{
    PuzzleDefinition* kind = p->GetDefinition();
    const int id = p->GetPuzzleId();
    if (kind != nullptr && kind->IsMap())
        MapSpawned(p, kind);
    else if (kind != nullptr && kind->IsChest())
        ChestSpawned(p, kind);

    ++mmSpawnedThisMove[id];

    const Profile* profile = Profile::GetInstance();
    if (profile != nullptr && !profile->IsPuzzleUnlocked(id) && mpGameRuleset != nullptr &&
        mpGameRuleset->IsResearchEnabled())
        sendEvent(new MRWEventNewPuzzleAppearedOnBoard("Puzzle Selected", kMRWEventPuzzleSelected236,
                                                       new MRWEventData<Puzzle*>(p)));

    p->setPosition(GetCellPosition(column, row));
    p->miColumn = column;
    p->miRow = row;
    if (p->getParent() == nullptr)
        addChild(p);

    ListByKind(p, kind);
    if (id == PuzzleIds::kImmovable)
    {
        const Puzzle* inCell = GetPuzzle(column, row);
        // An immovable piece is listed as background only if the piece in the cell already links
        // to it, so the link must be set before this call.
        if (inCell != nullptr && inCell != p && inCell->mpLinkedPuzzle == p &&
            std::find(mvBackgroundPuzzles.begin(), mvBackgroundPuzzles.end(), p) == mvBackgroundPuzzles.end())
            mvBackgroundPuzzles.push_back(p);
    }

    if (id == PuzzleIds::kPresent)
        PlaySound(110);
    else if (p->mbResultOfLongChain && kind != nullptr && kind->IsInLineOfPuzzle23())
        PlaySound(29);

    if (id == PuzzleIds::kNextGroupWild && miPrevNextPuzzleGroup != -1)
    {
        const Config* config = Config::GetInstance();
        // The tint packs red in the low byte, then green, then blue: 255, 128, 0 becomes 255 + 128
        // * 256 = 33023.
        if (const PuzzleDefinition* active = config != nullptr ? config->GetActivePuzzleOfGroup(miPrevNextPuzzleGroup) : nullptr)
            p->SetTint(active->mTintColor.r | (active->mTintColor.g << 8) | (active->mTintColor.b << 16));
    }
}

// Moves a piece down through the empty cells right below it and returns how many rows it fell; the
// position on screen is not touched. From row 5, with rows 4 and 3 empty and row 2 filled, it goes
// to row 3 and returns 2. When the result is 0 no cell is written, so a piece from the queue needs
// a gap below it.
int Board::DropIntoGap(Puzzle* piece)
{
    const int column = piece->miColumn;
    const int row = piece->miRow;
    if (row <= 0)
        return 0;
    std::vector<Puzzle*>& cells = mGrid[static_cast<std::size_t>(column)];
    // Room above the board for the pieces still coming in.
    cells.resize(std::max(cells.size(), static_cast<std::size_t>(std::max(2 * GetRowsCount(), row + 1))), nullptr);
    int drop = 0;
    while (row - drop - 1 >= 0 && cells[static_cast<std::size_t>(row - drop - 1)] == nullptr)
        ++drop;
    if (drop == 0)
        return 0;

    // A piece taken from the queue is not in a cell yet: it brings its own reference.
    if (static_cast<std::size_t>(row) < cells.size() && cells[static_cast<std::size_t>(row)] == piece)
        cells[static_cast<std::size_t>(row)] = nullptr;
    const int target = row - drop;
    cells[static_cast<std::size_t>(target)] = piece;
    piece->miRow = target;
    return drop;
}

float Board::FallIntoGaps(float seconds)
{
    // Cleared first, so that the value read at the end tells about this pass only.
    mbPieceMoved = false;
    bool spawned = false;
    const int rows = GetRowsCount();
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        int empty = 0;
        for (int row = 0; row < rows; ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (row == rows - 1 && piece == nullptr)
            {
                // The top cell is empty as well, hence the one added: with 2 gaps below it, 3
                // pieces are asked for. A column whose top cell is filled asks for none in this
                // pass.
                SpawnPuzzlesAtTopOfColumn(empty + 1, column);
                spawned = true;
            }
            else if (piece != nullptr)
            {
                SpawnNewPuzzle(piece, seconds);
            }
            else
            {
                ++empty;
            }
        }
    }
    return mbPieceMoved || spawned ? seconds : 0.0f;
}

void Board::SpawnPuzzlesAtTopOfColumn(int count, int column)
{
    const std::size_t have = mpPuzzleFactory->mdSpawnedPuzzles.size();
    if (static_cast<std::size_t>(std::max(count, 0)) > have)
    {
        engine::log("need :%i have: %lu", count, static_cast<unsigned long>(have));
        ENGINE_ASSERT(0 && "asking for more puzzles than have been spawned");
    }
    for (int i = 0; i < count; ++i)
    {
        // The reference passes on to the falling piece's cell.
        Puzzle* piece = mpPuzzleFactory->PopSpawnedPuzzle(column);
        // Pieces are stacked above the board, lowest first: with 7 rows and 3 pieces they start in
        // rows 7, 8 and 9.
        PlacePuzzle(piece, column, GetRowsCount() + i);
        SpawnNewPuzzle(piece, 0.45f);
        if (mbFinalCollection)
        {
            // A piece arriving during the final collection has to take on its look at once: free
            // if it can be collected, dimmed if not.
            const bool collectable = IsFinalCollectionPuzzle(piece);
            piece->SetSelectionState(collectable ? Puzzle::kStateFree : Puzzle::kStateDimmed);
            if (collectable)
                piece->SetNormalLook();
            else
                piece->SetDimmedLook();
        }
    }
}

// Exchanges two pieces in the grid at once and lets the screen catch up over 0.6 seconds. Both
// must be in the grid, as their column and row serve directly as indices. Returns 0.61, slightly
// longer than the slide.
float Board::SwapPuzzles(Puzzle* a, Puzzle* b)
{
    auto& cellA = mGrid[static_cast<std::size_t>(a->miColumn)][static_cast<std::size_t>(a->miRow)];
    auto& cellB = mGrid[static_cast<std::size_t>(b->miColumn)][static_cast<std::size_t>(b->miRow)];
    // Only the pointers change places, so both cells still own one reference and nothing is
    // retained or released.
    std::swap(cellA, cellB);
    std::swap(a->miColumn, b->miColumn);
    std::swap(a->miRow, b->miRow);
    // The stones stay in their cells: each lies under the piece that comes onto it.
    std::swap(a->mpLinkedPuzzle, b->mpLinkedPuzzle);
    // A running obstacle move would set the position at the same time as the swap's own move.
    a->stopActionByTag(kTagObstacleMove);
    b->stopActionByTag(kTagObstacleMove);
    a->setLocalZOrder(65);
    b->setLocalZOrder(64);
    for (Puzzle* piece : {a, b})
    {
        engine::Action* move = engine::Sequence::create(
            engine::EaseSineOut::create(engine::MoveTo::create(0.6f, GetCellPosition(piece->miColumn, piece->miRow))),
            engine::CallFunc::create([piece]() { piece->SetNormalLook(); }), nullptr);
        move->setTag(kTagSwap);
        piece->runAction(move);
    }
    return 0.61f;
}

void Board::ChangePuzzlesOfId(PUZZLE_ID fromId, PUZZLE_ID toId)
{
    bool changed = false;
    // GetPuzzlesOfId returns a separate list, so changing ids in the loop does not disturb the
    // walk.
    for (Puzzle* piece : GetPuzzlesOfId(fromId))
    {
        piece->ChangeType(toId);
        changed = true;
    }
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    // A kind joins the discovered set only if a piece really changed, research is enabled and the
    // profile still has the kind locked.
    if (changed && mpGameRuleset != nullptr && mpGameRuleset->IsResearchEnabled() && profile != nullptr &&
        !profile->IsPuzzleUnlocked(toId) && config != nullptr)
        if (PuzzleDefinition* discovered = config->GetPuzzleDefinition(toId))
            msDiscoveredPuzzles.insert(discovered);
    if (miPrevNextPuzzleGroup != -1 && config != nullptr)
        if (const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(miPrevNextPuzzleGroup))
            TintNextGroupPuzzles(active->miID);
    // Reached even when no piece matched, so the board moves on in either case.
    ChangeState(kBoardStateDiscoveringNewPuzzles);
}

void Board::ReplacePuzzlesOfGroup(int family, int sourceList)
{
    const Config* config = Config::GetInstance();
    // Without a config the list is empty and no piece changes, yet the board still goes on to wait
    // for input.
    const std::vector<PuzzleDefinition*> list =
        config != nullptr ? config->GetPuzzleDefinitionsOfClass(sourceList) : std::vector<PuzzleDefinition*>();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            if (kind == nullptr || kind->miClass != family)
                continue;
            const int category = kind->miClass;
            for (const PuzzleDefinition* replacement : list)
                if (replacement->miClass == category)
                    piece->ChangeType(replacement->miID);
        }
    if (miPrevNextPuzzleGroup != -1 && config != nullptr)
        if (const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(miPrevNextPuzzleGroup))
            TintNextGroupPuzzles(active->miID);
    ChangeState(kBoardStateWaitingForInput);
}

// Queries.

std::vector<Puzzle*> Board::GetPuzzlesOfId(PUZZLE_ID puzzleId) const
{
    // Only the visible rows are searched, column by column from the bottom; pieces above the board
    // and linked pieces are left out.
    std::vector<Puzzle*> pieces;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row); piece != nullptr && piece->GetPuzzleId() == puzzleId)
                pieces.push_back(piece);
    return pieces;
}

bool Board::HasPuzzleOfId(PUZZLE_ID puzzleId) const
{
    return CountPuzzlesOfId(puzzleId) > 0;
}

// The family is compared with miClass, whereas GetPuzzlesOfGroup compares miGroupId, so the two
// kinds of number must not be mixed up.
bool Board::HasPuzzleOfFamily(int family) const
{
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            const Puzzle* piece = GetPuzzle(column, row);
            if (piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->miClass == family)
                return true;
        }
    return false;
}

std::vector<Puzzle*> Board::GetPuzzlesOfGroup(int group, bool withBackground) const
{
    std::vector<Puzzle*> pieces;
    auto ofGroup = [group](const Puzzle* piece) {
        return piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->miGroupId == group;
    };
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (ofGroup(piece))
                pieces.push_back(piece);
            // A linked piece is judged by its own group, so it can be listed even when the piece
            // lying over it belongs to another.
            Puzzle* background = piece != nullptr ? piece->mpLinkedPuzzle : nullptr;
            if (withBackground && ofGroup(background) &&
                std::find(pieces.begin(), pieces.end(), background) == pieces.end())
                pieces.push_back(background);
        }
    return pieces;
}

// A diagonal step counts as one: from column 2, row 1 to column 5, row 3 the differences are 3 and
// 2, so the result is 3. Wrapping round the board's edge is not considered.
int Board::GetCellDistance(const Puzzle* a, const Puzzle* b)
{
    return std::max(std::abs(a->miColumn - b->miColumn), std::abs(a->miRow - b->miRow));
}
