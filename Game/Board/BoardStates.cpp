/*
 * Drives a board's turn as a state machine: ChangeState records a state and does its entry work,
 * which may request the next state at once, after a delay or from a callback. A settled move
 * reaches ContinueAfterMove, which chooses between waiting for input and finishing. Entering
 * either of those can take a snapshot, which has to be written before the saves held during the
 * move are ended. Waiting for input is also where autoplay plays a chain and tutorials are
 * offered. Tutorials and the debug menu are reached through callbacks kept in file-level
 * variables, so all boards share them.
 */
#include "Board/Board.h"

#include "Board/AwaitingAction.h"
#include "Board/BoardSave.h"
#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/ChestDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MoveSaveHold.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/RunWhenNotificationsFinish.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "platform/MessageBox.h"

#include <memory>
#include <set>

namespace {

// The table is indexed by the enum value, so its order must follow BoardState and
// kBoardStateFinalCollection must remain the last index. States with a null entry, like values out
// of range, return null, and ChangeState then logs nothing.
const char* StateName(BoardState state)
{
    static const char* const kNames[] = {
        "BOARD_STATE_STARTED",
        "BOARD_STATE_WAITING_FOR_INPUT",
        "BOARD_STATE_USING_TOOL",
        "BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL",
        nullptr,
        "BOARD_STATE_OPENING_CHEST",
        "BOARD_STATE_OPENING_PRESENT",
        "BOARD_STATE_SPAWNING_NEW_PUZZLES",
        "BOARD_STATE_DISCOVERING_NEW_PUZZLES",
        "BOARD_STATE_UPDATING_MORPHERS",
        "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS",
        "BOARD_STATE_UPDATING_OBSTACLES_CHANGERS",
        "BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES",
        "BOARD_STATE_CLEANUP_OBSTACLES",
        "BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING",
        "BOARD_STATE_NO_MORE_MOVES",
        "BOARD_STATE_CLEANUP_AFTER_MOVE",
        "BOARD_STATE_FINISHED",
        nullptr,
    };
    return state >= 0 && state <= kBoardStateFinalCollection ? kNames[state] : nullptr;
}

// These callbacks may be empty, so callers test them before the call. Setting one replaces the
// previous callback for all boards.
std::function<void()> gDebugMenuRefresh;
std::function<int()> gCurrentTutorial;
std::function<void(int)> gTryTutorial;
Board::TutorialManagerHooks gTutorialManagerHooks;

// With no hook installed this answers false, so a tutorial counts as not yet played.
bool wasTutorialPlayed(TutorialType type)
{
    return gTutorialManagerHooks.wasTutorialPlayed && gTutorialManagerHooks.wasTutorialPlayed(type);
}

// Needs a non-empty msDiscoveredPuzzles, since it dereferences begin(). The entry is taken out
// before the event goes out, so one call announces one discovery and the rest stay queued.
void PostDiscovery(Board* board)
{
    PuzzleDefinition* first = *board->msDiscoveredPuzzles.begin();
    board->msDiscoveredPuzzles.erase(board->msDiscoveredPuzzles.begin());
    sendEvent(new MRWEventShowPuzzleDiscoveryPopup("show puzzle discovery popup", kMRWEventShowPuzzleDiscoveryPopup,
                                                   new MRWEventData<PuzzleDefinition*>(first)));
}

// Tests for the id as a key in the counts and ignores the count stored there.
bool IsOnBoard(const Board& board, int puzzleId)
{
    return board.CountPuzzlesById().count(puzzleId) > 0;
}

} // namespace

void Board::SetDebugMenuRefresh(std::function<void()> refresh)
{
    gDebugMenuRefresh = std::move(refresh);
}

// When set, these two take precedence over the matching entries of TutorialManagerHooks in
// TryTutorial and TryTutorials.
void Board::SetTutorialHooks(std::function<int()> currentTutorial, std::function<void(int)> tryTutorial)
{
    gCurrentTutorial = std::move(currentTutorial);
    gTryTutorial = std::move(tryTutorial);
}

void Board::SetHooks(TutorialManagerHooks hooks)
{
    gTutorialManagerHooks = std::move(hooks);
}

// Returns a reference to the shared hooks, so a later SetHooks changes what an earlier caller sees
// through it.
const Board::TutorialManagerHooks& Board::GetHooks()
{
    return gTutorialManagerHooks;
}

// Can be re-entered: several cases call it again before they return. The inner call then finishes
// first, and the outer one resumes with meState already moved on, so code placed after a nested
// call must not assume that meState still equals its own argument.
void Board::ChangeState(BoardState state)
{
    // A paused board keeps one pending request and leaves meState alone. A second request during
    // the same pause overwrites the first, so the latest one wins.
    if (mbPaused)
    {
        mePendingState = state;
        mbStateChangePending = true;
        return;
    }

    const BoardState old = meState;
    meState = state;
    if (const char* name = StateName(state))
        engine::log("Changing board state to %s", name);

    switch (state)
    {
    // The order of the tests sets the priority. Waiting discoveries come first, and that branch
    // requests no further state here. Next comes a board without a legal move, then a restored
    // board, which skips the obstacle steps and goes straight to the choice between input and
    // finish.
    case kBoardStateStarted:
        SetTouchEnabled(false);
        if (!msDiscoveredPuzzles.empty())
            PostDiscovery(this);
        else if (!HasLegalMove())
            ChangeState(kBoardStateNoMoreMoves);
        else if (mbRestoredFromSave)
            ContinueAfterMove();
        else
            ChangeState(kBoardStateImmovables);
        break;
    case kBoardStateWaitingForInput:
    {
        // The snapshot must precede EndMoveSaves, so that the state of the settled move is written
        // before the hold on saves ends.
        if (mbSnapshotsEnabled && !mbSnapshotsSuspended)
            TakeSnapshot();
        EndMoveSaves();
        if (mOnWaitingForInput)
            mOnWaitingForInput();
        engine::log("  removing puzzles");
        // Pieces that are not ready stay in the list and are looked at again the next time the
        // board waits for input. The iterator comes from erase, because erasing invalidates the
        // old one.
        for (auto it = mvPuzzlesToRemove.begin(); it != mvPuzzlesToRemove.end();)
        {
            if ((*it)->IsReadyForRemoval())
            {
                // Remove gives up the board's reference.
                (*it)->Remove();
                it = mvPuzzlesToRemove.erase(it);
            }
            else
                ++it;
        }
        // With a popup open, touch keeps its present setting, so a tap meant for the popup does
        // not also reach the board.
        if (mpBoardScene == nullptr || !mpBoardScene->HasOpenPopups())
            SetTouchEnabled(true);
        sendEvent(new MRWEventRefreshToolsUsability("MRWEventType::kMRWEventRefreshToolsUsability",
                                                    kMRWEventRefreshToolsUsability));
        // The second argument is the smallest int. It is written as a subtraction because
        // 2147483648 does not fit in an int before the minus sign is applied.
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->ResetCounters(kAchievementPiecesOfKindInChain, -2147483647 - 1, false);
        if (mbAutoplay)
            PlayAutoplayChain();
        TryTutorials();
        // Cleared last, so what was spawned in the move is still recorded during the callback,
        // autoplay and tutorials above.
        mmSpawnedThisMove.clear();
        break;
    }
    // The hold on saves begins only on the step out of waiting for input. Coming here from another
    // state, in the middle of a tool's use, does not begin it a second time.
    case kBoardStateUsingTool:
        if (old == kBoardStateWaitingForInput)
            BeginMoveSaves();
        SetTouchEnabled(false);
        break;
    case kBoardStateWaitingForInputForTool:
        SetTouchEnabled(true);
        AddToolTouchListener();
        ContinueToolAction();
        break;
    case kBoardStateToolActionRuns:
    {
        SetTouchEnabled(false);
        RemoveToolTouchListener();
        if (mpBoardScene != nullptr)
            mpBoardScene->HideToolNotification();
        // Without an awaiting action, or with a delay of zero, the tool finishes inside this call,
        // before the reset event below is sent. With a positive delay the event goes out first and
        // the tool finishes later.
        const float delay = mpAwaitingAction != nullptr ? mpAwaitingAction->GetFireDelay() : 0.0f;
        if (delay > 0.0f)
            runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                               engine::CallFunc::create([this]() { FinishToolAction(); }), nullptr));
        else
            FinishToolAction();
        sendEvent(new MRWEventResetOneMoveChallenges("ResetOneMoveChallenges", kMRWEventResetOneMoveChallenges));
        break;
    }
    case kBoardStateOpeningChest:
    case kBoardStateOpeningPresent:
        SetTouchEnabled(false);
        break;
    case kBoardStateSpawningNewPuzzles:
    {
        // FillBoard returns a time in seconds, and the next state follows 0.1 later: 0.5 gives a
        // wait of 0.6. Because of the added 0.1, a result of zero still goes through the delayed
        // action instead of changing state within this call.
        const float seconds = FillBoard();
        SetTouchEnabled(false);
        // The popup's closing continues the move.
        if (old == kBoardStateOpeningChest || old == kBoardStateOpeningPresent)
            meState = old;
        else
            ChangeStateDelayed(kBoardStateDiscoveringNewPuzzles, seconds + 0.1f);
        break;
    }
    case kBoardStateDiscoveringNewPuzzles:
        SetTouchEnabled(false);
        // The board may be left while the banners are queued.
        RunWhenNotificationsFinish([this, alive = std::weak_ptr<int>(mpLifetime)]() {
            // The callback holds a raw this, so it first checks the weak pointer, which expires
            // once the last owner of mpLifetime is gone. Without the check it could run on a
            // destroyed board.
            if (!alive.expired())
                UpdateDiscoveries();
        });
        break;
    case kBoardStateUpdatingMorphers:
        SetTouchEnabled(false);
        UpdateMorphers();
        break;
    case kBoardStateDestroyers:
        SetTouchEnabled(false);
        UpdateObstacles_Destroyers();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateGasExploding:
        SetTouchEnabled(false);
        UpdateObstacles_GasExploding();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateChangers:
        SetTouchEnabled(false);
        UpdateObstacles_Changers();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateImmovables:
        SetTouchEnabled(false);
        UpdateObstacles_Immovables();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateCleanupObstacles:
        SetTouchEnabled(false);
        CleanupObstacles();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateShuffle:
        SetTouchEnabled(false);
        ShuffleBoardIfNeeded();
        RecalculateLightsAfterStep();
        break;
    case kBoardStateGasColorizing:
        SetTouchEnabled(false);
        UpdateGasColorizing(true);
        RecalculateLightsAfterStep();
        break;
    // Looks for a legal move again, since this state can be requested without such a test just
    // before it. If a move exists, the turn goes on through cleanup; otherwise the board is
    // treated as blocked.
    case kBoardStateNoMoreMoves:
        if (HasLegalMove())
            ChangeState(kBoardStateCleanupAfterMove);
        else
            BoardBlocked();
        break;
    case kBoardStateCleanupAfterMove:
        CleanupAfterMove();
        sendEvent(new MRWEventBoardCleanedAfterMove("MRWEventType::kMRWEventBoardCleanedAfterMove",
                                                    kMRWEventBoardCleanedAfterMove));
        ContinueAfterMove();
        break;
    // The same order as when waiting for input, snapshot and then EndMoveSaves, but here the
    // snapshot does not depend on the snapshot flags. FinishBoard runs after both.
    case kBoardStateFinished:
        SetTouchEnabled(false);
        TakeSnapshot();
        EndMoveSaves();
        FinishBoard();
        break;
    case kBoardStateFinalCollection:
    {
        sendEvent(new MRWEventRefreshToolsUsability("MRWEventType::kMRWEventRefreshToolsUsability",
                                                    kMRWEventRefreshToolsUsability));
        ClearGasGroups();
        // The copy is made before the loop below empties mvTurnObstacles.
        mvObstaclesBackup = mvTurnObstacles;
        AudioManager* audio = AudioManager::GetInstance();
        while (!mvTurnObstacles.empty())
        {
            Puzzle* leaving = mvTurnObstacles.front();
            mvTurnObstacles.erase(mvTurnObstacles.begin());
            const PuzzleDefinition* kind = leaving->GetDefinition();
            const int sound = kind != nullptr ? kind->GetLoopingSoundId() : 0;
            if (sound == 0)
                continue;
            // A looping sound is shared by pieces with the same id, so it stops when the last of
            // them leaves. With ids 7, 7, 9 the first 7 stops nothing, the second stops its sound,
            // and 9 stops its own. The leaving piece is already out of the list, so it cannot
            // match itself.
            bool lastOfKind = true;
            for (const Puzzle* other : mvTurnObstacles)
                lastOfKind = lastOfKind && other->GetPuzzleId() != leaving->GetPuzzleId();
            if (lastOfKind && audio != nullptr)
                audio->StopSound(sound);
        }
        mbFinalCollection = true;
        SetTouchEnabled(true);
        HighlightConnectable(nullptr);
        break;
    }
    default:
        break;
    }

    // After nested changes this runs once per level, innermost first, and the outer calls show the
    // state that was finally reached.
    if (gDebugMenuRefresh)
        gDebugMenuRefresh();
}

// At most one delayed change is pending: the tag lets a new request cancel the earlier one, even
// when the new request is immediate. For zero or negative seconds the state changes within this
// call, and touch is left as that state sets it. Otherwise touch stays off during the wait.
void Board::ChangeStateDelayed(BoardState state, float seconds)
{
    stopActionByTag(kTagDelayedState);
    if (seconds <= 0.0f)
    {
        ChangeState(state);
        return;
    }
    engine::Action* delayed = engine::Sequence::create(engine::DelayTime::create(seconds),
                                                       engine::CallFunc::create([this, state]() { ChangeState(state); }),
                                                       nullptr);
    delayed->setTag(kTagDelayedState);
    runAction(delayed);
    SetTouchEnabled(false);
}

void Board::RecalculateLightsAfterStep()
{
    if (miDeviceClass != 2)
        sendEvent(new MRWEventRecalculateLights("Recalculate Lights", kMRWEventRecalculateLights));
}

// The move limit is exclusive: with a limit of 10, 9 used moves lead back to input, while 10 do
// not. A claimed challenge or a missing bar skips that test, and then PlaysOnWithoutMoves decides
// between more input and the finish.
void Board::ContinueAfterMove()
{
    const BoardSceneInterface* bar = GetTimeBarScene();
    if (!mbChallengeClaimed && bar != nullptr && bar->GetTimeBarMovesUsed() < bar->GetTimeBarMovesLimit())
        ChangeState(kBoardStateWaitingForInput);
    else if (PlaysOnWithoutMoves())
        ChangeState(kBoardStateWaitingForInput);
    else
        ChangeState(kBoardStateFinished);
}

bool Board::PlaysOnWithoutMoves() const
{
    return mpBoardScene != nullptr && mpBoardScene->CanContinueOnIslandMoves();
}

// Picks the longest candidate, except that a chain starting with a map, or one starting with piece
// 38 and containing a chest, is taken as soon as it is met. On equal length the earlier one stays:
// lengths 3, 5, 5 give the second chain. Without a non-empty candidate nothing is played.
void Board::PlayAutoplayChain()
{
    const std::vector<std::vector<Puzzle*>> candidates = FindCandidateChains();
    const std::vector<Puzzle*>* best = nullptr;
    for (const auto& chain : candidates)
    {
        if (chain.empty())
            continue;
        const PuzzleDefinition* first = chain.front()->GetDefinition();
        bool hasChest = false;
        for (const Puzzle* piece : chain)
            hasChest = hasChest || (piece->GetDefinition() != nullptr && piece->GetDefinition()->IsChest());
        if ((first != nullptr && first->IsMap()) || (chain.front()->GetPuzzleId() == 38 && hasChest))
        {
            best = &chain;
            break;
        }
        if (best == nullptr || chain.size() > best->size())
            best = &chain;
    }
    if (best == nullptr)
        return;
    // best points into candidates, a local, so the chain is copied before EndChain works on it.
    mvPuzzleChain = *best;
    EndChain();
}

void Board::TryTutorial(TutorialType type)
{
    // This callback gets the request even if the tutorial was played before; the played test
    // belongs to the hook path below.
    if (gTryTutorial)
    {
        gTryTutorial(type);
        return;
    }
    if (gTutorialManagerHooks.tryToPlayTutorial && mpBoardScene != nullptr && !wasTutorialPlayed(type))
        gTutorialManagerHooks.tryToPlayTutorial(mpBoardScene, type);
}

void Board::TryTutorials()
{
    TutorialType current = kTutorialNoneRunning;
    if (gCurrentTutorial)
        current = gCurrentTutorial();
    else if (gTutorialManagerHooks.getCurrentTutorial)
        current = gTutorialManagerHooks.getCurrentTutorial();

    const BoardSceneInterface* bar = GetTimeBarScene();
    const Profile* profile = Profile::GetInstance();
    // The running tutorial is read once, above, and holds back only this block. The tutorials
    // after it are requested even while another one is running.
    if (current == kTutorialNoneRunning)
    {
        // The null tests come first so that short-circuiting protects the calls behind them. The
        // tool must be available under the ruleset, piece 3 must be on the board and the player
        // must own at least one of the tool.
        const bool lastMoveTool = mpGameRuleset != nullptr &&
                                  mpGameRuleset->GetEntityAvailabilityCountById(1018) > 0 && IsOnBoard(*this, 3) &&
                                  profile != nullptr && profile->GetToolCount(1018) > 0;
        const bool lastMoveToolPlayed = wasTutorialPlayed(kTutorialLastMoveTool);
        // Once the last-move tutorial has been played, this condition fails and the check for
        // longer chains gets its turn, even with one move left.
        if (bar != nullptr && bar->GetTimeBarMovesLeft() == 1 && lastMoveTool && !lastMoveToolPlayed)
            TryTutorial(kTutorialLastMoveTool);
        else if (mpGameRuleset != nullptr && mpGameRuleset->AreNextPuzzlesUnlocked(meBoardMode))
        {
            // The bounded search: an unbounded walk over a board of one kind does not end.
            if (HasSameKindPathOfLength(2))
                TryTutorial(kTutorialLongerChains);
        }
        if (bar != nullptr && bar->GetTimeBarIslandMovesUsed() == 1)
            TryTutorial(kTutorialCalmSeaBoard);
    }
    if (mpBoardScene != nullptr && mpBoardScene->GetRememberedPieceId() != -1)
        TryTutorial(kTutorialPiecesToResources);
    if (mpGameRuleset != nullptr && !mpGameRuleset->GetAvailableTools().empty() && profile != nullptr &&
        profile->GetTotalToolCount() == 0 && mpGameRuleset->GetOwner() != nullptr &&
        mpGameRuleset->GetOwner()->GetId() == 2)
        TryTutorial(kTutorialVillageTwoBoard);
    TryTutorial(kTutorialToolsDescription);
    if (IsOnBoard(*this, 20))
        TryTutorial(kTutorialWhenNoPopup);
    if (meBoardMode == 3)
        TrySeaTutorials();
    if (IsOnBoard(*this, 251))
        TryTutorial(kTutorialPirate);
    if (IsOnBoard(*this, 252))
        TryTutorial(kTutorialGalleon);
    if (IsOnBoard(*this, 253))
        TryTutorial(kTutorialPirateBoss);
    if (IsOnBoard(*this, 251) && mpGameRuleset != nullptr && mpGameRuleset->GetOwner() != nullptr &&
        mpGameRuleset->GetOwner()->GetId() == 5)
        TryTutorial(kTutorialFifthVillagePirates);
}

void Board::TakeSnapshot()
{
    // The two save objects trade roles: the last snapshot becomes the previous move, and the
    // object that held the older one is refilled below. This avoids copying a whole board.
    std::swap(mpCurrentMoveSave, mpPreviousMoveSave);
    if (mpPreviousMoveSave != nullptr)
        mpPreviousMoveSave->mbPreviousMove = true;
    if (mpCurrentMoveSave == nullptr)
        return;

    // The state is gathered in a temporary and handed over whole by SetState, so the current save
    // is not changed piece by piece.
    BoardSave gathered(false, mpCurrentMoveSave->mbUseCache);
    const int rows = GetRowsCount();
    // Column by column: cell number column x rows + row.
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < rows; ++row)
        {
            // An empty cell is stored too, as a default PuzzleSave, since a cell's position
            // follows from its index alone. With 8 rows, column 2, row 3 is entry 19; skipping
            // empty cells would shift all later ones.
            PuzzleSave cell;
            if (const Puzzle* piece = GetPuzzle(column, row))
            {
                cell.puzzleId = piece->GetPuzzleId();
                cell.isObstacleActive = piece->mbObstacleActive;
                cell.isObstacleGroup = piece->mbObstacleGroup;
                cell.isPoisoned = piece->mbPoisoned;
                cell.isAlreadyTicked = piece->mbAlreadyTicked;
                cell.isAlreadyFired = piece->mbAlreadyFired;
                cell.wasActivatedThisTurn = piece->mbWasActivatedThisTurn;
                cell.isResultOfLongChain = piece->mbResultOfLongChain;
                cell.isLastPuzzle = piece->mbLastPuzzle;
                cell.obstacleCounter = piece->miObstacleCounter;
                cell.power = piece->miPower;
            }
            gathered.mvPuzzles.push_back(cell);
        }
    // Presents are stored by key and grid position, because a pointer to a piece means nothing
    // after a reload. Entries without a piece are left out.
    for (const auto& present : mmPuzzlesToUnlock)
        if (present.second != nullptr)
            gathered.mvPresents.push_back({present.first, present.second->miColumn, present.second->miRow});
    for (const Puzzle* piece : mvBackgroundPuzzles)
        gathered.mvBackgroundPuzzles.push_back({piece->GetPuzzleId(), piece->miColumn, piece->miRow});
    gathered.mmFreeMovesDone = mmFreeMovesDone;
    gathered.mmPuzzlesFreeMoves = mmPuzzlesFreeMoves;
    for (const auto& morpher : mmMorphers)
        gathered.mmMorphers[morpher.first] = morpher.second.miId;
    gathered.mmPuzzleCooldownMap = mmPuzzleCooldownMap;
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        gathered.miGold = profile->Gold;
        gathered.miRunes = profile->Runes;
        // Without these a resume or an undo would hand the player an empty tool map.
        gathered.mmToolsQuantities = profile->ToolMap;
        gathered.mmResearchProgress = profile->PuzzleResearchProgress;
    }
    if (mpGameRuleset != nullptr && mpGameRuleset->GetMineParams() != nullptr)
        gathered.miMaxMineMoves = mpGameRuleset->GetMineParams()->miMaxMineMoves;
    const StateSaveHooks& hooks = GetStateSaveHooks();
    // The list holds pointers, so the hooks are not copied, and unset ones are skipped. Fields
    // assigned further down are written after the hooks have run, so those values are the ones
    // that stay.
    for (const auto* gather : {&hooks.gatherTimeBar, &hooks.gatherSceneCounters, &hooks.gatherVillageStock})
        if (*gather)
            (*gather)(gathered);
    gathered.mbMorphersPresent = mbHasMorphers;
    gathered.mbBonusIslandSpawned = mbBonusIslandSpawned;
    gathered.mbBonusIslandJustSpawned = mbBonusIslandJustSpawned;
    if (const BoardSceneInterface* bar = GetTimeBarScene())
    {
        gathered.miMoves = bar->GetTimeBarMovesUsed();
        gathered.miMaxMoves = bar->GetTimeBarMovesLimit();
        gathered.miIslandMoves = bar->GetTimeBarIslandMovesUsed();
        gathered.miMaxIslandMoves = bar->GetTimeBarIslandMovesLimit();
    }
    // An id of -1 records that there is no such definition.
    gathered.mTreasure.chestDefinitionId = mpMapTreasure != nullptr ? mpMapTreasure->miId : -1;
    gathered.mTreasure.treasureDefinitionId = mpChestTreasure != nullptr ? mpChestTreasure->miId : -1;
    gathered.mTreasure.collectionDefinitionId = mpChestCollection != nullptr ? mpChestCollection->miId : -1;
    gathered.mTreasure.isMapPresent = mbMapPresent;
    gathered.mTreasure.isChestPresent = mbChestPresent;
    if (mpPuzzleFactory != nullptr)
    {
        gathered.meSpawningMode = mpPuzzleFactory->miSpawningMode;
        gathered.meSpawningType = mpPuzzleFactory->miTargetSpawning;
        // Looks at the front of the spawn queue alone; a chest further back is not recorded as the
        // queued chest.
        const Puzzle* front = mpPuzzleFactory->mdSpawnedPuzzles.empty() ? nullptr : mpPuzzleFactory->mdSpawnedPuzzles.front();
        if (front != nullptr && front->GetDefinition() != nullptr && front->GetDefinition()->IsChest())
            gathered.meQueuedChest = front->GetPuzzleId();
    }
    gathered.miPrevNextPuzzleGroup = miPrevNextPuzzleGroup;
    mpCurrentMoveSave->SetState(gathered, false);

    SaveShip(mpCurrentMoveSave);

    // A one-time request: the mark goes on the previous save, if there is one, and the flag is
    // dropped either way. This must come before the saves below so that the mark is written with
    // them.
    if (mbClearPreviousMove)
    {
        if (mpPreviousMoveSave != nullptr)
            mpPreviousMoveSave->mbCleared = true;
        mbClearPreviousMove = false;
    }

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // Both board saves, the profile and the royal quests go into one transaction, so that the gold
    // and tools in the profile belong to the same moment as the board.
    saves->startSaveTransaction();
    if (mpPreviousMoveSave != nullptr)
        mpPreviousMoveSave->Save();
    mpCurrentMoveSave->Save();
    if (profile != nullptr)
    {
        // The profile of this moment, and whatever else the move held, go with its snapshots.
        MoveSaveHold::Released released;
        profile->Save();
    }
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges != nullptr && challenges->GetActiveRoyalQuestDefinition() != nullptr)
        challenges->SaveRoyalQuests();
    saves->finishSaveTransaction();
    // The board is kept from here on, and the price of its entry with it.
    saves->clearUnfinishedChangeUndo();
}
