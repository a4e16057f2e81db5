/*
 * Drives a board through the steps that follow a move and checks what each step asks for: the next
 * state, a popup, a shuffle, a removal or a replacement. StepBoard and StepScene override calls
 * the steps make and write down what they were given, while Recorder does the same for events sent
 * through the hub. The fixture fills a 6 x 6 grid with wheat; a case then swaps in the pieces it
 * needs, triggers a step and reads what was recorded. Where a step waits, the case looks once
 * right after the call and again after time has run.
 */
#include "BoardStage.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/PNManager.h"
#include "UI/PopupData.h"

#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

using testsupport::BoardContent;

class StepScene : public BoardScene
{
public:
    // The returned scene is already autoreleased, so whoever wants to keep it past the pool's next
    // clearing must hold a reference. SetUp passes it to runScene directly.
    static StepScene* create()
    {
        auto* scene = new StepScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Replaces the popup with a count. The obstacle list is sampled during the call, because a
    // look after FinishBoard returns could not tell whether the obstacles were restored before the
    // popup or after it.
    void ShowBoardFinishedPopup() override
    {
        ++finishedPopups;
        obstaclesAtPopup = board != nullptr ? board->mvTurnObstacles.size() : 0;
    }
    Board* board = nullptr;
    int finishedPopups = 0;
    std::size_t obstaclesAtPopup = 0;
};

class StepBoard : public TestBoard
{
public:
    // Takes the place of the shuffle, so the pieces stay in their cells and the request can be
    // compared with exact values.
    void ShufflePuzzles(const engine::Vec2& centre, const std::set<int>& skipped) override
    {
        shuffleCentres.push_back(centre);
        shuffleSkips.push_back(skipped);
    }
    // The frame is pushed before the base call because entering a state may enter the next one
    // inside the same call. Pushing it afterwards would store the frames of nested changes in
    // reverse order, and frames[i] would no longer belong to states[i].
    void ChangeState(BoardState state) override
    {
        frames.push_back(frame);
        TestBoard::ChangeState(state);
    }
    // Visibility is read here, at the moment of the request, since the piece may be shown later.
    // The entries of spawned and spawnedVisible share their index.
    void SpawnNewPuzzle(Puzzle* piece, float seconds) override
    {
        spawned.emplace_back(piece, seconds);
        spawnedVisible.push_back(piece->isVisible());
    }
    std::vector<engine::Vec2> shuffleCentres;
    std::vector<std::set<int>> shuffleSkips;
    std::vector<std::pair<Puzzle*, float>> spawned;
    std::vector<bool> spawnedVisible;
    // The frame each state was entered in.
    int frame = 0;
    std::vector<int> frames;
};

class Recorder : public MRWEventListener
{
public:
    // miType is set in the initialiser list because RegisterEvents, called from the body, reads
    // it. The virtual call made here resolves to this class's own version.
    explicit Recorder(int type) : miType(type) { RegisterEvents(); }
    // The recorders are locals of a test body, so they must leave the hub before their stack frame
    // goes.
    ~Recorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, miType); }
    // The payload's type decides what is stored: a definition adds its id, a collection adds its
    // size and its two flags joined by "or". The count rises for an event with any other payload,
    // or none, as well. Returning false leaves the event unconsumed.
    bool HandleEvent(const MRWEvent& event) override
    {
        if (const auto* kind = dynamic_cast<const MRWEventData<PuzzleDefinition*>*>(event.GetData()))
            kinds.push_back(kind->GetValue()->miID);
        if (const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData()))
        {
            collectedCounts.push_back(collected->mvPuzzles.size());
            flags.push_back(collected->mbByChain || collected->mbSecondFlag);
        }
        ++count;
        return false;
    }
    int miType;
    int count = 0;
    std::vector<int> kinds;
    std::vector<std::size_t> collectedCounts;
    std::vector<bool> flags;
};

class BoardStepsTest : public BoardContentStage
{
protected:
    // The order matters: the ruleset is prepared before Init takes it, and the scene runs before
    // the board joins it, so that runFor can advance the board's delayed actions. Once addChild
    // has run, the scene's reference keeps the autoreleased board alive.
    void SetUp() override
    {
        BoardContentStage::SetUp();
        prepareRuleset();
        mScene = StepScene::create();
        support::runScene(mScene);
        mBoard = new StepBoard();
        ASSERT_TRUE(mBoard->Init(mScene, 1, ruleset()));
        mBoard->autorelease();
        // Each step's own request is what these cases check; the obstacle steps would follow.
        mBoard->held = {10, 15};
        mScene->addChild(mBoard);
        mScene->board = mBoard;
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                place(column, row, BoardContent::kWheat);
    }
    Puzzle* place(int column, int row, int puzzleId) { return placeInCell(*mBoard, column, row, puzzleId); }

    StepScene* mScene = nullptr;
    StepBoard* mBoard = nullptr;
};

TEST_F(BoardStepsTest, EachDiscoveryPostsOnePopupThenTheImmovablesFollow)
{
    // Two kinds need three calls: the first two post one popup each without changing state, and
    // the third finds nothing pending and moves on to state 12.
    mBoard->msDiscoveredPuzzles = {def(BoardContent::kCarrot), def(BoardContent::kIron)};
    Recorder popups(kMRWEventShowPuzzleDiscoveryPopup);
    mBoard->UpdateDiscoveries();
    EXPECT_TRUE(mBoard->mbClearPreviousMove);
    EXPECT_EQ(popups.kinds.size(), 1u);
    EXPECT_TRUE(mBoard->states.empty());
    mBoard->UpdateDiscoveries();
    EXPECT_EQ(popups.kinds.size(), 2u);
    // Compared as sets, because the order in which the two kinds come up is not part of the check.
    EXPECT_EQ(std::set<int>(popups.kinds.begin(), popups.kinds.end()),
              (std::set<int>{BoardContent::kCarrot, BoardContent::kIron}));
    EXPECT_TRUE(mBoard->states.empty());
    EXPECT_FALSE(mBoard->HasPendingDiscoveries());
    mBoard->UpdateDiscoveries();
    ASSERT_FALSE(mBoard->states.empty());
    // Just the first state is compared, since the step of state 12 can go on to further states by
    // itself.
    EXPECT_EQ(mBoard->states.front(), 12);
}

TEST_F(BoardStepsTest, CleanupRemovesPoisonedObstaclesAsGathered)
{
    // With no obstacles there is nothing to wait for, so state 15 is requested within the call.
    // The record is cleared afterwards to keep it apart from the second half.
    mBoard->CleanupObstacles();
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{15}));
    mBoard->states.clear();

    Puzzle* poisoned = place(2, 2, BoardContent::kPirate);
    poisoned->mbPoisoned = true;
    // One poisoned obstacle and one healthy piece: the list must shrink from two to one, and the
    // event must carry a single piece.
    mBoard->mvTurnObstacles = {poisoned, mBoard->GetPuzzle(3, 3)};
    Recorder collected(kMRWEventPuzzlesCollected);
    const std::size_t queued = mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.size();
    mBoard->CleanupObstacles();
    EXPECT_EQ(collected.collectedCounts, (std::vector<std::size_t>{1}));
    EXPECT_EQ(collected.flags, (std::vector<bool>{false}));
    EXPECT_EQ(mBoard->GetPuzzle(2, 2), nullptr);
    EXPECT_EQ(mBoard->mvTurnObstacles.size(), 1u);
    // The factory's queue may not shrink and may not be empty: with nothing queued before, at
    // least one piece must be waiting now to fill the gap.
    EXPECT_GE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.size(), std::max<std::size_t>(queued, 1));
    EXPECT_EQ(mBoard->fills, 1);
    // The removal takes time, so state 15 must not be requested yet; it has to arrive within the
    // next 0.65 seconds.
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.65f);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{15}));
}

TEST_F(BoardStepsTest, ShuffleOnlyAroundAShipHitByAWhirl)
{
    mBoard->ShuffleBoardIfNeeded();
    // State 17 goes on by itself; only the step's own request counts here.
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 17);
    EXPECT_TRUE(mBoard->shuffleCentres.empty());
    mBoard->states.clear();

    // The same call now has a ship to work around. It must ask for a shuffle first and reach state
    // 17 after a delay, not at once.
    mBoard->mpShipHitByWhirl = mBoard->GetPuzzle(2, 4);
    mBoard->ShuffleBoardIfNeeded();
    ASSERT_EQ(mBoard->shuffleCentres.size(), 1u);
    // The centre lies 50 points above the cell's own position, which is half of the 100 points
    // between neighbouring cells.
    EXPECT_EQ(mBoard->shuffleCentres[0], mBoard->GetCellPosition(2, 4) + engine::Vec2(0.0f, 50.0f));
    // Cells are numbered column by column, six to a column, so column 2, row 4 is 2 * 6 + 4 = 16.
    // The ship's own cell is the one left out of the shuffle.
    EXPECT_EQ(mBoard->shuffleSkips[0], (std::set<int>{2 * 6 + 4}));
    // The pointer is cleared by the step, so the same hit does not cause another shuffle on the
    // next move.
    EXPECT_EQ(mBoard->mpShipHitByWhirl, nullptr);
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.65f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 17);
}

TEST_F(BoardStepsTest, CleanupAfterMoveClearsTheMoveAndSetsTheLook)
{
    Puzzle* obstacle = place(0, 0, BoardContent::kPirate);
    // Sets the marks a move can leave behind, on an obstacle in the turn list and on an ordinary
    // piece outside it, to show that the cleanup reaches both.
    obstacle->mbAlreadyTicked = obstacle->mbAlreadyFired = obstacle->mbObstacleGroup = true;
    mBoard->mvTurnObstacles = {obstacle};
    Puzzle* claimed = mBoard->GetPuzzle(1, 1);
    claimed->mbClaimed = claimed->mbExcludedFromTargets = true;
    claimed->SetSelectionState(Puzzle::kStateDimmed);
    mBoard->CleanupAfterMove();
    EXPECT_FALSE(obstacle->mbAlreadyTicked || obstacle->mbAlreadyFired || obstacle->mbObstacleGroup ||
                 obstacle->mbWasActivatedThisTurn);
    EXPECT_FALSE(claimed->mbClaimed || claimed->mbExcludedFromTargets);
    EXPECT_EQ(claimed->GetSelectionState(), Puzzle::kStateFree);

    // During the final collection only the pieces it takes keep the normal look.
    Puzzle* ship = place(2, 2, BoardContent::kShip);
    mBoard->mbFinalCollection = true;
    mBoard->CleanupAfterMove();
    EXPECT_EQ(claimed->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_EQ(ship->GetSelectionState(), Puzzle::kStateFree);

    // On the sea the ship keeps its look while it may sail; a locked one is reset.
    mBoard->mbFinalCollection = false;
    mBoard->meBoardMode = 3;
    // Both passes start from a dimmed ship: unlocked it stays dimmed, locked it returns to the
    // free look.
    for (bool locked : {false, true})
    {
        mBoard->mbShipLocked = locked;
        ship->SetSelectionState(Puzzle::kStateDimmed);
        mBoard->CleanupAfterMove();
        EXPECT_EQ(ship->GetSelectionState(), locked ? Puzzle::kStateFree : Puzzle::kStateDimmed) << locked;
    }
    mBoard->meBoardMode = 1;
}

TEST_F(BoardStepsTest, FinishingCollectsWhatIsLeftOrRestoresTheObstaclesFirst)
{
    // A ship still on the board sends FinishBoard to state 20 and holds back the popup.
    place(2, 2, BoardContent::kShip);
    mBoard->FinishBoard();
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{20}));
    EXPECT_EQ(mScene->finishedPopups, 0);

    place(2, 2, BoardContent::kWheat);
    // The two backed-up obstacles must be in the turn list by the time the popup is asked for,
    // which is why the scene's sample has to read 2 and the backup ends up empty.
    mBoard->mvObstaclesBackup = {mBoard->GetPuzzle(0, 0), mBoard->GetPuzzle(0, 1)};
    mBoard->FinishBoard();
    EXPECT_EQ(mScene->finishedPopups, 1);
    EXPECT_EQ(mScene->obstaclesAtPopup, 2u);
    EXPECT_TRUE(mBoard->mvObstaclesBackup.empty());
}

TEST_F(BoardStepsTest, AnImmovableRisesUnlessItsTopPieceHoldsItDown)
{
    mBoard->UpdateObstacles_Immovables();
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{9, 10}));

    // The blocked case comes first because it changes nothing; the second pass then places a new
    // top piece in the same cell.
    for (bool heldDown : {true, false})
    {
        SCOPED_TRACE(heldDown);
        mBoard->states.clear();
        // The mask belongs to the definition, so it applies to every wheat piece on the board. Bit
        // 32 makes the piece on top hold the immovable down.
        def(BoardContent::kWheat)->miPropertyMask = heldDown ? 32 : 0;
        Puzzle* top = place(1, 1, BoardContent::kWheat);
        Puzzle* immovable = Puzzle::create(def(BoardContent::kImmovable));
        // The immovable knows its cell, but the grid does not hold it: it is reached through the
        // top piece's link and through the two lists.
        immovable->miColumn = 1;
        immovable->miRow = 1;
        mBoard->addChild(immovable);
        immovable->SetObstacleActive(true);
        immovable->SetObstacleCounter(1);
        top->mpLinkedPuzzle = immovable;
        mBoard->mvTurnObstacles = {immovable};
        mBoard->mvBackgroundPuzzles = {immovable};
        mBoard->UpdateObstacles_Immovables();
        if (heldDown)
        {
            EXPECT_EQ(mBoard->states, (std::vector<BoardState>{9, 10}));
            EXPECT_EQ(mBoard->GetPuzzle(1, 1), top);
            // The link is cut before the immovable leaves the board, so the top piece keeps no
            // pointer to a node that may be gone.
            top->mpLinkedPuzzle = nullptr;
            immovable->removeFromParent();
            continue;
        }
        // The rise has stages: the cell is emptied within the call, the immovable stands in it
        // after 0.27 seconds, and the next states are requested within a further 0.1 seconds.
        EXPECT_EQ(mBoard->GetPuzzle(1, 1), nullptr);
        EXPECT_EQ(top->mpLinkedPuzzle, nullptr);
        runFor(0.27f);
        EXPECT_EQ(mBoard->GetPuzzle(1, 1), immovable);
        EXPECT_TRUE(mBoard->mvTurnObstacles.empty());
        EXPECT_TRUE(mBoard->mvBackgroundPuzzles.empty());
        EXPECT_TRUE(mBoard->states.empty());
        runFor(0.1f);
        EXPECT_EQ(mBoard->states, (std::vector<BoardState>{9, 10}));
    }
}

TEST_F(BoardStepsTest, AStoneRisingUnderAnObstacleOrTheMapTakesItOffEveryList)
{
    // Hides a stone under the given piece, in the same cell. The grid still shows the top piece;
    // the board owns the stone as a child, and the link is a plain pointer.
    auto stoneUnder = [this](Puzzle* top) {
        Puzzle* stone = Puzzle::create(def(BoardContent::kImmovable));
        stone->miColumn = top->miColumn;
        stone->miRow = top->miRow;
        mBoard->addChild(stone);
        stone->SetObstacleActive(true);
        stone->SetObstacleCounter(1);
        top->mpLinkedPuzzle = stone;
        return stone;
    };
    Puzzle* map = place(2, 2, BoardContent::kMap);
    Puzzle* pirate = place(3, 3, BoardContent::kPirate);
    Puzzle* underMap = stoneUnder(map);
    Puzzle* underPirate = stoneUnder(pirate);
    mBoard->mbMapPresent = true;
    mBoard->mpMapPuzzle = map;
    mBoard->mvTurnObstacles = {underMap, underPirate, pirate};
    mBoard->mvBackgroundPuzzles = {underMap, underPirate};

    mBoard->UpdateObstacles_Immovables();
    // The pirate leaves the list within the call, while the stones stay listed until they have
    // taken their cells.
    EXPECT_EQ(mBoard->mvTurnObstacles, (std::vector<Puzzle*>{underMap, underPirate})) << "the pirate is gone";
    EXPECT_FALSE(mBoard->mbMapPresent);
    EXPECT_EQ(mBoard->mpMapPuzzle, nullptr);
    runFor(0.27f);
    EXPECT_EQ(mBoard->GetPuzzle(2, 2), underMap);
    EXPECT_EQ(mBoard->GetPuzzle(3, 3), underPirate);
    EXPECT_TRUE(mBoard->mvTurnObstacles.empty());
    EXPECT_TRUE(mBoard->mvBackgroundPuzzles.empty());
}

TEST_F(BoardStepsTest, CleanupReplacesDyingObstaclesAfterTheirRemovalStarts)
{
    // Marked to die by an earlier step of this move; the cleanup has its own pass for them.
    Puzzle* dying = place(4, 4, BoardContent::kPirate);
    // The extra reference keeps the old piece's memory in use, so a replacement cannot land at the
    // same address and make the later comparison meaningless. The release at the end matches it.
    dying->retain();
    dying->mbDiesInto = true;
    dying->miDiesIntoPuzzleId = BoardContent::kCarrot;
    Puzzle* unnamed = place(1, 4, BoardContent::kPirate);
    unnamed->mbDiesInto = true; // no kind to become: it stays
    mBoard->mvTurnObstacles = {dying, unnamed};
    mBoard->CleanupObstacles();

    Puzzle* replacement = mBoard->GetPuzzle(4, 4);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, dying);
    EXPECT_EQ(replacement->GetPuzzleId(), BoardContent::kCarrot);
    // The replacement stands in its cell before its spawn is requested, so no fill is needed;
    // compare the poisoned obstacle, which leaves a gap and causes one.
    EXPECT_EQ(replacement->getPosition(), mBoard->GetCellPosition(4, 4));
    ASSERT_EQ(mBoard->spawned.size(), 1u);
    EXPECT_EQ(mBoard->spawned[0].first, replacement);
    EXPECT_FLOAT_EQ(mBoard->spawned[0].second, 0.09f);
    EXPECT_FALSE(mBoard->spawnedVisible[0]) << "hidden until it appears";
    EXPECT_EQ(mBoard->mvTurnObstacles, (std::vector<Puzzle*>{unnamed}));
    EXPECT_EQ(mBoard->GetPuzzle(1, 4), unnamed);
    EXPECT_EQ(mBoard->fills, 0);
    // Either list waits for the removals.
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.65f);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{15}));
    dying->release();
}

TEST_F(BoardStepsTest, WithoutObstaclesTheStepsFollowAtOnceWhenNoBannerShows)
{
    PNManager::Create();
    PNManager::GetInstance()->AddNotification(PNManager::kNotificationHelp, new PopupData());
    // Nothing is held here, so the whole chain may run. States and frames are cleared together to
    // keep their indices matched.
    mBoard->held.clear();
    mBoard->states.clear();
    mBoard->frames.clear();
    mBoard->ChangeState(8);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{8}) << "a banner is waiting";

    PNManager::GetInstance()->RemoveNotifications(PNManager::kNotificationHelp, 0);
    sendEvent(new MRWEvent("hidden", kMRWEventNotificationHidden));
    // Runs for at most 120 frames, two seconds, and stops early in state 1 or 19. Changes made by
    // the event above and by the first step both count as frame 0.
    for (; mBoard->frame < 120 && mBoard->meState != 1 && mBoard->meState != 19; ++mBoard->frame)
        support::stepFrame(1.0f / 60.0f);
    const std::vector<BoardState> expected = {8, 12, 9, 10, 11, 13, 15, 16, 14, 17, 18};
    ASSERT_GE(mBoard->states.size(), expected.size());
    EXPECT_EQ(std::vector<BoardState>(mBoard->states.begin(), mBoard->states.begin() + expected.size()), expected);
    // These steps add no wait: each one's successor starts in the same frame.
    // (State 8 itself waited for the banner before its step ran.)
    for (std::size_t i : {1u, 2u, 4u, 5u, 8u, 9u})
        EXPECT_EQ(mBoard->frames[i + 1], mBoard->frames[i]) << "after state " << mBoard->states[i];
    PNManager::Destroy();
}

TEST_F(BoardStepsTest, ABoardLeftWhileBannersAreQueuedIsNotCalledWhenTheyHide)
{
    PNManager::Create();
    PNManager::GetInstance()->AddNotification(PNManager::kNotificationHelp, new PopupData());
    Recorder discoveries(kMRWEventShowPuzzleDiscoveryPopup);
    auto* left = new StepBoard();
    ASSERT_TRUE(left->Init(mScene, 1, ruleset()));
    // With a discovery pending, a late call to the board would post a popup, so a count of zero
    // shows that the board was not called.
    left->msDiscoveredPuzzles.insert(def(BoardContent::kCarrot));
    left->ChangeState(8);
    EXPECT_EQ(left->states, std::vector<BoardState>{8}) << "a banner is waiting";
    // The board was not added to the scene, so this gives up the reference from its creation.
    left->release(); // gone with its scene

    PNManager::GetInstance()->RemoveNotifications(PNManager::kNotificationHelp, 0);
    sendEvent(new MRWEvent("hidden", kMRWEventNotificationHidden));
    EXPECT_EQ(discoveries.count, 0);
    PNManager::Destroy();
}

TEST_F(BoardStepsTest, ARisingImmovablePlaysItsSound)
{
    std::ifstream click(KV2_SOURCE_DIR "/Resources/Sfx/ui_click.aac", std::ios::binary);
    mContent->bundle().write("Sfx/ui_click.aac", std::string(std::istreambuf_iterator<char>(click), {}));
    AudioManager::Create();
    AudioManager* audio = AudioManager::GetInstance();
    audio->AddSound(157, "ui_click", 90.0f);
    for (bool heldDown : {true, false})
    {
        SCOPED_TRACE(heldDown);
        // Silences what the earlier pass may have started, so that the sound heard below belongs
        // to this pass.
        audio->StopAllSounds();
        def(BoardContent::kWheat)->miPropertyMask = heldDown ? 32 : 0;
        Puzzle* top = place(1, 1, BoardContent::kWheat);
        Puzzle* immovable = Puzzle::create(def(BoardContent::kImmovable));
        immovable->miColumn = immovable->miRow = 1;
        mBoard->addChild(immovable);
        immovable->SetObstacleActive(true);
        immovable->SetObstacleCounter(1);
        top->mpLinkedPuzzle = immovable;
        mBoard->mvTurnObstacles = {immovable};
        mBoard->UpdateObstacles_Immovables();
        EXPECT_EQ(audio->IsSoundPlaying(157), !heldDown);
        // Lets the rise run to its end, which takes less than 0.37 seconds, before the link is
        // cut.
        runFor(0.4f);
        top->mpLinkedPuzzle = nullptr;
    }
    // Delayed actions are stopped before the audio objects they might use are destroyed.
    mBoard->stopAllActions();
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

} // namespace
