/*
 * Covers what the time bars share: which bar is current, how moves are spent or restored, and how
 * the board's news reaches the info node. The tests of spending and move events use CountingBar,
 * which notes the calls the base class makes to its virtual methods, while Counter tallies posted
 * events. The others make real bars through TimeFlowBar::Create, where mode 1 gives farm, 2 mine
 * and 3 sea.
 */
#include "BarStage.h"

#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "BoardScene/TimeBarInfoNode.h"
#include "BoardScene/TimeFlowBar.h"

#include "App/BoardSceneWiring.h"
#include "Board/Board.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "Rules/PuzzlesMoveDoneData.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Records what the base hands on to a bar.
class CountingBar : public TimeFlowBar
{
public:
    CountingBar() : TimeFlowBar(1, 3) {}
    void AddMoves(int moves, float duration) override
    {
        // Noted first, then passed on, because the tests also read the used count that the base
        // method changes.
        spends.push_back({moves, duration});
        TimeFlowBar::AddMoves(moves, duration);
    }
    void AddIslandMoves(int moves) override
    {
        islandMoves.push_back(moves);
        // The count is kept up here so that the next restored event is compared with the true
        // number: 2 used against 0 restored must give -2.
        miSecondMovesUsed += moves;
    }
    float GetAnimationDuration() const override { return 0.25f; }
    struct Spend
    {
        int moves;
        float duration;
    };
    std::vector<Spend> spends;
    std::vector<int> islandMoves;
};

class Counter : public MRWEventListener
{
public:
    // mvTypes is filled before the body runs, so RegisterEvents finds its list; called from a
    // constructor, the virtual method resolves to this class's version.
    explicit Counter(std::vector<int> types) : mvTypes(std::move(types)) { RegisterEvents(); }
    ~Counter() override { unregisterFromAllEvents(this); }
    bool HandleEvent(const MRWEvent& event) override
    {
        ++counts[event.GetType()];
        // False leaves the event to the listeners after this one.
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }
    std::map<int, int> counts;

private:
    std::vector<int> mvTypes;
};

class TimeFlowBarTest : public BarStage
{
protected:
    void post(int type, IMRWEventData* data) { sendEvent(new MRWEvent("test", type, data)); }
};

TEST_F(TimeFlowBarTest, CreateMakesTheModesBarCurrentAndOtherModesLeaveTheCurrentOne)
{
    TimeFlowBar* farm = TimeFlowBar::Create(1, 600.0f);
    ASSERT_NE(farm, nullptr);
    // The test's own reference keeps the farm bar alive until the release below, whatever the pool
    // does.
    farm->retain();
    EXPECT_EQ(TimeFlowBar::GetCurrent(), farm);
    for (int mode : {0, 4})
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(TimeFlowBar::Create(mode, 600.0f), nullptr);
        EXPECT_EQ(TimeFlowBar::GetCurrent(), farm);
    }
    EXPECT_NE(dynamic_cast<FarmTimeFlowBar*>(farm), nullptr);
    EXPECT_NE(dynamic_cast<MineTimeFlowBar*>(TimeFlowBar::Create(2, 600.0f)), nullptr);
    TimeFlowBar* sea = TimeFlowBar::Create(3, 779.0f);
    EXPECT_NE(dynamic_cast<SeaTimeFlowBar*>(sea), nullptr);
    EXPECT_EQ(TimeFlowBar::GetCurrent(), sea);
    EXPECT_FLOAT_EQ(sea->getContentSize().width, 779.0f);

    // An older bar going away leaves the current one; the current one clears it. Off stage
    // nothing stops the bars' endless actions, which would keep their nodes alive: as leaving a
    // scene does, `cleanup` stops them.
    farm->cleanup();
    sea->cleanup();
    farm->release();
    EXPECT_EQ(TimeFlowBar::GetCurrent(), sea);
    // The autorelease pool still holds the sea bar, so clearing it drops that bar, whose end
    // resets the current pointer.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(TimeFlowBar::GetCurrent(), nullptr);
}

TEST_F(TimeFlowBarTest, SpendingPostsTheWarningOnlyForAMoveOrMore)
{
    Counter warnings({kMRWEvent3OrLessMovesLeft});
    struct Case
    {
        int moves;
        bool animated;
        int used;
        int warnings;
        float duration;
    };
    // Each amount reaches AddMoves once, and a negative one gives moves back with no floor at
    // zero: 0 - 2 = -2. The warning needs an amount of at least 1, and the animated flag picks
    // between GetAnimationDuration and 0.
    for (const Case& c : {Case{0, true, 0, 0, 0.25f}, Case{-2, true, -2, 0, 0.25f}, Case{1, true, 1, 1, 0.25f},
                          Case{3, false, 3, 1, 0.0f}})
    {
        SCOPED_TRACE(c.moves);
        CountingBar bar;
        warnings.counts.clear();
        bar.SpendMoves(c.moves, c.animated);
        EXPECT_EQ(bar.GetMoves(), c.used);
        EXPECT_EQ(warnings.counts[kMRWEvent3OrLessMovesLeft], c.warnings);
        ASSERT_EQ(bar.spends.size(), 1u);
        EXPECT_FLOAT_EQ(bar.spends[0].duration, c.duration);
    }
}

TEST_F(TimeFlowBarTest, MoveEventsReachTheBarWithoutBeingConsumed)
{
    CountingBar bar;
    bar.RegisterEvents();
    bar.miMovesLimit = 10;
    // Registered after the bar: sees every event the bar saw.
    Counter after({kMRWEventPuzzlesMoveDone, kMRWEventPuzzlesMovesRestored});

    // The second argument picks the counter: true sends the 2 to AddIslandMoves alone, false sends
    // it to AddMoves with the bar's animation time.
    post(kMRWEventPuzzlesMoveDone, new PuzzlesMoveDoneData(2, true, 3, false));
    ASSERT_EQ(bar.islandMoves, std::vector<int>{2});
    EXPECT_TRUE(bar.spends.empty());

    post(kMRWEventPuzzlesMoveDone, new PuzzlesMoveDoneData(2, false, 3, false));
    ASSERT_EQ(bar.spends.size(), 1u);
    EXPECT_EQ(bar.spends[0].moves, 2);
    EXPECT_FLOAT_EQ(bar.spends[0].duration, 0.25f);

    // An undo brings back moves 5 against 2 used and island moves 2 as they are: only the moves
    // change, at once.
    bar.spends.clear();
    bar.islandMoves.clear();
    // With 3 used, the restored 5 yields a spend of 5 - 3 = 2; the island count already stands at
    // 2, so nothing goes there.
    bar.miMovesUsed = 3;
    sendEvent(Board::MakePuzzlesMovesRestoredEvent({}, 3, 5, 2));
    ASSERT_EQ(bar.spends.size(), 1u);
    EXPECT_EQ(bar.spends[0].moves, 2);
    EXPECT_FLOAT_EQ(bar.spends[0].duration, 0.0f);
    EXPECT_TRUE(bar.islandMoves.empty());

    // Equal counters and no free moves: nothing.
    bar.spends.clear();
    // The bar itself now stands at 5 and 2, so the same event finds no difference: it is measured
    // against the bar's counters.
    sendEvent(Board::MakePuzzlesMovesRestoredEvent({}, 3, 5, 2));
    EXPECT_TRUE(bar.spends.empty());
    EXPECT_TRUE(bar.islandMoves.empty());

    sendEvent(Board::MakePuzzlesMovesRestoredEvent({}, 3, 5, 0));
    EXPECT_EQ(bar.islandMoves, std::vector<int>{-2});

    EXPECT_EQ(after.counts[kMRWEventPuzzlesMoveDone], 2);
    EXPECT_EQ(after.counts[kMRWEventPuzzlesMovesRestored], 3);
}

TEST_F(TimeFlowBarTest, FarmAndMineBarsHaveNoIslandMoves)
{
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        TimeFlowBar* bar = TimeFlowBar::Create(mode, 600.0f);
        ASSERT_NE(bar, nullptr);
        // Island moves are given as 4 used of 9. Farm and mine bars still report 0 left, while the
        // sea bar below gives 9 - 4 - 3 = 2. The ordinary moves are 20 - 1 = 19.
        bar->Reset(1, 20, 0, 4, 9, 1, {}, {}, 1);
        bar->AddIslandMoves(3);
        EXPECT_EQ(bar->GetIslandMovesLeft(), 0);
        EXPECT_EQ(bar->GetMovesLeft(), 19);
        bar->cleanup(); // off stage: its endless actions stop only so
    }
    TimeFlowBar* sea = TimeFlowBar::Create(3, 600.0f);
    sea->Reset(1, 20, 0, 4, 9, 1, {}, {}, 1);
    sea->AddIslandMoves(3);
    EXPECT_EQ(sea->GetIslandMovesLeft(), 2);
    sea->cleanup();
}

} // namespace

namespace {

TEST_F(TimeFlowBarTest, TheBoardsBonusPieceAndFreeMovesReachTheInfoNode)
{
    // Fills the hooks through which the board reaches the bar, so it has to run before
    // showSpawnIndicator is called below.
    BoardSceneWiring::Connect();
    TimeFlowBar* bar = onStage(TimeFlowBar::Create(2, 600.0f));
    TimeBarInfoNode* info = bar->GetInfoNode();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getParent(), bar);
    EXPECT_EQ(info->getLocalZOrder(), TimeFlowBar::kInfoNodeZOrder);
    EXPECT_EQ(info->getPosition(), engine::Vec2(300, 20));

    // The board shows and hides its forced next piece through its snapshot hooks.
    Board::GetStateSaveHooks().showSpawnIndicator(true, testsupport::BoardContent::kIron);
    EXPECT_TRUE(info->IsShowing());
    Board::GetStateSaveHooks().showSpawnIndicator(false, 0);
    runFor(0.3f);
    EXPECT_FALSE(info->IsShowing());

    // Free moves come with the board's event.
    post(kMRWEventPuzzlesFreeMoveDone, new PuzzleFreeMoveDoneData({{testsupport::BoardContent::kIron, 2}}, 2, 0));
    EXPECT_TRUE(info->IsShowing());
    EXPECT_EQ(info->GetQueueLength(), 1u);
}

} // namespace
