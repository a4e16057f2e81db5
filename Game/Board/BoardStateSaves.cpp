/*
 * Turns snapshots back into a live board, for a resume, for the kept board of a later visit and
 * for an undo, and marks the records that are spent. The current snapshot feeds the first two, the
 * previous one the undo, and mbCleared on either means there is nothing to restore. The three
 * restores check their snapshot before they touch the grid, then bring back ship and cells, and
 * set the factory once the map and chest flags are known. What belongs to the scene or the village
 * goes through a shared table of hooks, each called only when it is set.
 */
#include "Board/Board.h"

#include "Board/BoardSave.h"
#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/BaseEntity.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MoveSaveHold.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <cmath>

namespace {

constexpr int kUndoToolId = 1039;
constexpr int kTopBarCurrencies = 97;

bool IsMorpherId(int puzzleId)
{
    // Both ends belong to the range: 254 and 262 are morphers, 253 and 263 are not.
    return puzzleId >= 254 && puzzleId <= 262;
}

// A restored obstacle or morpher brings its kind's loop back, once for all pieces of the kind.
void StartLoopingSound(const PuzzleDefinition* definition)
{
    // Zero stands for no sound, and a missing definition is treated the same way.
    const int sound = definition != nullptr ? definition->GetLoopingSoundId() : 0;
    AudioManager* audio = AudioManager::GetInstance();
    if (sound != 0 && audio != nullptr && !audio->IsSoundPlaying(sound))
        audio->PlaySound(sound, true, 0.0f, 1.0f);
}

// The pieces of the wild next-level kind take the colour of the group's active piece.
void ApplyNextPuzzleGroup(Board& board)
{
    // -1 is the default of the saved field as well, so a snapshot that noted no group tints
    // nothing.
    if (board.miPrevNextPuzzleGroup == -1)
        return;
    const Config* config = Config::GetInstance();
    if (const PuzzleDefinition* active = config != nullptr ? config->GetActivePuzzleOfGroup(board.miPrevNextPuzzleGroup) : nullptr)
        board.TintNextGroupPuzzles(active->miID);
}

} // namespace

Board::StateSaveHooks& Board::GetStateSaveHooks()
{
    // Built on the first call and shared by all boards, so a hook set once serves each of them.
    static StateSaveHooks hooks;
    return hooks;
}

bool Board::IsRoyalQuestActive() const
{
    // Without a challenge manager no quest counts as active. The kept-board lookups pass this
    // answer on as their use-cache flag.
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    return challenges != nullptr && challenges->GetActiveRoyalQuestDefinition() != nullptr;
}

// A board without a scene or a village answers kNoVillageId, so the kept-board calls still have an
// id to pass.
int Board::GetVillageId() const
{
    VillageDefinition* village = mpBoardScene != nullptr ? mpBoardScene->GetVillageDefinition() : nullptr;
    return village != nullptr ? village->GetId() : BoardSave::kNoVillageId;
}

// Tests the current snapshot when none is passed. It only reads, so the restores can call it
// before they tear anything down.
bool Board::HasValidStateSave(BoardSave* save) const
{
    const BoardSave* snapshot = save != nullptr ? save : mpCurrentMoveSave;
    if (snapshot == nullptr || snapshot->mbCleared)
        return false;
    // The count must match exactly, because RestoreCell works out the cell from the index alone: 6
    // columns of 5 rows take 30 records and no other number.
    if (snapshot->mvPuzzles.size() != static_cast<std::size_t>(GetColumnsCount() * GetRowsCount()))
        return false;
    // The restores use Config without testing it again. They can, because a snapshot with any cell
    // besides the ship passes only when Config exists and knows the cell's id.
    const Config* config = Config::GetInstance();
    int ships = 0;
    for (const PuzzleSave& cell : snapshot->mvPuzzles)
    {
        if (cell.puzzleId == PuzzleIds::kShip)
            ++ships;
        else if (config == nullptr || config->GetPuzzleDefinition(cell.puzzleId) == nullptr)
            return false;
    }
    // The ship is restored into the cell its record names: that cell must lie on the grid and be
    // the ship's own, or the restore writes outside the grid or leaves a cell without a piece.
    if (meBoardMode == 3)
    {
        const ShipSave& ship = snapshot->mShip;
        if (ship.column < 0 || ship.column >= GetColumnsCount() || ship.row < 0 || ship.row >= GetRowsCount())
            return false;
        // Records run column by column: with 6 rows, column 2 and row 3 give 2 * 6 + 3 = 15.
        const auto index = static_cast<std::size_t>(ship.column * GetRowsCount() + ship.row);
        if (ships != 1 || snapshot->mvPuzzles[index].puzzleId != PuzzleIds::kShip)
            return false;
    }
    for (const BackgroundPuzzleSave& piece : snapshot->mvBackgroundPuzzles)
    {
        if (config == nullptr || config->GetPuzzleDefinition(piece.puzzleID) == nullptr)
            return false;
    }
    return true;
}

bool Board::HasKeptBoard() const
{
    return BoardSave::DoesKeptBoardExist(meBoardMode, GetVillageId(), IsRoyalQuestActive());
}

void Board::KeepBoardForNextYear()
{
    // What is kept is the current snapshot as it stands, not a new reading of the grid; without a
    // snapshot nothing is written.
    if (mpCurrentMoveSave != nullptr)
        mpCurrentMoveSave->SaveKeptBoard(meBoardMode, GetVillageId());
}

void Board::DiscardKeptBoard()
{
    BoardSave::RemoveKeptBoard(meBoardMode, GetVillageId(), IsRoyalQuestActive());
}

void Board::ClearStateSaves()
{
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    // The transaction stays open over both writes and the end of the move's hold; no path leaves
    // in between, so start and finish pair up.
    container->startSaveTransaction();
    for (BoardSave* snapshot : {mpCurrentMoveSave, mpPreviousMoveSave})
    {
        if (snapshot == nullptr)
            continue;
        // The record is not removed but written back with its mark set, which the restores treat
        // as having no snapshot.
        snapshot->mbCleared = true;
        snapshot->Save();
    }
    // No snapshot is left to replay the move from: what it brought goes with them.
    EndMoveSaves();
    container->finishSaveTransaction();
}

void Board::BeginMoveSaves()
{
    // Only a move the next start can replay from its snapshot is kept off the disk.
    if (mpCurrentMoveSave == nullptr || mpCurrentMoveSave->mbCleared)
        return;
    mbMoveHoldsSaves = true;
    MoveSaveHold::Begin();
}

// Closes the hold only if this board opened one, so it may be called at any time and a second call
// does nothing.
void Board::EndMoveSaves()
{
    if (!mbMoveHoldsSaves)
        return;
    // Dropped before the hold ends, so a call that came back here from End would find nothing left
    // to close.
    mbMoveHoldsSaves = false;
    MoveSaveHold::End(true);
}

// Undo reaches back one step: StepBack marks the previous snapshot cleared when it is done, and
// this stays false until that mark is lifted.
bool Board::CanStepBack() const
{
    return mpPreviousMoveSave != nullptr && !mpPreviousMoveSave->mbCleared;
}

// Also moves the board to waiting for input. The restores set the mode on the factory directly
// instead, through ApplyFactoryState.
void Board::SetSpawningMode(int mode, int type, bool showIndicator)
{
    if (mpPuzzleFactory != nullptr)
        mpPuzzleFactory->SetSpawningMode(mode, type);
    // The indicator belongs to mode 1: in another mode the hook gets false, whatever showIndicator
    // says.
    if (const auto& show = GetStateSaveHooks().showSpawnIndicator)
        show(mode == 1 && showIndicator, type);
    ChangeState(kBoardStateWaitingForInput);
}

// Mind which id goes where: the chest definition ends up in mpMapTreasure and the treasure
// definition in mpChestTreasure. Without Config all three pointers become null.
void Board::SetTreasureDefinitions(int chestId, int treasureId, int collectionId)
{
    const Config* config = Config::GetInstance();
    mpMapTreasure = config != nullptr ? config->GetChestDefinition(chestId) : nullptr;
    mpChestTreasure = config != nullptr ? config->GetTreasureDefinition(treasureId) : nullptr;
    mpChestCollection = config != nullptr ? config->GetCollectionDefinition(collectionId) : nullptr;
}

// The cell is read from the piece, so miColumn and miRow must be set before the call. The order of
// -1 puts it behind the grid's pieces, which are added with the default.
void Board::AddBackgroundPuzzle(Puzzle* piece)
{
    piece->setPosition(GetCellPosition(piece->miColumn, piece->miRow));
    addChild(piece, -1);
}

// Brings one cell back from its record. With `reuse` null it creates a piece and stores it in the
// grid; otherwise it changes the given piece where it stands. It also appends to the turn obstacle
// and morpher lists and sets the chest and map pointers, so callers must clear those first or
// pieces would be listed twice.
void Board::RestoreCell(const PuzzleSave& cell, int index, Puzzle* reuse, bool showNormal, bool withGroupFlag,
                        int typeOverride)
{
    const int rows = GetRowsCount();
    // With 5 rows, index 13 is column 2, row 3.
    const int column = index / rows;
    const int row = index % rows;
    // The ship's cell is skipped because RestoreShip or UndoShip has run before the cells are
    // walked.
    if (cell.puzzleId == PuzzleIds::kShip || column >= GetColumnsCount())
        return;
    // Zero means no override, and the saved kind is used.
    const int typeId = typeOverride != 0 ? typeOverride : cell.puzzleId;
    Puzzle* piece = reuse;
    if (piece == nullptr)
    {
        piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(typeId));
        if (piece == nullptr)
            return;
        piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        piece->setPosition(GetCellPosition(column, row));
        piece->miColumn = column;
        piece->miRow = row;
        addChild(piece);
        // This reference is the grid's own, apart from the parent's; ResetGrid gives it back with
        // release.
        piece->retain();
        mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
    }
    // The kind is set before the saved state, so the record has the last word over anything the
    // change of kind sets.
    piece->ChangeType(typeId);
    piece->SetObstacleActive(cell.isObstacleActive);
    // A resume leaves this flag alone; the next-year restore and the undo take it from the record.
    if (withGroupFlag)
        piece->mbObstacleGroup = cell.isObstacleGroup;
    piece->mbPoisoned = cell.isPoisoned;
    piece->mbAlreadyTicked = cell.isAlreadyTicked;
    piece->mbAlreadyFired = cell.isAlreadyFired;
    piece->mbWasActivatedThisTurn = cell.wasActivatedThisTurn;
    piece->mbResultOfLongChain = cell.isResultOfLongChain;
    piece->mbLastPuzzle = cell.isLastPuzzle;
    piece->SetObstacleCounter(cell.obstacleCounter);
    piece->SetPower(cell.power);
    if (showNormal)
        piece->SetNormalLook();

    // Read after ChangeType, so an overridden cell is sorted by the kind it has now and not by its
    // saved id.
    PuzzleDefinition* definition = piece->GetDefinition();
    if (definition != nullptr && definition->IsChest())
    {
        // There is room for one chest and one map: if several cells hold one, the last cell walked
        // stays.
        mpChestPuzzle = piece;
        mpChestPuzzleDefinition = definition;
    }
    else if (definition != nullptr && definition->IsMap())
    {
        mpMapPuzzle = piece;
        mpMapPuzzleDefinition = definition;
    }
    if (definition != nullptr && definition->IsTurnObstacle())
    {
        mvTurnObstacles.push_back(piece);
        StartLoopingSound(definition);
    }
    // Tested apart from the obstacle check, so a piece that is both joins both lists.
    if (IsMorpherId(piece->GetPuzzleId()))
    {
        mvMorphers.push_back(piece);
        mbHasMorphers = true;
        StartLoopingSound(definition);
    }
}

// Empties the board for a full rebuild. StepBack does not use it, since it changes the existing
// pieces in place.
void Board::ResetGrid()
{
    for (auto& column : mGrid)
    {
        for (Puzzle*& piece : column)
        {
            // Half of the slots can be empty, since the saved cells fill only the lower row
            // numbers of each column.
            if (piece == nullptr)
                continue;
            // The parent lets go first, then the grid's own reference is released; `piece` refers
            // to the slot, so the null lands in the grid.
            piece->removeFromParent();
            piece->release();
            piece = nullptr;
        }
    }
    // Each column gets twice as many slots as rows: with 6 rows there are 12, and the saved cells
    // use 0 to 5.
    mGrid.assign(static_cast<std::size_t>(GetColumnsCount()),
                 std::vector<Puzzle*>(static_cast<std::size_t>(2 * GetRowsCount()), nullptr));
    // These pieces got no extra retain when they were restored, so taking them off the parent
    // needs no matching release.
    for (Puzzle* background : mvBackgroundPuzzles)
        background->removeFromParent();
    mvBackgroundPuzzles.clear();
    mvTurnObstacles.clear();
    mvMorphers.clear();
    mpMapPuzzle = nullptr;
    mpChestPuzzle = nullptr;
    mpMapPuzzleDefinition = nullptr;
    mpChestPuzzleDefinition = nullptr;
}

// Creates a new piece for each record. With `registered` the piece also joins mvBackgroundPuzzles
// and is linked to the grid piece in its cell, so the grid must be filled before this runs.
void Board::RestoreBackgroundPuzzles(const BoardSave& save, bool registered, bool updateObstacleState)
{
    const Config* config = Config::GetInstance();
    for (const BackgroundPuzzleSave& record : save.mvBackgroundPuzzles)
    {
        Puzzle* piece = Puzzle::create(config->GetPuzzleDefinition(record.puzzleID));
        if (piece == nullptr)
            continue;
        piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        piece->miColumn = record.column;
        piece->miRow = record.row;
        if (updateObstacleState)
            piece->ResetObstacleState();
        AddBackgroundPuzzle(piece);
        if (!registered)
            continue;
        mvBackgroundPuzzles.push_back(piece);
        // Linked to the piece above and listed by its kind, as the placement leaves a stone.
        Puzzle* front = GetPuzzle(record.column, record.row);
        // An existing link is kept, so of two records for one cell the first gets it. StepBack
        // nulls the old links beforehand, or they would block the new ones.
        if (front != nullptr && front != piece && front->mpLinkedPuzzle == nullptr)
            front->mpLinkedPuzzle = piece;
        ListByKind(piece, piece->GetDefinition());
    }
}

// The saved values are ids, turned into definitions by mGetMorpherDefinition. Ids it does not know
// are dropped, and without the getter the result is empty; the old map is replaced, not merged.
void Board::RestoreMorphers(const std::map<int, int>& saved)
{
    std::map<int, MorpherDefinition> restored;
    for (const auto& entry : saved)
    {
        MorpherDefinition definition;
        if (mGetMorpherDefinition && mGetMorpherDefinition(entry.second, definition))
            restored[entry.first] = definition;
    }
    mmMorphers = std::move(restored);
}

void Board::RebuildPresents(const BoardSave& save)
{
    // Keyed by the kind each present unlocks, as the collection reads them.
    mmPuzzlesToUnlock.clear();
    // Looks pieces up in the grid, so the cells must be back first. A cell without a piece is
    // skipped, and of two presents with the same id the later one stays.
    for (const PresentSave& present : save.mvPresents)
        if (Puzzle* piece = GetPuzzle(present.column, present.row))
            mmPuzzlesToUnlock[present.puzzleId] = piece;
}

void Board::RebuildPresentsAndMorphers(const BoardSave& presents, const BoardSave& morphers)
{
    if (mFindGasGroups)
        mFindGasGroups();
    RebuildPresents(presents);
    SetTreasureDefinitions(presents.mTreasure.chestDefinitionId, presents.mTreasure.treasureDefinitionId,
                           presents.mTreasure.collectionDefinitionId);
    mbMapPresent = presents.mTreasure.isMapPresent;
    mbChestPresent = presents.mTreasure.isChestPresent;
    RestoreMorphers(morphers.mmMorphers);
    mbHasMorphers = presents.mbMorphersPresent;
    mbBonusIslandJustSpawned = presents.mbBonusIslandJustSpawned;
    // Just spawned wins over spawned: if both were saved as true, only the first comes back true.
    mbBonusIslandSpawned = presents.mbBonusIslandJustSpawned ? false : presents.mbBonusIslandSpawned;
}

// Call it after mbMapPresent and mbChestPresent are restored, since they decide below whether the
// factory may produce maps.
void Board::ApplyFactoryState(const BoardSave& save, bool withSpawningMode)
{
    if (mpPuzzleFactory == nullptr)
        return;
    // The queue holds a reference to each piece, so clearing it without the release would leak
    // them.
    for (Puzzle* queued : mpPuzzleFactory->mdSpawnedPuzzles)
        queued->release();
    mpPuzzleFactory->mdSpawnedPuzzles.clear();
    // The next-year restore passes false, so the saved spawning mode does not carry over into the
    // new year.
    if (withSpawningMode)
        mpPuzzleFactory->SetSpawningMode(save.meSpawningMode, save.meSpawningType);
    if (save.meQueuedChest != 0)
        mpPuzzleFactory->AddPuzzleToPool(save.meQueuedChest, false);
    mpPuzzleFactory->SetMapEnabled(!mbMapPresent && !mbChestPresent, false);
    // Comes last, once the mode, the pool and the map switch have their final values.
    mpPuzzleFactory->NormalizeProbabilities();
}

void Board::StartAfterRestore()
{
    mbRestoredFromSave = true;
    // Snapshots stay off until the board first waits for input, so the steps in between are not
    // recorded.
    mbSnapshotsEnabled = false;
    // Only this call's own state is touched after the reset below.
    mOnWaitingForInput = [board = this] {
        board->mbSnapshotsEnabled = true;
        // This destroys the running function object together with its captured `board`, so it has
        // to be the last statement.
        board->mOnWaitingForInput = nullptr;
    };
}

// Replays purchases on top of restored balances. It must follow SetGold, SetRunes and SetToolMap,
// which would overwrite what the offers bring.
void Board::GrantInApps(std::vector<std::int32_t>& offers, bool empty)
{
    const Config* config = Config::GetInstance();
    Profile* profile = Profile::GetInstance();
    for (const std::int32_t offerId : offers)
    {
        InAppDefinition* offer = config != nullptr ? config->GetInAppDefinition(offerId) : nullptr;
        if (offer == nullptr)
        {
            engine::log("Board::GrantInApps: unknown offer %d skipped", offerId);
            continue;
        }
        // Replayed: no message, no event, so the board does not record it a second time.
        if (profile != nullptr)
            profile->HandleInAppTransaction(true, false, true, offer, "");
    }
    // A resume keeps the list, so the same snapshot can be resumed again with its offers; an undo
    // empties it, so nothing is granted twice.
    if (empty)
        offers.clear();
}

void Board::RecordPurchase(int offerId)
{
    // The snapshot replays the offer on a resume or an undo, as it would once the confirmation
    // closed; written with the profile that holds the purchase.
    if (mpCurrentMoveSave == nullptr)
        return;
    mpCurrentMoveSave->AddInAppDefinition(offerId);
    mpCurrentMoveSave->Save();
    mvPurchasesRecorded.push_back(offerId);
}

// Rebuilds the whole board from `save`, or from the current snapshot when it is null. The check
// stands before ResetGrid, so a snapshot that does not fit leaves the running board as it was.
void Board::RestoreFromStateSave(BoardSave* save)
{
    BoardSave* snapshot = save != nullptr ? save : mpCurrentMoveSave;
    if (snapshot == nullptr || snapshot->mbCleared)
        return;
    if (!HasValidStateSave(snapshot))
    {
        engine::log("Board::RestoreFromStateSave: the snapshot does not fit this board");
        return;
    }
    ResetGrid();
    const StateSaveHooks& hooks = GetStateSaveHooks();
    if (hooks.restoreTimeBar)
        hooks.restoreTimeBar(*snapshot);
    RestoreShip(snapshot);

    for (std::size_t i = 0; i < snapshot->mvPuzzles.size(); ++i)
        RestoreCell(snapshot->mvPuzzles[i], static_cast<int>(i), nullptr, true, false, 0);
    // After the cells, because each background piece looks for the grid piece it lies behind.
    RestoreBackgroundPuzzles(*snapshot, true, true);
    if (mFindGasGroups)
        mFindGasGroups();
    RebuildPresents(*snapshot);

    if (Profile* profile = Profile::GetInstance())
    {
        profile->SetGold(snapshot->miGold);
        profile->SetRunes(snapshot->miRunes);
        profile->SetToolMap(snapshot->mmToolsQuantities);
    }
    if (hooks.restoreSceneCounters)
        hooks.restoreSceneCounters(*snapshot);
    if (hooks.restoreVillageStock)
        hooks.restoreVillageStock(*snapshot);
    GrantInApps(snapshot->mvInAppDefinitions, false);

    mmFreeMovesDone = snapshot->mmFreeMovesDone;
    mmPuzzlesFreeMoves = snapshot->mmPuzzlesFreeMoves;
    SetTreasureDefinitions(snapshot->mTreasure.chestDefinitionId, snapshot->mTreasure.treasureDefinitionId,
                           snapshot->mTreasure.collectionDefinitionId);
    mbMapPresent = snapshot->mTreasure.isMapPresent;
    mbChestPresent = snapshot->mTreasure.isChestPresent;
    // The morphers come from the current snapshot even when another one was passed in.
    if (mpCurrentMoveSave != nullptr)
        RestoreMorphers(mpCurrentMoveSave->mmMorphers);
    mbHasMorphers = snapshot->mbMorphersPresent;
    mbBonusIslandJustSpawned = snapshot->mbBonusIslandJustSpawned;
    mbBonusIslandSpawned = snapshot->mbBonusIslandJustSpawned ? false : snapshot->mbBonusIslandSpawned;

    if (hooks.refreshTopBar)
        hooks.refreshTopBar(kTopBarCurrencies, false);
    if (hooks.showSpawnIndicator)
        hooks.showSpawnIndicator(snapshot->meSpawningMode == 1, snapshot->meSpawningType);
    ApplyFactoryState(*snapshot, true);
    mmPuzzleCooldownMap = snapshot->mmPuzzleCooldownMap;
    // Must be copied before the tint, which reads the group from the board.
    miPrevNextPuzzleGroup = snapshot->miPrevNextPuzzleGroup;
    ApplyNextPuzzleGroup(*this);
    StartAfterRestore();
}

// Carries only the board over: gold, runes, tools and free moves are not set from the kept record.
void Board::RestoreForNextYear()
{
    if (mpCurrentMoveSave == nullptr)
        return;
    mpCurrentMoveSave->LoadKeptBoard(meBoardMode, GetVillageId());
    if (mpCurrentMoveSave->mbCleared)
        return;
    if (!HasValidStateSave(mpCurrentMoveSave))
    {
        engine::log("Board::RestoreForNextYear: the kept board does not fit this board");
        // Marked as spent, so a later resume does not try the same record again.
        mpCurrentMoveSave->mbCleared = true;
        return;
    }
    BoardSave& kept = *mpCurrentMoveSave;
    ResetGrid();
    RestoreShip(&kept);

    // This year's kind of each group, the lowest id first.
    std::map<int, int> activeKindOfGroup;
    if (mpGameRuleset != nullptr)
    {
        for (const auto& [puzzleId, definition] : mpGameRuleset->GetPuzzleDefinitionsForMode(meBoardMode))
        {
            // emplace does not overwrite: if group 4 offers kinds 21 and 35 in that order, 21
            // stays.
            if (definition != nullptr && puzzleId != 0)
                activeKindOfGroup.emplace(definition->miGroupId, puzzleId);
        }
    }
    const Config* config = Config::GetInstance();
    for (std::size_t i = 0; i < kept.mvPuzzles.size(); ++i)
    {
        const PuzzleSave& cell = kept.mvPuzzles[i];
        // A cell saved as 35 of group 4 comes back as 21 in the example above. A group with no
        // kind in this mode leaves the override at 0, so the cell keeps its saved id.
        int typeOverride = 0;
        if (const PuzzleDefinition* stored = config->GetPuzzleDefinition(cell.puzzleId))
        {
            const auto active = activeKindOfGroup.find(stored->miGroupId);
            if (active != activeKindOfGroup.end())
                typeOverride = active->second;
        }
        RestoreCell(cell, static_cast<int>(i), nullptr, true, true, typeOverride);
    }

    ApplyNextPuzzleGroup(*this);
    mvBackgroundPuzzles.clear();
    // Registered like the other restores, so the first snapshot of the year keeps them.
    RestoreBackgroundPuzzles(kept, true, false);
    RebuildPresentsAndMorphers(kept, kept);
    ApplyFactoryState(kept, false);

    // Taken before StartAfterRestore, which switches snapshots off until the first wait.
    TakeSnapshot();
    // With the previous snapshot cleared, an undo cannot reach back past the start of the year.
    if (mpPreviousMoveSave != nullptr)
        mpPreviousMoveSave->mbCleared = true;
    StartAfterRestore();
}

// Takes back one move from the previous snapshot. The current snapshot supplies what must outlast
// the undo: the count of the undo tool, the morphers and the offers bought since.
void Board::StepBack()
{
    if (!CanStepBack() || mpCurrentMoveSave == nullptr)
        return;
    BoardSave& previous = *mpPreviousMoveSave;
    if (!HasValidStateSave(&previous))
    {
        engine::log("Board::StepBack: the previous snapshot does not fit this board");
        return;
    }

    int coinCost = 0;
    int runeCost = 0;
    const Config* config = Config::GetInstance();
    // Setting the old balances would wipe out the payment for a bought undo, so its cost is worked
    // out here and subtracted from them below.
    if (mbUndoToolBought)
    {
        const EntityDefinition* undo = config != nullptr ? config->GetToolDefinition(kUndoToolId) : nullptr;
        ENGINE_ASSERT(undo != nullptr && "Couldn't acquire undo tool EntityDefinition");
        // Despite its name the ratio sets a charge, rounded up: a price of 15 at 0.5 gives 7.5 and
        // costs 8. Currency 1 takes it from the gold, 2 from the runes, and any other costs
        // nothing.
        const int cost = static_cast<int>(std::ceil(static_cast<float>(undo->GetPrice()) * config->mfToolRefundRatio));
        if (undo->miPriceCurrency == 1)
            coinCost = cost;
        else if (undo->miPriceCurrency == 2)
            runeCost = cost;
    }

    UndoShip(&previous);
    // ResetGrid does not run here, so the lists and pointers that RestoreCell fills are cleared by
    // hand first.
    mvTurnObstacles.clear();
    if (mbHasMorphers)
    {
        mbHasMorphers = false;
        for (const PuzzleSave& cell : previous.mvPuzzles)
            mbHasMorphers = mbHasMorphers || IsMorpherId(cell.puzzleId);
    }
    mvMorphers.clear();
    mpMapPuzzle = nullptr;
    mpChestPuzzle = nullptr;
    mpMapPuzzleDefinition = nullptr;
    mpChestPuzzleDefinition = nullptr;
    for (std::size_t i = 0; i < previous.mvPuzzles.size(); ++i)
    {
        const int index = static_cast<int>(i);
        Puzzle* piece = GetPuzzle(index / GetRowsCount(), index % GetRowsCount());
        // A null piece would make RestoreCell create a new one, so an empty slot is passed over.
        if (piece != nullptr)
            RestoreCell(previous.mvPuzzles[i], index, piece, false, true, 0);
    }
    miPrevNextPuzzleGroup = previous.miPrevNextPuzzleGroup;
    ApplyNextPuzzleGroup(*this);
    if (mFindGasGroups)
        mFindGasGroups();
    RebuildPresents(previous);

    // No piece may point at a stone that leaves the board here.
    for (auto& column : mGrid)
        for (Puzzle* piece : column)
            if (piece != nullptr)
                piece->mpLinkedPuzzle = nullptr;
    for (auto it = mvBackgroundPuzzles.rbegin(); it != mvBackgroundPuzzles.rend(); ++it)
        (*it)->removeFromParent();
    mvBackgroundPuzzles.clear();
    RestoreBackgroundPuzzles(previous, true, true);

    const StateSaveHooks& hooks = GetStateSaveHooks();
    if (Profile* profile = Profile::GetInstance())
    {
        profile->SetGold(previous.miGold - coinCost);
        profile->SetRunes(previous.miRunes - runeCost);
        profile->SetToolMap(previous.mmToolsQuantities);
        // Of the restores here, only the undo sets research progress back.
        for (const auto& [puzzleId, progress] : previous.mmResearchProgress)
            profile->SetPuzzleResearchProgress(puzzleId, progress);
        // SetToolMap has just brought back the old count of the undo tool, so the current one is
        // put over it: with 3 in the previous snapshot and 2 in the current, the profile ends at
        // 2.
        const auto undoCount = mpCurrentMoveSave->mmToolsQuantities.find(kUndoToolId);
        if (undoCount != mpCurrentMoveSave->mmToolsQuantities.end())
            profile->SetToolCount(kUndoToolId, undoCount->second);
    }
    if (hooks.restoreVillageStock)
        hooks.restoreVillageStock(previous);

    // Copied before the map is replaced, as the loop below needs both states to find what changed.
    const std::map<int, int> freeMovesBefore = mmPuzzlesFreeMoves;
    mmFreeMovesDone = previous.mmFreeMovesDone;
    mmPuzzlesFreeMoves = previous.mmPuzzlesFreeMoves;
    mmRestoredFreeMoves.clear();
    for (const auto& [puzzleId, moves] : mmPuzzlesFreeMoves)
    {
        const auto before = freeMovesBefore.find(puzzleId);
        // A kind that has 2 free moves now and 3 in the snapshot is listed with 3; unchanged
        // kinds, and kinds not known before, are left out.
        if (before != freeMovesBefore.end() && before->second != moves)
            mmRestoredFreeMoves.emplace(puzzleId, moves);
    }

    SetTreasureDefinitions(previous.mTreasure.chestDefinitionId, previous.mTreasure.treasureDefinitionId,
                           previous.mTreasure.collectionDefinitionId);
    mbMapPresent = previous.mTreasure.isMapPresent;
    mbChestPresent = previous.mTreasure.isChestPresent;
    RestoreMorphers(mpCurrentMoveSave->mmMorphers);
    mbHasMorphers = previous.mbMorphersPresent;
    mbBonusIslandJustSpawned = previous.mbBonusIslandJustSpawned;
    mbBonusIslandSpawned = previous.mbBonusIslandJustSpawned ? false : previous.mbBonusIslandSpawned;
    ApplyFactoryState(previous, true);

    // Undoing a move does not undo a purchase: the offers of both snapshots are granted again on
    // top of the old balances, and both lists end up empty.
    GrantInApps(previous.mvInAppDefinitions, true);
    GrantInApps(mpCurrentMoveSave->mvInAppDefinitions, true);

    if (hooks.refreshTopBar)
        hooks.refreshTopBar(kTopBarCurrencies, true);
    if (hooks.showSpawnIndicator)
        hooks.showSpawnIndicator(previous.meSpawningMode == 1, previous.meSpawningType);
    if (hooks.postMovesRestored)
        hooks.postMovesRestored(mmRestoredFreeMoves, meBoardMode, previous.miMoves, previous.miIslandMoves);

    ChangeState(kBoardStateWaitingForInput);
    // Only now: the snapshot taken on entering the wait must not see it cleared.
    mpPreviousMoveSave->mbCleared = true;
}
