/*
 * Exercises the board's state machine by calling ChangeState with a state number and checking
 * which states follow, what the pieces, snapshots and scene look like afterwards, and which events
 * were posted. The fixture builds a fresh 6 by 6 board with its scene and time bar for each test,
 * and hooks counters and lists into the board's debug refresh and tutorial calls. Steps with
 * nothing to do enter their successor within the same call, so many tests compare the whole list
 * in mBoard->states. Steps that wait do so through engine actions, which move only when a test
 * calls advance(). Tests therefore clear the recorded states first, trigger one change, and then
 * let measured time pass.
 */
#include "BoardStage.h"

#include "Board/AwaitingAction.h"
#include "Board/BoardSave.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"

#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// Subscribes itself to the given event types on construction and keeps the type of each event it
// receives, in order. Create it right before the action under test, since events posted earlier
// are not seen.
class EventLog : public MRWEventListener
{
public:
    // The type list is a member, so it is filled before the constructor body runs and
    // RegisterEvents can loop over it. Calling the virtual function here reaches this class's own
    // version.
    explicit EventLog(std::vector<int> types) : mvTypes(std::move(types)) { RegisterEvents(); }
    bool HandleEvent(const MRWEvent& event) override
    {
        seen.push_back(event.GetType());
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
    std::vector<int> seen;

private:
    std::vector<int> mvTypes;
};

class FakeTool : public AwaitingAction
{
public:
    FakeTool() : AwaitingAction(nullptr) {}
    int GetRequiredSelectionCount() const override { return 1; }
    float GetFireDelay() const override { return leadIn; }
    float Fire(Board*, std::vector<Puzzle*>* targets) override
    {
        // The targets are copied because the caller owns the vector, and a test may look at them
        // after the call.
        ranOn = *targets;
        ++*runs;
        // The returned seconds are how long the board waits after the tool has run before it moves
        // on to its next state.
        return duration;
    }
    void OnPuzzleSelected(Board*, Puzzle* piece) override { selected.push_back(piece); }
    bool IsSelectableWith(Puzzle*, const std::vector<Puzzle*>&) const override { return true; }
    // Only wheat qualifies, so on a board of carrots with one wheat piece the valid targets are
    // known exactly.
    bool IsValidTarget(Board*, Puzzle* piece) const override { return piece->GetPuzzleId() == Content::kWheat; }
    float leadIn = 0.0f;
    float duration = 0.0f;
    // Points at a counter owned by the test, so the count can still be read once the board has let
    // go of the tool. It must be set before the tool fires, because Fire dereferences it without a
    // check.
    int* runs = nullptr;
    std::vector<Puzzle*> ranOn;
    std::vector<Puzzle*> selected;
};

} // namespace

// Shared setup for the state tests: a board in a bare scene, a ten-move bar, and hooks that report
// back into the fixture's own fields.
class BoardStatesTest : public BoardContentStage
{
protected:
    // Royal quest 10, so that a quest can be open while the board waits for input.
    std::map<std::string, std::string> extraFiles() const override
    {
        // The first column is the quest id, which the save test below names as QuestDefinitionID
        // 10 to get an active royal quest definition.
        return {{"Config/social_quests.csv", "id,set\r\n10,100,7,0,0,0,0,6;6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"}};
    }

    void SetUp() override
    {
        BoardContentStage::SetUp();
        engine::clearShownMessageBoxes();
        mScene = BareBoardScene::create();
        // The bar is attached to the scene and given its limit before the board is created from
        // that scene. Tests then steer the moves left by setting miMovesUsed against this limit of
        // 10.
        mScene->SetTimeFlowBar(&mBar);
        mBar.miMovesLimit = 10;
        prepareRuleset();
        Board::SetDebugMenuRefresh([this] { ++mDebugRefreshes; });
        // The first hook tells the board which tutorial is running, and the second is called when
        // it wants to start one. insert() reports true only for a type not yet in mPlayed, so
        // mTried lists each new type once, in the order asked for.
        Board::SetTutorialHooks([this] { return mCurrentTutorial; },
                                [this](int type) {
                                    if (mPlayed.insert(type).second)
                                        mTried.push_back(type);
                                });
        mBoard = TestBoard::create(mScene, 1, ruleset(), 6, 6);
        ASSERT_NE(mBoard, nullptr);
        mBoard->resume();
    }
    void TearDown() override
    {
        // A pending action holds the board past the director's purge.
        mBoard->stopAllActions();
        // These hooks are static and their lambdas capture this fixture, so they must be removed
        // before it is destroyed, or a later board would call into a dead object.
        Board::SetDebugMenuRefresh(nullptr);
        Board::SetTutorialHooks(nullptr, nullptr);
        BoardContentStage::TearDown();
    }

    // Plays the given number of seconds in steps of 0.01 s, so delayed changes fire in time order.
    // Nothing in these tests moves forward in time without it.
    void advance(float seconds)
    {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // The board is in no running scene, so its actions start paused.
        mBoard->resume();
        // The small tolerance absorbs rounding in the summed float, which could otherwise add a
        // step. For example, advance(0.25f) makes 25 updates.
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.01f)
            actions->update(0.01f);
    }
    // Counts state-change lines whatever state they name, so a result of 0 proves that a state
    // logs nothing.
    int stateLines() const
    {
        const auto& lines = logged();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Changing board state to ") != std::string::npos;
        }));
    }
    static bool loggedLine(const std::string& text)
    {
        // The line is taken by value, so its trailing newlines can be stripped for an exact
        // comparison without changing the log itself.
        return std::any_of(logged().begin(), logged().end(), [&](std::string line) {
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            return line == text;
        });
    }
    // Fills the grid with wheat, as the tutorial and snapshot cases need.
    void fill(int puzzleId = Content::kWheat)
    {
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                mBoard->put(column, row, puzzleId);
    }

    BareBoardScene* mScene = nullptr;
    // The scene keeps this object's address, so it lives in the fixture rather than in SetUp.
    TimeFlowBar mBar;
    TestBoard* mBoard = nullptr;
    int mDebugRefreshes = 0;
    // -1 means that no tutorial is running; any test that sets another value blocks the tutorials
    // that need a quiet board.
    int mCurrentTutorial = -1;
    // Filling this in advance marks tutorials as already played, which keeps them out of mTried.
    std::set<int> mPlayed;
    std::vector<int> mTried;
};

TEST_F(BoardStatesTest, EachStateLogsItsNameAndRefreshesTheDebugMenu)
{
    // The index is the state number, so the order matters. A null entry, at 4 and 20, means the
    // state is entered without a log line.
    const char* names[] = {"BOARD_STATE_STARTED",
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
                           nullptr};
    for (int state = 0; state <= 20; ++state)
    {
        SCOPED_TRACE(state);
        logged().clear();
        mBoard->ChangeState(state);
        if (names[state] == nullptr)
            EXPECT_EQ(stateLines(), 0);
        else
            EXPECT_TRUE(loggedLine(std::string("Changing board state to ") + names[state]));
        // Drops any delayed change the state has scheduled, so that it cannot leak into the next
        // round.
        mBoard->stopAllActions();
    }

    // One number below and one above the named range. Such a value is still recorded and refreshes
    // the debug menu, but it logs nothing and leads to no further state.
    for (int outside : {-2, 21})
    {
        logged().clear();
        const int refreshes = mDebugRefreshes;
        mBoard->states.clear();
        mBoard->ChangeState(outside);
        EXPECT_EQ(stateLines(), 0);
        EXPECT_EQ(mBoard->states, std::vector<BoardState>{outside}) << "no step follows";
        EXPECT_EQ(mDebugRefreshes, refreshes + 1);
    }
}

// While paused, ChangeState only stores its argument in a single pending slot: 7 is overwritten by
// 9, the current state stays 1, and no refill starts. Resuming enters the stored state and empties
// the slot.
TEST_F(BoardStatesTest, APausedBoardRecordsTheLastChangeAndResumesIntoIt)
{
    mBoard->meState = 1;
    mBoard->mbPaused = true;
    const int refreshes = mDebugRefreshes;
    mBoard->ChangeState(7);
    mBoard->ChangeState(9);
    EXPECT_EQ(mBoard->meState, 1);
    EXPECT_EQ(mBoard->mePendingState, 9);
    EXPECT_TRUE(mBoard->mbStateChangePending);
    EXPECT_EQ(mBoard->fills, 0);
    EXPECT_EQ(mDebugRefreshes, refreshes) << "a deferred change refreshes nothing";

    // Holding 11 ends the run of steps at a known point. Without it the board would go on past 10
    // and the check on meState would depend on the later steps.
    mBoard->held = {11};
    mBoard->ResumeFromPause();
    // Resumed into 9, which passes on at once without morphers, as 10 does without diggers.
    EXPECT_EQ(mBoard->meState, 10);
    EXPECT_EQ(mBoard->mePendingState, -1);
    EXPECT_FALSE(mBoard->mbPaused);
    EXPECT_FALSE(mBoard->mbStateChangePending);

    // A second resume finds the slot empty, so the board reports it in a message box and keeps its
    // state.
    mBoard->ResumeFromPause();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "No previous paused state to resume to!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Board hola");
    EXPECT_EQ(mBoard->meState, 10);
}

// Both delayed changes share one action tag, so scheduling the second cancels the first. With 17
// due at 0.2 s and 18 at 0.3 s, nothing may happen by 0.25 s, and 18 comes first by 0.35 s. A
// surviving 17 would already show at the first check.
TEST_F(BoardStatesTest, ASecondDelayedChangeReplacesTheFirst)
{
    mBoard->ChangeStateDelayed(17, 0.2f);
    mBoard->ChangeStateDelayed(18, 0.3f);
    EXPECT_NE(mBoard->getActionByTag(Board::kTagDelayedState), nullptr);
    mBoard->states.clear();
    advance(0.25f);
    EXPECT_TRUE(mBoard->states.empty());
    advance(0.1f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 18);
    EXPECT_EQ(std::count(mBoard->states.begin(), mBoard->states.end(), 17), 0);
}

TEST_F(BoardStatesTest, SpawningWaitsForTheRefillUnlessAPopupIsOpen)
{
    // Coming from state 5, the change to 7 still refills the grid, but the board stays in 5 and
    // schedules no follow-up.
    mBoard->meState = 5;
    mBoard->ChangeState(7);
    EXPECT_EQ(mBoard->fills, 1);
    EXPECT_EQ(mBoard->meState, 5);
    EXPECT_EQ(mBoard->getActionByTag(Board::kTagDelayedState), nullptr);

    mBoard->meState = 1;
    // From the waiting state the follow-up is tied to the refill time. With a refill of 0.3 s
    // nothing has moved at 0.35 s, and 8 is entered by 0.45 s, so there is a short margin after
    // the refill.
    mBoard->fillSeconds = 0.3f;
    mBoard->ChangeState(7);
    EXPECT_EQ(mBoard->meState, 7);
    mBoard->states.clear();
    advance(0.35f);
    EXPECT_TRUE(mBoard->states.empty());
    advance(0.1f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 8);
}

TEST_F(BoardStatesTest, StartedShowsADiscoveryOrDecidesByTheLegalMove)
{
    EventLog events({kMRWEventShowPuzzleDiscoveryPopup});
    // A waiting discovery takes precedence: state 0 posts the popup event, empties the set and
    // goes no further. The cases below start with an empty set and so reach the check for a legal
    // move.
    mBoard->msDiscoveredPuzzles.insert(def(Content::kCarrot));
    mBoard->ChangeState(0);
    EXPECT_EQ(events.count(kMRWEventShowPuzzleDiscoveryPopup), 1);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{0});
    EXPECT_TRUE(mBoard->msDiscoveredPuzzles.empty());

    // With a legal move, a restored board goes straight to waiting, while a new one first runs the
    // obstacle steps from 12 until the held 11. Without a legal move both go to 17, whether
    // restored or not.
    const struct
    {
        bool restored;
        bool legal;
        std::vector<BoardState> entered;
    } cases[] = {{true, true, {0, 1}}, {false, true, {0, 12, 9, 10, 11}}, {true, false, {0, 17}}, {false, false, {0, 17}}};
    mBoard->held = {11};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.restored) + std::to_string(c.legal));
        mBoard->mbRestoredFromSave = c.restored;
        mBoard->legalMove = c.legal;
        mBoard->states.clear();
        mBoard->ChangeState(0);
        EXPECT_EQ(mBoard->states, c.entered);
        // The blocked-board sequence reaches the board's own handling 1 s later.
        advance(1.05f);
        mBoard->stopAllActions();
    }
    EXPECT_EQ(mBoard->blocked, 2) << "no legal move: the blocked-board sequence";
}

// Each state from 10 to 16 posts one light recalculation when entered, while 9 posts none. On
// device class 2 no such event is posted at all.
TEST_F(BoardStatesTest, LightsAreRecalculatedAfterTheObstacleStepsButNotOnTheWeakestDevices)
{
    for (int deviceClass : {3, 2})
        for (int state = 9; state <= 16; ++state)
        {
            SCOPED_TRACE(std::to_string(deviceClass) + " " + std::to_string(state));
            mBoard->miDeviceClass = deviceClass;
            EventLog events({kMRWEventRecalculateLights});
            mBoard->states.clear();
            mBoard->ChangeState(state);
            mBoard->stopAllActions();
            // A step that has nothing to do enters its successor at once, which posts its own.
            const auto stepsPosting = std::count_if(mBoard->states.begin(), mBoard->states.end(),
                                                    [](BoardState s) { return s >= 10 && s <= 16; });
            EXPECT_EQ(events.count(kMRWEventRecalculateLights), deviceClass != 2 ? stepsPosting : 0);
        }
}

// The order is not numeric: 12 comes before 9, and 14 runs only after 15 and 16. Four seconds of
// play cover the delays between the steps, so the whole run down to waiting is recorded.
TEST_F(BoardStatesTest, TheObstacleStepsRunInTheirOrderToTheNextWait)
{
    mBoard->states.clear();
    mBoard->ChangeState(12);
    advance(4.0f);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{12, 9, 10, 11, 13, 15, 16, 14, 17, 18, 1}));
}

TEST_F(BoardStatesTest, TheMoveEndsTheBoardWhenNoMovesAreLeft)
{
    // The limit is 10, so 10 used moves end the board with 19 unless the island still has moves.
    // With 9 used the board waits for the last move, unless the challenge has been claimed, which
    // ends it at once.
    const struct
    {
        int used;
        bool islandMoves;
        bool claimed;
        BoardState next;
    } cases[] = {{10, false, false, 19}, {10, true, false, 1}, {9, false, false, 1}, {9, false, true, 19}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.used);
        mBar.miMovesUsed = c.used;
        mScene->mbIslandMovesLeft = c.islandMoves;
        mBoard->mbChallengeClaimed = c.claimed;
        EventLog events({kMRWEventBoardCleanedAfterMove});
        mBoard->states.clear();
        mBoard->ChangeState(18);
        EXPECT_EQ(events.count(kMRWEventBoardCleanedAfterMove), 1);
        // Entry 0 is state 18 itself and entry 1 is its decision. The size is asserted first
        // because reading a missing entry would be undefined.
        ASSERT_GE(mBoard->states.size(), 2u);
        EXPECT_EQ(mBoard->states[1], c.next);
    }
    // The popup count runs over all the cases, and two of the four rows end in 19.
    EXPECT_EQ(mScene->miFinishedPopups, 2);
}

TEST_F(BoardStatesTest, TheCleanupAfterAMoveClearsTheMarksBeforeTheNextWait)
{
    fill(Content::kWheat);
    Puzzle* stone = mBoard->put(2, 2, Content::kImmovable);
    stone->mbAlreadyTicked = stone->mbAlreadyFired = stone->mbWasActivatedThisTurn = true;
    // The per-turn marks are set on a piece in the turn obstacle list, and the claim marks on an
    // ordinary grid piece, so both ways of clearing are covered.
    mBoard->mvTurnObstacles = {stone};
    Puzzle* claimed = mBoard->GetPuzzle(1, 1);
    claimed->mbClaimed = claimed->mbExcludedFromTargets = true;
    claimed->SetSelectionState(Puzzle::kStateDimmed);
    mBoard->ChangeState(18);
    EXPECT_FALSE(stone->mbAlreadyTicked || stone->mbAlreadyFired || stone->mbWasActivatedThisTurn);
    EXPECT_FALSE(claimed->mbClaimed || claimed->mbExcludedFromTargets);
    EXPECT_EQ(claimed->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(mBoard->meState, 1);
}

// Entering the waiting state takes the snapshot, saves, drops finished removals and resets running
// counters in one go. The test enters it repeatedly, changing one condition at a time: first
// without a quest, then with one, then with snapshots suspended, then with them disabled.
TEST_F(BoardStatesTest, WaitingForInputSavesOnceInOneTransactionAndReleasesFinishedRemovals)
{
    ChallengeManager::Create();
    AchievementManager::Create();
    // A chain-length counter of one board, which the removing step starts again.
    auto* chain = new AchievementDefinition();
    chain->miId = 1;
    chain->miCounterKey = 1018;
    chain->miTargetValue = 100;
    chain->miRunningTotal = 7;
    chain->miValue = 7;
    AchievementManager::GetInstance()->AddAchievement(chain);
    AchievementManager::GetInstance()->BuildIndexes();
    mBoard->realSnapshots = true;
    BoardSave* first = mBoard->mpCurrentMoveSave;
    BoardSave* second = mBoard->mpPreviousMoveSave;

    Puzzle* done = Puzzle::create(def(Content::kWheat));
    Puzzle* flying = Puzzle::create(def(Content::kWheat));
    // The removal list holds raw pointers and takes no reference by itself, so each piece gets one
    // here to stay alive while it is listed.
    done->retain();
    flying->retain();
    // Only this piece is marked as finished; the other must still be on the list afterwards.
    done->mbReadyForRemoval = true;
    mBoard->mvPuzzlesToRemove = {done, flying};

    EventLog events({kMRWEventRefreshToolsUsability});
    // Asks for the previous snapshot to be cleared. The request is used up by one wait: the flag
    // is false afterwards, and the next wait leaves its previous snapshot uncleared.
    mBoard->mbClearPreviousMove = true;
    logged().clear();
    mBoard->ChangeState(1);
    EXPECT_EQ(mBoard->snapshots, 1);
    EXPECT_EQ(mBoard->mpCurrentMoveSave, second) << "the two snapshots swap";
    EXPECT_EQ(mBoard->mpPreviousMoveSave, first);
    EXPECT_TRUE(first->mbPreviousMove);
    EXPECT_FALSE(second->mbPreviousMove);
    EXPECT_FALSE(second->mbCleared);
    EXPECT_TRUE(first->mbCleared);
    EXPECT_FALSE(mBoard->mbClearPreviousMove);
    // The log is cleared just before the change, so this counts the save transactions of that
    // single wait.
    const int transactions = static_cast<int>(std::count_if(logged().begin(), logged().end(), [](const std::string& l) {
        return l.find("finishSaveTransaction received") != std::string::npos;
    }));
    EXPECT_EQ(transactions, 1);
    // No quest is active yet, so the wait must not write a royal quest save. The same check turns
    // true after the quest is joined.
    EXPECT_FALSE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName));

    EXPECT_EQ(mBoard->mvPuzzlesToRemove, std::vector<Puzzle*>{flying});
    EXPECT_EQ(events.count(kMRWEventRefreshToolsUsability), 1);
    EXPECT_EQ(chain->miRunningTotal, 0);
    EXPECT_EQ(chain->miValue, 7) << "the best value keeps the record";

    // With a royal quest, and once more without clearing: the new previous snapshot keeps its undo.
    ServerQuestData quest;
    quest.QuestID = "q";
    quest.QuestDefinitionID = 10;
    quest.QuestState = 1;
    quest.Participants.emplace_back("friend", true, 0, false, false);
    ChallengeManager::GetInstance()->OnQuestJoined("me", &quest);
    ASSERT_NE(ChallengeManager::GetInstance()->GetActiveRoyalQuestDefinition(), nullptr);
    mBoard->ChangeState(1);
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName));
    // The snapshots have swapped again, so second is now the previous one. It stays usable for
    // undo because no clearing was requested this time.
    EXPECT_FALSE(second->mbCleared);

    // Suspending and disabling are separate switches, so each is tried while the other would allow
    // a snapshot. The count stays at 2, from the two earlier waits.
    mBoard->mbSnapshotsSuspended = true;
    mBoard->ChangeState(1);
    mBoard->mbSnapshotsSuspended = false;
    mBoard->mbSnapshotsEnabled = false;
    mBoard->ChangeState(1);
    EXPECT_EQ(mBoard->snapshots, 2);
    AchievementManager::Destroy();
    ChallengeManager::Destroy();
}

TEST_F(BoardStatesTest, TheSnapshotRecordsCellsFlagsTreasuresAndTheQueuedChest)
{
    fill(Content::kCarrot);
    Puzzle* flagged = mBoard->put(2, 3, Content::kWheat);
    flagged->mbPoisoned = true;
    flagged->mbLastPuzzle = true;
    flagged->mbWasActivatedThisTurn = false;
    flagged->miObstacleCounter = 4;
    flagged->miPower = 7;
    // Clears the flag on all other pieces too, so what the snapshot records for it does not depend
    // on how put() leaves a new piece.
    for (const auto& column : mBoard->mGrid)
        for (Puzzle* piece : column)
            if (piece != nullptr && piece != flagged)
                piece->mbWasActivatedThisTurn = false;
    Puzzle* queued = Puzzle::create(def(Content::kChest));
    mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.push_front(queued);
    // Overwriting the front of the queue later in the test drops the only listed pointer to this
    // piece, so the test keeps its own reference and releases it at the end.
    queued->retain();
    mBar.miMovesUsed = 3;
    Profile::GetInstance()->SetToolMap({{1003, 2}, {1039, 1}});
    Profile::GetInstance()->SetPuzzleResearchProgress(Content::kCarrot, 6);
    // Each hook fills one value that the board does not hold itself. The distinct numbers 3, 11
    // and 4 show that each value lands in its own field.
    Board::GetStateSaveHooks().gatherTimeBar = [](BoardSave& save) { save.miMovesMultiplier = 3; };
    Board::GetStateSaveHooks().gatherSceneCounters = [](BoardSave& save) { save.miCoinsSpentOnTools = 11; };
    Board::GetStateSaveHooks().gatherVillageStock = [](BoardSave& save) { save.mmResourcesQuantities = {{1, 4}}; };

    // The qualified name calls Board's own version directly, bypassing any override in the test
    // board.
    mBoard->Board::TakeSnapshot();
    // The hooks are shared by all boards and would otherwise still run in later tests.
    Board::GetStateSaveHooks() = {};
    const BoardSave& state = *mBoard->mpCurrentMoveSave;
    // What resume and undo give back to the player.
    EXPECT_EQ(state.mmToolsQuantities, (std::map<int, int>{{1003, 2}, {1039, 1}}));
    EXPECT_EQ(state.mmResearchProgress.at(Content::kCarrot), 6);
    EXPECT_EQ(state.miMovesMultiplier, 3);
    EXPECT_EQ(state.miCoinsSpentOnTools, 11);
    EXPECT_EQ(state.mmResourcesQuantities, (std::map<int, int>{{1, 4}}));
    ASSERT_EQ(state.mvPuzzles.size(), 36u);
    // Cells are stored column by column with six rows each, so column 2, row 3 is entry 2 * 6 + 3
    // = 15.
    const PuzzleSave& cell = state.mvPuzzles[2 * 6 + 3];
    EXPECT_EQ(cell.puzzleId, Content::kWheat);
    EXPECT_TRUE(cell.isPoisoned);
    EXPECT_TRUE(cell.isLastPuzzle);
    EXPECT_FALSE(cell.wasActivatedThisTurn);
    EXPECT_EQ(cell.obstacleCounter, 4);
    EXPECT_EQ(cell.power, 7);
    EXPECT_EQ(state.mvPuzzles[0].puzzleId, Content::kCarrot);
    EXPECT_FALSE(state.mvPuzzles[0].isPoisoned);
    // The flagged board carries no treasure, and -1 stands for none in each of the three ids.
    EXPECT_EQ(state.mTreasure.chestDefinitionId, -1);
    EXPECT_EQ(state.mTreasure.treasureDefinitionId, -1);
    EXPECT_EQ(state.mTreasure.collectionDefinitionId, -1);
    EXPECT_EQ(state.meQueuedChest, Content::kChest);
    EXPECT_EQ(state.miMoves, 3);
    EXPECT_EQ(state.miMaxMoves, 10);
    EXPECT_FALSE(state.mbCleared);

    // With wheat at the front of the queue there is no chest to remember, so the next snapshot
    // must write 0 and not keep the earlier chest.
    mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.front() = Puzzle::create(def(Content::kWheat));
    mBoard->Board::TakeSnapshot();
    EXPECT_EQ(mBoard->mpCurrentMoveSave->meQueuedChest, 0);
    mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.pop_front();
    queued->release();
}

// State 19 has two outcomes. If something can still be collected, it stores the turn obstacles
// aside, silences their loops and goes on to 20; otherwise it restores the obstacles and shows the
// end popup. The test takes both paths on the same board, so the second undoes what the first
// stored.
TEST_F(BoardStatesTest, FinishedLeadsToTheFinalCollectionOrTheEndPopup)
{
    fill(Content::kWheat);
    Puzzle* morpherA = Puzzle::create(def(Content::kMorpher));
    Puzzle* morpherB = Puzzle::create(def(Content::kMorpher));
    Puzzle* stone = Puzzle::create(def(Content::kImmovable));
    // The immovable sits between the morphers so that the comparison also proves that the order
    // survives the move to the backup and back.
    mBoard->mvTurnObstacles = {morpherA, stone, morpherB};
    // The ship is the one piece left to take, which is what sends the board into the final
    // collection. Replacing it with wheat below removes that reason.
    mBoard->put(0, 0, Content::kShip);
    // The morphers' and the immovable's looping sounds, on a real sound engine.
    AudioManager* audio = startTone({108, 106}, true);
    ASSERT_NE(audio, nullptr);

    mBoard->states.clear();
    mBoard->ChangeState(19);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{19, 20}));
    EXPECT_EQ(mBoard->snapshots, 1);
    EXPECT_TRUE(mBoard->mvTurnObstacles.empty());
    EXPECT_EQ(mBoard->mvObstaclesBackup, (std::vector<Puzzle*>{morpherA, stone, morpherB}));
    EXPECT_FALSE(audio->IsSoundPlaying(108));
    EXPECT_FALSE(audio->IsSoundPlaying(106));
    // The engine was started for this test only, and is taken down once both loops have been
    // checked.
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
    EXPECT_TRUE(mBoard->mbFinalCollection);
    EXPECT_NE(mBoard->mpTouchListener, nullptr);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetSelectionState(), Puzzle::kStateFree) << "the ship may be taken";
    EXPECT_EQ(mBoard->GetPuzzle(1, 0)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_EQ(mScene->miFinishedPopups, 0);

    // Nothing left to take: the turn obstacles come back and the popup shows.
    mBoard->put(0, 0, Content::kWheat);
    mBoard->states.clear();
    mBoard->ChangeState(19);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{19});
    EXPECT_EQ(mBoard->mvTurnObstacles, (std::vector<Puzzle*>{morpherA, stone, morpherB}));
    EXPECT_TRUE(mBoard->mvObstaclesBackup.empty());
    EXPECT_EQ(mScene->miFinishedPopups, 1);
}

TEST_F(BoardStatesTest, AToolMarksItsTargetsThenRunsAfterItsLeadIn)
{
    fill(Content::kCarrot);
    Puzzle* wheat = mBoard->put(3, 3, Content::kWheat);
    int runs = 0;
    auto* tool = new FakeTool();
    // Set before the tool is handed over, since firing writes through this pointer.
    tool->runs = &runs;
    tool->leadIn = 0.5f;
    tool->duration = 0.2f;
    mBoard->mpAwaitingAction = tool;
    // One selection is left, so picking a single target uses them up and the tool starts without a
    // further choice.
    mBoard->miSelectionsLeft = 1;
    mBoard->ChangeState(3);
    EXPECT_EQ(wheat->GetSelectionState(), Puzzle::kStateToolTarget);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_TRUE(mBoard->mbOverlayLook);

    EventLog events({kMRWEventPuzzleSelected, kMRWEventResetOneMoveChallenges});
    mBoard->states.clear();
    mBoard->SelectToolTarget(wheat);
    EXPECT_EQ(events.count(kMRWEventPuzzleSelected), 1);
    EXPECT_EQ(tool->selected, std::vector<Puzzle*>{wheat});
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{4}) << "no target left: the tool runs";
    EXPECT_EQ(events.count(kMRWEventResetOneMoveChallenges), 1);
    EXPECT_EQ(mScene->miToolPanelHides, 1);
    EXPECT_EQ(runs, 0) << "the lead-in first";
    // Just past the lead-in of 0.5 s, so the tool has fired and been dropped, about 0.05 s ago.
    advance(0.55f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mBoard->mpAwaitingAction, nullptr);
    EXPECT_FALSE(mBoard->mbOverlayLook);
    EXPECT_EQ(mScene->miToolsUsed, 1);
    mBoard->states.clear();
    // Brings the time since firing to about 0.18 s, still short of the tool's 0.2 s. The next 0.05
    // s pass that mark, and the board moves on to 8.
    advance(0.13f);
    EXPECT_TRUE(mBoard->states.empty());
    advance(0.05f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 8);

    // No tool at all: back to waiting.
    mBoard->stopAllActions();
    mBoard->states.clear();
    mBoard->ChangeState(3);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{3, 1}));
}

TEST_F(BoardStatesTest, TutorialTriggersAtEachWait)
{
    Profile* profile = Profile::GetInstance();
    ASSERT_NE(profile, nullptr);
    const int kCounter = 1018;
    // Each row changes a neutral wheat board just enough to trigger one tutorial; the number at
    // the start of its name is the expected type.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        int expected;
    } cases[] = {
        {"14: last move, tool offered and owned, piece 3",
         [&] {
             // Nine of ten moves are used, which leaves exactly the last one.
             mBar.miMovesUsed = 9;
             ruleset()->SetEntityAvailabilityCount(kCounter, 1);
             profile->SetToolCount(kCounter, 1);
             // Only the id on this one piece is overwritten; its definition remains that of the
             // carrot.
             mBoard->put(4, 4, Content::kCarrot)->miPuzzleId = 3;
         },
         14},
        {"13: a path of pieces 2 as long as their first research value",
         [&] {
             ruleset()->SetAllNextPuzzlesUnlocked(true);
             // The path runs up column 0 from row 0, so this relies on a length of at most six,
             // the height of the grid. The lower bound of 1 places a piece even if the value is 0.
             const int length = def(Content::kCarrot)->GetResearchDependentValue1();
             for (int row = 0; row < std::max(length, 1); ++row)
                 mBoard->put(0, row, Content::kCarrot);
         },
         13},
        {"24: the second counter used once", [&] { mBar.miSecondMovesUsed = 1; }, 24},
        {"27: a piece remembered from a gathering",
         [&] {
             // As the scene hears a selection that gathered resource 4.
             MRWEvent gathered("Puzzle Selected", kMRWEventPuzzleSelected147, new ActionIntIntData(4, 1));
             mScene->HandleEvent(gathered);
         },
         27},
        {"43: a piece 20", [&] { mBoard->put(1, 1, Content::kCarrot)->miPuzzleId = 20; }, 43},
        {"52: a pirate", [&] { mBoard->put(1, 1, Content::kPirate); }, 52},
        {"53: piece 252", [&] { mBoard->put(1, 1, Content::kCarrot)->miPuzzleId = 252; }, 53},
        {"54: piece 253", [&] { mBoard->put(1, 1, 253); }, 54},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fill(Content::kWheat);
        mBar.miMovesUsed = 0;
        mBar.miSecondMovesUsed = 0;
        mScene->miLastGatheredResourceID = -1;
        ruleset()->SetAllNextPuzzlesUnlocked(false);
        // Tutorial 30 is asked for at every wait, so it is marked as played to leave only the
        // row's own type in mTried.
        mPlayed = {30};
        mTried.clear();
        // Runs after the reset above, which would otherwise wipe out what the row has set up.
        c.arrange();
        mBoard->ChangeState(1);
        EXPECT_EQ(mTried, std::vector<int>{c.expected});
    }

    // A board of pieces 2 answers at once, with a path or without one.
    ruleset()->SetAllNextPuzzlesUnlocked(true);
    fill(Content::kCarrot);
    // The grid has 36 cells, so a path of 37 is impossible and nothing may be tried, while 30 fits
    // and gives 13. The search has to settle both quickly, although every cell matches and the
    // number of possible paths is huge.
    for (const auto& [length, expected] : {std::make_pair(37, std::vector<int>{}), std::make_pair(30, std::vector<int>{13})})
    {
        SCOPED_TRACE(length);
        // Both counts are set so that the length holds whichever of them the research state
        // selects.
        def(Content::kCarrot)->miNextPieceCount = length;
        def(Content::kCarrot)->miNextPieceCountPreResearch = length;
        mTried.clear();
        mBoard->ChangeState(1);
        EXPECT_EQ(mTried, expected);
    }
    ruleset()->SetAllNextPuzzlesUnlocked(false);

    // 30 always, and each only once; 13, 14 and 24 only while no tutorial runs.
    mPlayed.clear();
    mTried.clear();
    fill(Content::kWheat);
    // This alone would trigger 24, as in the table above, but the running tutorial 5 has to hold
    // it back.
    mBar.miSecondMovesUsed = 1;
    mCurrentTutorial = 5;
    mBoard->ChangeState(1);
    mBoard->ChangeState(1);
    EXPECT_EQ(mTried, std::vector<int>{30});
}

// Autoplay picks one of the offered chains on entering the waiting state. A chain with a map, or
// with the ship and a chest together, wins regardless of length; otherwise the longest wins, and
// the earlier one on a tie.
TEST_F(BoardStatesTest, AutoplayTakesAMapChainAtOnceElseTheLongest)
{
    fill(Content::kWheat);
    Puzzle* a = mBoard->GetPuzzle(0, 0);
    Puzzle* b = mBoard->GetPuzzle(0, 1);
    Puzzle* c = mBoard->GetPuzzle(0, 2);
    Puzzle* d = mBoard->GetPuzzle(1, 0);
    Puzzle* e = mBoard->GetPuzzle(1, 1);
    Puzzle* f = mBoard->GetPuzzle(1, 2);
    Puzzle* map = mBoard->put(3, 0, Content::kMap);
    Puzzle* ship = mBoard->put(4, 0, Content::kShip);
    Puzzle* chest = mBoard->put(4, 1, Content::kChest);
    mBoard->mbAutoplay = true;

    // In the first row, {d, e, f} and {a, b, c} both have three pieces and the earlier is taken.
    // In the second, the map chain of two beats chains of three.
    const struct
    {
        const char* name;
        std::vector<std::vector<Puzzle*>> candidates;
        std::vector<Puzzle*> taken;
    } cases[] = {
        {"longest, first of a tie", {{a, b}, {d, e, f}, {a, b, c}}, {d, e, f}},
        {"a map chain at once", {{a, b, c}, {map, d}, {d, e, f}}, {map, d}},
        {"the ship with a chest", {{a, b, c}, {ship, chest}}, {ship, chest}},
        {"the ship without a chest is only a chain", {{a, b, c}, {ship, e}}, {a, b, c}},
    };
    // Inside the loop, c is the table row and hides the piece of the same name, which is only used
    // to build the table.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mBoard->candidates = c.candidates;
        mBoard->mvCollectedChains.clear();
        mBoard->ChangeState(1);
        // Exactly one chain may be collected per wait, and the index below needs it to exist.
        ASSERT_EQ(mBoard->mvCollectedChains.size(), 1u);
        EXPECT_EQ(mBoard->mvCollectedChains[0], c.taken);
    }
}
