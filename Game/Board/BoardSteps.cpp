/*
 * Holds steps of the board's turn, written as states that hand over to one another. A step works
 * on shared lists such as the turn obstacles, the morphers and the waiting discoveries, then names
 * the next state: at once through ChangeState when there was nothing to show, or through
 * ChangeStateDelayed so that animations can end first. Discoveries lead to the immovables, those
 * to the morphers and those to the destroyers. CleanupAfterMove names no state; it only resets
 * per-turn flags on obstacles and pieces.
 */
#include "Board/Board.h"

#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzlesCollectedData.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kKeepsImmovableDownFlag = 32;
constexpr int kMorpherLoopSound = 108;

} // namespace

// Shows one discovery per call. While any are waiting the state stays as it is, so this step has
// to be entered again for the next one; only an empty set moves the board on to the immovables.
// The entry leaves the set before the popup is asked for, so it can't be shown twice.
void Board::UpdateDiscoveries()
{
    if (msDiscoveredPuzzles.empty())
    {
        ChangeState(kBoardStateImmovables);
        return;
    }
    mbClearPreviousMove = true;
    PuzzleDefinition* discovered = *msDiscoveredPuzzles.begin();
    msDiscoveredPuzzles.erase(msDiscoveredPuzzles.begin());
    sendEvent(new MRWEventShowPuzzleDiscoveryPopup("Show puzzle discovery popup", kMRWEventShowPuzzleDiscoveryPopup,
                                                   new MRWEventData<PuzzleDefinition*>(discovered)));
}

void Board::UpdateObstacles_Immovables()
{
    if (mvTurnObstacles.empty())
    {
        ChangeState(kBoardStateUpdatingMorphers);
        return;
    }
    // Pairs are gathered first and acted on after the walk, so that removing pieces can't disturb
    // the loop over mvTurnObstacles.
    std::vector<std::pair<Puzzle*, Puzzle*>> rising; // (immovable, the piece on top)
    for (Puzzle* obstacle : mvTurnObstacles)
    {
        // The ticked flag is tested before UpdateObstacleTurn is called, which keeps an obstacle
        // from counting the same turn twice. CleanupAfterMove clears the flag again.
        if (obstacle == nullptr || obstacle->GetPuzzleId() != PuzzleIds::kImmovable || obstacle->mbAlreadyTicked)
            continue;
        if (!obstacle->UpdateObstacleTurn())
            continue;
        // The grid cell holds the piece on top, while the immovable beneath is reached through
        // that piece's mpLinkedPuzzle. An immovable that already holds the cell, or one the top
        // piece doesn't link to, has nothing to rise through.
        Puzzle* top = GetPuzzle(obstacle->miColumn, obstacle->miRow);
        if (top == nullptr || top == obstacle || top->mpLinkedPuzzle != obstacle)
            continue;
        // Such a top piece holds the immovable down, although the obstacle's turn has already been
        // counted above.
        if (top->GetDefinition() != nullptr && top->GetDefinition()->HasFlag(kKeepsImmovableDownFlag))
            continue;
        rising.emplace_back(obstacle, top);
    }
    for (const auto& pair : rising)
    {
        Puzzle* immovable = pair.first;
        Puzzle* top = pair.second;
        // A stone on top goes like any other top piece: the stone beneath takes the cell, which
        // would otherwise keep a piece that is being removed.
        top->mpLinkedPuzzle = nullptr;
        RemovePuzzle(top, 0.2f, 0.0f, false, true, true, top->GetPuzzleId() == PuzzleIds::kImmovable ? 0 : PuzzleIds::kImmovable);
        immovable->retain(); // kept for the grid across the wait
        // The times fit together: the top piece takes 0.2 s to go, the immovable enters the grid
        // at 0.25 s, and the morphers' step starts at 0.35 s, when the cell is settled.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.25f), engine::CallFunc::create([this, immovable]() {
            // From here on it is an ordinary grid piece, so it leaves both the turn obstacles and
            // the background pieces.
            RemoveFromTurnObstacles(immovable);
            mvBackgroundPuzzles.erase(std::remove(mvBackgroundPuzzles.begin(), mvBackgroundPuzzles.end(), immovable),
                                      mvBackgroundPuzzles.end());
            immovable->mpLinkedPuzzle = nullptr;
            // A reference into the grid, so that the last assignment writes the cell itself.
            // Whatever stands in the cell after the wait is removed first, or it would be
            // overwritten while still on the board.
            Puzzle*& target = mGrid[static_cast<std::size_t>(immovable->miColumn)][static_cast<std::size_t>(immovable->miRow)];
            if (target != nullptr)
                RemovePuzzle(target, 0.0f, 0.0f, false, true, false, 0);
            target = immovable;
        })));
    }
    if (rising.empty())
    {
        ChangeState(kBoardStateUpdatingMorphers);
        return;
    }
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(157, false, 0.0f, 1.0f);
    ChangeStateDelayed(kBoardStateUpdatingMorphers, 0.35f);
}

void Board::UpdateMorphers()
{
    if (mvMorphers.empty())
    {
        ChangeState(kBoardStateDestroyers);
        return;
    }
    float longest = 0.0f;
    std::vector<Puzzle*> changed;
    // A trigger beats the turn counter: a triggered morpher becomes the collected puzzle and its
    // turn isn't counted. The others count a turn and become the time-out puzzle once
    // UpdateObstacleTurn says so.
    for (auto it = mvMorphers.rbegin(); it != mvMorphers.rend(); ++it)
    {
        Puzzle* morpher = *it;
        if (morpher == nullptr)
            continue;
        const auto record = mmMorphers.find(morpher->GetPuzzleId());
        if (record == mmMorphers.end())
            continue;
        float seconds = 0.0f;
        if (morpher->mbMorpherTriggered)
        {
            morpher->mbMorpherTriggered = false;
            morpher->SetSelectionState(0);
            seconds = morpher->ChangeMorpherIntoPuzzle(true, record->second.miCollectedPuzzleId);
        }
        else if (morpher->UpdateObstacleTurn())
        {
            seconds = morpher->ChangeMorpherIntoPuzzle(false, record->second.miTimeOutPuzzleId);
        }
        else
        {
            continue;
        }
        // The morphs run side by side, so the slowest one sets the wait.
        longest = std::max(longest, seconds);
        changed.push_back(morpher);
    }
    // Done after the walk, because RemoveFromMorphers erases from mvMorphers and would invalidate
    // the iterators above.
    for (Puzzle* morpher : changed)
        RemoveFromMorphers(morpher);
    if (longest <= 0.0f)
    {
        ChangeState(kBoardStateDestroyers);
        return;
    }
    // Morphs of 0.4 s and 0.7 s give a wait of 0.8 s, which both the tool refresh and the next
    // state use.
    const float wait = longest + 0.1f;
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this]() {
        sendEvent(new MRWEventRefreshToolsUsability("MRWEventType::kMRWEventRefreshToolsUsability",
                                                    kMRWEventRefreshToolsUsability));
    })));
    ChangeStateDelayed(kBoardStateDestroyers, wait);
}

// The looping sound is shared by all morphers, so it stops only when the last one leaves the list.
// A piece that isn't listed changes nothing.
void Board::RemoveFromMorphers(Puzzle* piece)
{
    const auto it = std::find(mvMorphers.begin(), mvMorphers.end(), piece);
    if (it == mvMorphers.end())
        return;
    mvMorphers.erase(it);
    if (mvMorphers.empty())
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->StopSound(kMorpherLoopSound);
}

void Board::CleanupObstacles()
{
    std::vector<Puzzle*> poisoned;
    bool dying = false;
    for (Puzzle* obstacle : mvTurnObstacles)
    {
        if (obstacle == nullptr)
            continue;
        // An obstacle with both flags counts as poisoned only.
        if (obstacle->mbPoisoned)
            poisoned.push_back(obstacle);
        else if (obstacle->mbDiesInto)
            dying = true;
    }
    if (!poisoned.empty())
    {
        sendEvent(new MRWEventPuzzlesCollected("Puzzles collected", kMRWEventPuzzlesCollected,
                                               new PuzzlesCollectedData(poisoned, false, false)));
        // Puzzles already waiting in the factory are used up first: with five poisoned obstacles
        // and two waiting, three more are created. This comes before FillBoard, which needs enough
        // puzzles for the cells being emptied.
        const int waiting = mpPuzzleFactory != nullptr ? static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()) : 0;
        const int missing = static_cast<int>(poisoned.size()) - waiting;
        if (missing > 0)
            CreatePuzzles(missing, 0, false);
        for (Puzzle* piece : poisoned)
            RemovePuzzle(piece, 0.2f, 0.0f, false, false, true, 0);
        FillBoard();
    }
    // Runs in every case; the dying flag only decides whether the next state waits 0.6 s.
    ReplaceDyingObstacles();
    if (!poisoned.empty() || dying)
        ChangeStateDelayed(kBoardStateGasExploding, 0.6f);
    else
        ChangeState(kBoardStateGasExploding);
}

void Board::CreatePuzzlesFromSet(const std::set<int>& puzzleIds, int count, bool resultOfLongChain)
{
    if (mpPuzzleFactory != nullptr)
        mpPuzzleFactory->CreatePuzzlesFromSet(puzzleIds, count, resultOfLongChain);
}

void Board::ShuffleBoardIfNeeded()
{
    if (mpShipHitByWhirl == nullptr)
    {
        ChangeState(kBoardStateNoMoreMoves);
        return;
    }
    Puzzle* ship = mpShipHitByWhirl;
    const engine::Vec2 centre = GetCellPosition(ship->miColumn, ship->miRow) + engine::Vec2(0.0f, kCellSize / 2.0f);
    ShufflePuzzles(centre, {ship->miColumn * GetColumnsCount() + ship->miRow});
    // Cleared so that the next pass goes straight on instead of shuffling again for the same hit.
    mpShipHitByWhirl = nullptr;
    ChangeStateDelayed(kBoardStateNoMoreMoves, 0.6f);
}

void Board::CleanupAfterMove()
{
    // Walks the list and not the grid, since an immovable beneath another piece isn't found in any
    // cell.
    for (Puzzle* obstacle : mvTurnObstacles)
    {
        if (obstacle == nullptr)
            continue;
        obstacle->mbAlreadyTicked = false;
        obstacle->mbAlreadyFired = false;
        obstacle->mbObstacleGroup = false;
        obstacle->mbWasActivatedThisTurn = false;
    }
    mvGasGroupsToExplode.clear();
    mvGasGroups.clear();
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            piece->mbExcludedFromTargets = false;
            piece->mbClaimed = false;
            // In the final collection only its own puzzles stay bright. Otherwise every piece
            // becomes free, except that in mode 3 a puzzle with id 38 keeps its state while
            // mbShipLocked is false.
            if (mbFinalCollection)
                piece->SetSelectionState(IsFinalCollectionPuzzle(piece) ? Puzzle::kStateFree : Puzzle::kStateDimmed);
            else if (!(meBoardMode == 3 && piece->GetPuzzleId() == 38 && !mbShipLocked))
                piece->SetSelectionState(Puzzle::kStateFree);
        }
    }
}

void Board::FinishBoard()
{
    if (HasFinalCollectionPuzzles())
    {
        ChangeState(kBoardStateFinalCollection);
        return;
    }
    // The backup fills only an empty list, so live obstacles are never overwritten, and it is
    // cleared so that it is used once.
    if (!mvObstaclesBackup.empty() && mvTurnObstacles.empty())
    {
        mvTurnObstacles = mvObstaclesBackup;
        mvObstaclesBackup.clear();
    }
    if (mpBoardScene != nullptr)
        mpBoardScene->ShowBoardFinishedPopup();
}
