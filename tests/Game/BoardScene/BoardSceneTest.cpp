/*
 * Runs whole board scenes through the director's frames and checks what they post, lay out, save
 * and hand over to the next scene. A test makes a scene with villageBoard or createWithRuleset,
 * drives it with enter or entered, then pokes the board, the bar or the event hub and reads the
 * outcome from the scene and from singletons such as Profile, TutorialManager and
 * ChallengeManager. Those singletons outlive a scene, so a loop over cases has to undo what one
 * case leaves for the next. An EventLog hears only what is posted while it exists, so it is built
 * before the step it watches.
 */
#include "BoardSceneStage.h"

#include "App/BoardSceneWiring.h"
#include "App/BoardWiring.h"
#include "BoardScene/BoardInventoryNode.h"

#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "Board/MineBoard.h"
#include "Board/Puzzle.h"
#include "Config/AchievementDefinition.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/ToolNotification.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "support/RoyalQuestHelpers.h"

#include "director/Director.h"
#include "extension/TableView.h"
#include "platform/ENEAGLView.h"
#include "platform/MessageBox.h"
#include "scene/MenuItemFont.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/TransitionScene.h"
#include "support/DirectorView.h"
#include "support/LogRecorder.h"
#include "support/PngFile.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Adds to the stage what several tests share: rulesets of a chosen kind, royal quests with
// predictable names, a wait for the scene that follows a board, and achievement counters that
// reveal whether an entry started them again.
class BoardSceneTest : public BoardSceneStage
{
protected:
    // The stage goes down first because scenes were given the rulesets as raw pointers. Clearing
    // mRulesets before that would free rules which a scene still standing could reach.
    void TearDown() override
    {
        BoardSceneStage::TearDown();
        mRulesets.clear();
    }

    // The village's rules under another kind, owned by the test.
    GameRuleset* rulesetOfKind(int kind)
    {
        const GameRuleset* rules = village()->GetGameRuleset();
        auto made = std::make_unique<GameRuleset>(nullptr, kind);
        made->LoadPuzzleSets(testsupport::BoardContent::kFarmSet, testsupport::BoardContent::kMineSet,
                             testsupport::BoardContent::kSeaSet);
        // The farm, mine and sea parameters come from the village's own rules, so a board made
        // from this ruleset plays on the same figures and the kind is what a test varies.
        made->mpFarmParams = rules->mpFarmParams;
        made->mpMineParams = rules->mpMineParams;
        made->mpSeaParams = rules->mpSeaParams;
        // The unique_ptr is empty after the move, so the result is read back from the vector. The
        // raw pointer stays good when later rulesets make the vector grow, since growth moves the
        // owning pointers and not the rulesets.
        mRulesets.push_back(std::move(made));
        return mRulesets.back().get();
    }

    // The counter is raised before the name is built, so the first quest is "quest1" and the
    // second "quest2"; FinishingLeavesForTheRightScene rebuilds the latest name from the same
    // counter. The ASSERT ends this helper alone: a test that calls it carries on after a failure
    // here.
    void startRoyalQuest()
    {
        ASSERT_NE(testsupport::openRoyalQuest(kQuest, "quest" + std::to_string(++mQuestsOpened)), nullptr);
    }

    // Frames until the director runs a scene that is no transition, at most three seconds.
    engine::Scene* sceneAfterTransition()
    {
        // Scenes change in the director's frame, which draws too.
        engine::Director* director = engine::Director::getInstance();
        // The limit keeps a scene change that never comes from hanging the test: after 180 steps
        // the loop gives up and the caller gets null, which callers assert on.
        for (int frame = 0; frame < 180; ++frame)
        {
            mDriver->step();
            engine::Scene* running = director->getRunningScene();
            // Two kinds of running scene are passed over: a transition, which is no KVScene, and
            // the board that is still on screen before the transition takes over. For that reason
            // this helper cannot wait for a change from one board to another.
            if (dynamic_cast<KVScene*>(running) != nullptr && dynamic_cast<BoardScene*>(running) == nullptr)
            {
                // One more frame runs with the new scene in place before the caller looks at it.
                mDriver->step();
                return running;
            }
        }
        return nullptr;
    }

    // Counters of the keys an entry starts again, each at 7 (made once, then set again).
    void armEntryCounters()
    {
        AchievementManager* achievements = AchievementManager::GetInstance();
        // The definitions are made on the first call and kept. A later call, as in the second
        // round of a loop, skips to the reset below, so no id is added to the manager twice.
        if (mEntryCounters.empty())
        {
            int id = 900;
            for (int key : kEntryKeys)
            {
                auto* counter = new AchievementDefinition();
                counter->miId = ++id;
                counter->miCounterKey = key;
                // A target of 100 keeps the armed value of 7 well short of completion, so arming
                // does not look like a finished achievement.
                counter->miTargetValue = 100;
                achievements->AddAchievement(counter);
                mEntryCounters.push_back(counter);
            }
            // Indexes are built once, after the whole batch of counters has been added.
            achievements->BuildIndexes();
        }
        // Both fields get 7, a value a reset cannot leave behind. resetKeys then takes a running
        // total of 0 as proof that the counter was started again after this point.
        for (AchievementDefinition* counter : mEntryCounters)
            counter->miRunningTotal = counter->miValue = 7;
    }

    // The entry keys whose counters started again since they were armed.
    std::vector<int> resetKeys() const
    {
        // Keys come out in the order the counters were made, which is the order of kEntryKeys.
        // Tests compare whole vectors, so that order is part of the result.
        std::vector<int> keys;
        for (const AchievementDefinition* counter : mEntryCounters)
            if (counter->miRunningTotal == 0)
                keys.push_back(counter->miCounterKey);
        return keys;
    }

    // The order matters as well as the set: 1043 stands before 1041 here and in the list the
    // snapshot test expects.
    static constexpr int kEntryKeys[] = {1010, 1012, 1013, 1043, 1041};
    // Owned by the achievement manager.
    std::vector<AchievementDefinition*> mEntryCounters;
    std::vector<std::unique_ptr<GameRuleset>> mRulesets;
    // The stage's royal quest (BoardSceneStage writes its row).
    static constexpr int kQuest = BoardSceneStage::kRoyalQuest;
    int mQuestsOpened = 0;
};

// SceneKindOfMode returns its second argument for a mode it does not know. Both columns therefore
// agree for modes 1 to 4, while modes 0 and 7 give back 255 in one call and -1 in the other.
TEST_F(BoardSceneTest, TheSceneKindFollowsTheBoardMode)
{
    struct Case
    {
        int mode;
        int kind;
        int rulesetKind;
    };
    for (const Case& c : {Case{1, 3, 3}, Case{2, 4, 4}, Case{3, 5, 5}, Case{4, 2, 2}, Case{0, 255, -1},
                          Case{7, 255, -1}})
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(BoardScene::SceneKindOfMode(c.mode, 255), c.kind);
        EXPECT_EQ(BoardScene::SceneKindOfMode(c.mode, -1), c.rulesetKind);
    }
    EXPECT_EQ(entered(villageBoard(3))->GetSceneType(), 5);
    // Mode and ruleset kind differ on purpose. Mode 2 gives scene type 4 just as it does for a
    // village board, so the type follows the mode, while miSceneValue is expected to be 3, the
    // number passed as the ruleset's kind.
    BoardScene* caravan = entered(BoardScene::createWithRuleset(2, 1, rulesetOfKind(3)));
    ASSERT_NE(caravan, nullptr);
    EXPECT_EQ(caravan->GetSceneType(), 4);
    EXPECT_EQ(caravan->miSceneValue, 3);
    EXPECT_EQ(caravan->GetEntryMode(), 1);
}

TEST_F(BoardSceneTest, TheFarmSwitchesTheResearchListenerOnBeforeItIsBuilt)
{
    // The log has to be in place before villageBoard runs, because the order of these two events
    // is what is tested: the research listener is switched on with payload 1, and the challenge
    // manager is activated after it.
    EventLog log({kMRWEventSetResearchListenerActive, kMRWEventActivateGivenChallengeManager});
    ASSERT_NE(entered(villageBoard(1)), nullptr);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].type, kMRWEventSetResearchListenerActive);
    EXPECT_EQ(log.seen[0].ints, std::vector<int>{1});
    EXPECT_EQ(log.seen[1].type, kMRWEventActivateGivenChallengeManager);

    log.seen.clear();
    entered(villageBoard(2));
    // The mine may post the same event with another payload. What is ruled out is the pair of this
    // type and the value 1, so type and payload are tested together.
    for (const auto& seen : log.seen)
        EXPECT_FALSE(seen.type == kMRWEventSetResearchListenerActive && seen.ints == std::vector<int>{1})
            << "only the farm switches it on";
}

TEST_F(BoardSceneTest, WithoutARulesetNoSceneIsMade)
{
    // Shown boxes pile up in a list outside the test. Emptying it first makes the size of 1 below
    // the work of this one call.
    engine::clearShownMessageBoxes();
    EXPECT_EQ(BoardScene::createWithRuleset(2, -1, nullptr), nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "trying to create BoardScene with no GameRuleset");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error");
}

// The posted number is neither the kind nor the kind less one: kinds 1, 2, 3 and 4 post 0, 2, 1
// and 3, and kind 5 posts nothing. Listing the payloads as vectors makes a second activation fail
// as surely as a wrong one.
TEST_F(BoardSceneTest, TheRulesetKindActivatesItsChallengeManager)
{
    struct Case
    {
        int kind;
        std::vector<int> posted;
    };
    for (const Case& c : {Case{1, {0}}, Case{2, {2}}, Case{3, {1}}, Case{4, {3}}, Case{5, {}}})
    {
        SCOPED_TRACE(c.kind);
        EventLog log({kMRWEventActivateGivenChallengeManager});
        ASSERT_NE(entered(BoardScene::createWithRuleset(2, -1, rulesetOfKind(c.kind))), nullptr);
        std::vector<int> posted;
        // Reading with at(0) makes an activation without a number throw instead of reading past
        // the end of an empty vector.
        for (const auto& seen : log.seen)
            posted.push_back(seen.ints.at(0));
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(BoardSceneTest, LayoutAtTheWidestWindow)
{
    // The figures below are worked out for a width of 1136, so the test stops here if the window
    // has another size.
    ASSERT_EQ(engine::Director::getInstance()->getWinSize().width, kWidth);
    BoardScene* farm = entered(villageBoard(1));
    ASSERT_NE(farm, nullptr);

    BoardInventoryNode* panel = farm->GetInventoryNode();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), engine::Size(351, 568));
    EXPECT_EQ(panel->getPosition(), engine::Vec2(4, 4));
    EXPECT_EQ(panel->getLocalZOrder(), 5);
    EXPECT_EQ(panel->GetVillage(), village());
    EXPECT_EQ(panel->GetToolReloads(), 2) << "its own start and the scene's";

    TimeFlowBar* bar = farm->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TimeFlowBar::GetCurrent(), bar);
    const float barHeight = bar->getContentSize().height;
    ASSERT_GT(barHeight, 0.0f);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 600.0f);
    // The panel ends at 4 + 351 = 355, which leaves 781 up to the right edge at 1136. A bar of 600
    // centred there has its middle at 745.5, its left edge at 445.5 and a gap of (781 - 600) / 2 =
    // 90.5 on either side.
    EXPECT_EQ(bar->getPosition(), engine::Vec2(445.5f, kHeight - barHeight));
    EXPECT_EQ(bar->getLocalZOrder(), 3);

    // The two covers fill the gaps of 90.5 on both sides; the right one runs under the calendar.
    const engine::Node* calendar = bar->GetCalendarNode();
    ASSERT_NE(calendar, nullptr);
    const float e = calendar->getContentSize().width;
    std::vector<engine::Sprite*> covers;
    // Covers are recognised by being sprites at the bar's own z order. The checks that follow also
    // rely on the left cover coming before the right one among the scene's children.
    for (engine::Node* child : farm->getChildren())
    {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && child->getLocalZOrder() == 3 && child != bar)
            covers.push_back(sprite);
    }
    ASSERT_EQ(covers.size(), 2u);
    const float coverWidth = covers[0]->getContentSize().width;
    EXPECT_EQ(covers[0]->getAnchorPoint(), engine::Vec2(1, 0));
    // Anchored at its right bottom corner, this cover ends exactly where the bar begins and
    // stretches left by 90.5 to the panel's edge at 355.
    EXPECT_EQ(covers[0]->getPosition(), engine::Vec2(445.5f, kHeight - barHeight));
    EXPECT_FLOAT_EQ(covers[0]->getScaleX(), 90.5f / coverWidth);
    EXPECT_EQ(covers[1]->getAnchorPoint(), engine::Vec2(0, 0));
    // The right cover starts a calendar's width before the bar's right end at 1045.5. Its scale
    // adds that same width to the gap, so it ends at 1045.5 - e + 90.5 + e = 1136, the window's
    // edge.
    EXPECT_EQ(covers[1]->getPosition(), engine::Vec2(1045.5f - e, kHeight - barHeight));
    EXPECT_FLOAT_EQ(covers[1]->getScaleX(), (90.5f + e) / coverWidth);

    Board* board = farm->GetBoard();
    ASSERT_NE(board, nullptr);
    const engine::Size boardSize = board->getContentSize();
    const float barY = kHeight - barHeight;
    // Centred under the bar; on this short screen the grid shrinks into the room between the bar
    // and the bottom edge rather than pass under either.
    const float scale = board->getScale();
    const float grid = Board::kAreaCells * Board::kCellSize;
    EXPECT_LT(scale, 1.0f);
    // The world position of the board's own origin already includes its anchor and scale. Sizes
    // taken in board units, such as half the width or the grid's height, still have to be
    // multiplied by the scale before they are added to it.
    const engine::Vec2 corner = board->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_FLOAT_EQ(corner.x + scale * boardSize.width / 2, 745.5f);
    EXPECT_GE(corner.y, 0.0f);
    // Room is left above the top line for the top row's pieces.
    EXPECT_LE(corner.y + scale * (grid + 30), barY);
    EXPECT_EQ(board->getLocalZOrder(), 1);

    ToolNotification* tool = farm->GetToolNotification();
    ASSERT_NE(tool, nullptr);
    const engine::Size toolSize = tool->getContentSize();
    // The tool's middle lies 25 plus half its height below the bar. Hidden, it is centred half its
    // width beyond the right edge, so it just touches the window from outside; shown, it is
    // centred half its width inside, so its right edge meets the window's.
    const float toolY = barY - 25 - toolSize.height / 2;
    EXPECT_EQ(tool->getPosition(), engine::Vec2(kWidth + toolSize.width / 2, toolY));
    EXPECT_EQ(farm->GetToolNotificationShownPosition(), engine::Vec2(kWidth - toolSize.width / 2, toolY));
    EXPECT_EQ(tool->getLocalZOrder(), 4);

    // The side background: its head at the top, then enough pieces to reach the bottom.
    engine::SpriteBatchNode* side = nullptr;
    for (engine::Node* child : farm->getChildren())
        if (child->getLocalZOrder() == 4 && dynamic_cast<engine::SpriteBatchNode*>(child) != nullptr)
            side = static_cast<engine::SpriteBatchNode*>(child);
    ASSERT_NE(side, nullptr);
    float headHeight = 0.0f;
    float pieceHeight = 0.0f;
    int pieces = 0;
    float nextY = 0.0f;
    // The child at z order 2 is the head, placed at the window's top. The others are expected in
    // stacking order from y = 0, each starting where the one before it ended, so a gap or an
    // overlap fails on the piece where it occurs.
    for (engine::Node* child : side->getChildren())
    {
        if (child->getLocalZOrder() == 2)
        {
            headHeight = child->getContentSize().height;
            EXPECT_EQ(child->getPosition(), engine::Vec2(0, kHeight));
            continue;
        }
        pieceHeight = child->getContentSize().height;
        EXPECT_FLOAT_EQ(child->getPositionY(), nextY);
        nextY += pieceHeight;
        ++pieces;
    }
    ASSERT_GT(pieceHeight, 0.0f);
    // The count is rounded up because a part of a piece must still be covered by a whole one. With
    // a head of 200 and pieces of 150, for example, 440 / 150 = 2.93 asks for 3 pieces.
    EXPECT_EQ(pieces, static_cast<int>(std::ceil((kHeight - headHeight) / pieceHeight)));

    // The almanac icon's backing stands one under the bottom bar, centred behind the book.
    BottomMenuBar* bottom = farm->GetBottomMenuBar();
    ASSERT_NE(bottom, nullptr);
    EXPECT_FLOAT_EQ(bottom->getPositionX(), kWidth / 2.0f - bottom->getContentSize().width / 2);
    const engine::Node* book = bottom->GetAlmanacButton();
    // The book is a child of the bar and the plate is the bar's sibling, so their own boxes are in
    // different spaces. The book's box is rebuilt from its world corner; comparing it with the
    // plate's box holds while the parent they are measured in sits unshifted and unscaled at the
    // origin.
    const engine::Vec2 bookCorner = book->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Rect bookBox(bookCorner.x, bookCorner.y, book->getContentSize().width, book->getContentSize().height);
    const engine::Node* almanacBackground = nullptr;
    for (engine::Node* child : bottom->getParent()->getChildren())
        if (child->getLocalZOrder() == bottom->getLocalZOrder() - 1 && dynamic_cast<engine::Sprite*>(child) != nullptr)
            almanacBackground = child;
    ASSERT_NE(almanacBackground, nullptr);
    const engine::Rect plate = almanacBackground->getBoundingBox();
    EXPECT_FLOAT_EQ(plate.getMidX(), bookBox.getMidX());
    EXPECT_FLOAT_EQ(plate.getMidY(), bookBox.getMidY());

    // The tool list, and so every tool on it, ends above the book and its plate.
    engine::extension::TableView* list = panel->GetTableView();
    ASSERT_NE(list, nullptr);
    // The foot of the list is compared with the higher of the two tops, the plate's and the
    // book's, so the tools clear both whichever of them stands taller.
    const float listFoot = list->convertToWorldSpace(engine::Vec2::ZERO).y;
    EXPECT_GT(listFoot, std::max(plate.getMaxY(), bookBox.getMaxY()));
    EXPECT_GT(list->getViewSize().height, BoardInventoryNode::kCellHeight) << "a whole row still shows";

    // The sea's bar spans the board area and has no covers.
    BoardScene* sea = entered(villageBoard(3));
    ASSERT_NE(sea->GetTimeFlowBar(), nullptr);
    EXPECT_FLOAT_EQ(sea->GetTimeFlowBar()->getContentSize().width, 779.0f);
    int seaCovers = 0;
    for (engine::Node* child : sea->getChildren())
        seaCovers += dynamic_cast<engine::Sprite*>(child) != nullptr && child->getLocalZOrder() == 3 ? 1 : 0;
    EXPECT_EQ(seaCovers, 0);
}

// The four cases separate the ways back onto a board. A snapshot is read when the profile still
// names this board, or when a royal quest runs whatever the profile says, and the entry counters
// are then left alone. A kept board is read too, yet it counts as a new entry and starts the
// counters again, as a fresh board does.
TEST_F(BoardSceneTest, TheBoardComesBackFromItsSnapshotOnlyWhenItWasTheLastBoard)
{
    struct Case
    {
        const char* name;
        bool royalQuest;
        int currentBoard; // before the second entry
        bool keep;        // the first board is kept for next year instead
        bool restored;
        bool kept;
    };
    for (const Case& c : {Case{"same board", false, 2, false, true, false},
                          Case{"royal quest", true, 1, false, true, false},
                          Case{"another board", false, 1, false, false, false},
                          Case{"kept board", false, 2, true, false, true}})
    {
        SCOPED_TRACE(c.name);
        if (c.royalQuest)
            startRoyalQuest();
        {
            BoardScene* first = entered(villageBoard(2));
            first->GetBoard()->TakeSnapshot();
            if (c.keep)
            {
                // The board is kept first and the snapshots are cleared afterwards, so the second
                // entry finds the kept board and no snapshot that could be restored in its place.
                first->GetBoard()->KeepBoardForNextYear();
                first->GetBoard()->ClearStateSaves();
            }
            support::drainAutoreleasePool();
        }
        // This comes after the first entry because entering a village board writes CurrentBoard
        // itself and would overwrite the value of the case.
        Profile::GetInstance()->CurrentBoard = c.currentBoard;
        // The first entry starts these counters again as well, so they are armed between the two
        // entries; what resetKeys finds belongs to the second one.
        armEntryCounters();

        BoardScene* second = entered(villageBoard(2));
        Board* board = second->GetBoard();
        // The flag is set for a restored snapshot and for a kept board alike. The counters and the
        // save's mbCleared are what tell the two apart.
        EXPECT_EQ(board->mbRestoredFromSave, c.restored || c.kept);
        if (c.kept)
        {
            EXPECT_FALSE(board->mpCurrentMoveSave->mbCleared) << "the kept board was read";
        }
        const std::vector<int> resets = c.restored ? std::vector<int>() : std::vector<int>{1010, 1012, 1013, 1043, 1041};
        EXPECT_EQ(resetKeys(), resets);
        EXPECT_EQ(board->CountPuzzlesById().empty(), false);
        // A royal quest leaves the player's place alone.
        EXPECT_EQ(Profile::GetInstance()->CurrentBoard, c.royalQuest ? c.currentBoard : 2);

        // Snapshots, the kept board and the quest would otherwise be found by the next case and
        // change how its first board is entered.
        board->ClearStateSaves();
        board->DiscardKeptBoard();
        support::drainAutoreleasePool();
        testsupport::closeRoyalQuests();
    }
}

TEST_F(BoardSceneTest, AVillageBoardPutsThePlayerOnItAndACaravanOnTheCaravan)
{
    Profile* profile = Profile::GetInstance();
    // The flag is raised beforehand so that its fall can be seen: entering the village board has
    // to clear it.
    profile->PlayerOnKingdom = true;
    entered(villageBoard(3));
    EXPECT_EQ(profile->CurrentBoard, 3);
    EXPECT_FALSE(profile->PlayerOnCaravan);
    EXPECT_FALSE(profile->PlayerOnKingdom);
    entered(BoardScene::createWithRuleset(2, 1, rulesetOfKind(3)));
    EXPECT_EQ(profile->CurrentBoard, 2);
    EXPECT_TRUE(profile->PlayerOnCaravan);
}

// Three conditions have to hold together for the announcement: entry mode 2, the village's own
// board, and a player who is not on a caravan. The first case meets them all and each later case
// breaks one of them. The payload is the board mode, 2.
TEST_F(BoardSceneTest, OnlyAVillageEntryAnnouncesTheBoard)
{
    struct Case
    {
        const char* name;
        int entryMode;
        int rulesetKind; // 0: the village's board
        bool onCaravan;
        int announced;
    };
    for (const Case& c : {Case{"from the village", 2, 0, false, 1}, Case{"from an entry popup", -1, 0, false, 0},
                          Case{"resumed", 0, 0, false, 0}, Case{"caravan entry", 1, 0, false, 0},
                          Case{"royal quest", 2, 4, false, 0}, Case{"on a caravan", 2, 0, true, 0}})
    {
        SCOPED_TRACE(c.name);
        EventLog log({kMRWEventEnterPuzzleBoard});
        BoardScene* scene = c.rulesetKind == 0 ? villageBoard(2, c.entryMode)
                                               : BoardScene::createWithRuleset(2, c.entryMode, rulesetOfKind(c.rulesetKind));
        // Set after the scene is made and before it is entered, so the flag has the case's value
        // when the entry begins. It is written in each round, so the caravan case cannot leak into
        // another.
        Profile::GetInstance()->PlayerOnCaravan = c.onCaravan;
        enter(scene);
        ASSERT_EQ(log.count(kMRWEventEnterPuzzleBoard), c.announced);
        if (c.announced == 1)
        {
            EXPECT_EQ(log.seen[0].ints, std::vector<int>{2});
        }
        leave();
    }
}

TEST_F(BoardSceneTest, TheFarmStartsWhenItsCalendarHasFlownToTheBar)
{
    BoardScene* farm = villageBoard(1);
    Board* board = farm->GetBoard();
    // The count is read before the entry, to be compared with the text on the calendar while it
    // flies.
    const int movesLeft = farm->GetTimeFlowBar()->GetMovesLeft();
    ASSERT_GT(movesLeft, 0);
    enter(farm);
    EXPECT_TRUE(farm->IsCalendarFlying());
    EXPECT_FALSE(farm->GetTimeFlowBar()->GetCalendarNode()->isVisible());

    // The flying calendar shows the moves left.
    bool shown = false;
    // The flying calendar has no accessor here, so the labels two levels below the scene are
    // searched for the number of moves left.
    for (engine::Node* child : farm->getChildren())
        for (engine::Node* grandChild : child->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(grandChild))
                shown = shown || label->getString() == std::to_string(movesLeft);
    EXPECT_TRUE(shown);

    // The delay starts with the first frame after the transition.
    runFrames({1.0f / 60.0f, 0.69f});
    EXPECT_EQ(board->meState, -1) << "not at 0.69 s";
    // Together with the step before, this brackets the start: the board is still in state -1 after
    // 0.69 s and has left it after a further 0.01 s.
    runFrames({0.01f});
    EXPECT_NE(board->meState, -1);

    // Nothing of the entry's second half before the landing: no tutorials.
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    EXPECT_FALSE(tutorials->IsStarted());
    runFor(1.0f);
    EXPECT_FALSE(farm->IsCalendarFlying());
    EXPECT_TRUE(farm->GetTimeFlowBar()->GetCalendarNode()->isVisible());
    EXPECT_TRUE(tutorials->IsStarted());
    // Tutorials start with the landing and not with the transition's end. By then the farm's entry
    // has queued number 5.
    EXPECT_NE(std::find(tutorials->GetQueue().begin(), tutorials->GetQueue().end(), 5), tutorials->GetQueue().end());
}

// The scripted piece of the first village: asked for by the farm's entry while the seventh
// castle is the one ordered, and by no other entry.
TEST_F(BoardSceneTest, TheFarmOfTheFirstVillageAsksForTheScriptedPieceWhileTheSeventhCastleIsOrdered)
{
    ASSERT_EQ(village()->GetId(), 1);
    Profile* profile = Profile::GetInstance();
    CastleEntityDefinition sixth;
    sixth.miId = 6;
    CastleEntityDefinition seventh;
    seventh.miId = 7;
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    // Asking can leave either of two traces: the tutorial waits in the queue, or it has already
    // started and counts as played. Looking at one alone would miss the other.
    const auto asked = [tutorials] {
        const std::vector<int>& queue = tutorials->GetQueue();
        return tutorials->WasTutorialPlayed(64) || std::count(queue.begin(), queue.end(), 64) != 0;
    };

    // The sixth castle has to be tried first. Once tutorial 64 counts as played, asked stays true
    // and the negative check could no longer succeed.
    profile->mpNextKingdomBuilding = &sixth;
    enter(villageBoard(1));
    runFor(1.0f);
    ASSERT_TRUE(tutorials->IsStarted());
    EXPECT_FALSE(asked()) << "another castle ordered";
    leave();

    profile->mpNextKingdomBuilding = &seventh;
    enter(villageBoard(1));
    runFor(1.0f);
    // Its script starts at once and counts as played while its waits act.
    EXPECT_TRUE(tutorials->WasTutorialPlayed(64));
    leave();
    // The profile would otherwise keep a pointer to a definition on this test's stack after the
    // test returns.
    profile->mpNextKingdomBuilding = nullptr;
}

// Unlike the farm, which waits for its calendar, the mine and the sea have left state -1 by the
// time enter returns. Tutorial 23 is queued by the sea alone, and exactly once.
TEST_F(BoardSceneTest, MineAndSeaStartAtOnceAndTheSeaAsksForItsTutorial)
{
    Profile* profile = Profile::GetInstance();
    // With piece 2 unlocked, entering the mine is expected to raise the almanac tab flag (0, 0).
    // The assertion on the next line makes sure the flag was still down beforehand.
    profile->UnlockedPuzzles.insert(2);
    ASSERT_FALSE(profile->GetAlmanacTabFlag(0, 0));
    BoardScene* mine = villageBoard(2);
    enter(mine);
    EXPECT_NE(mine->GetBoard()->meState, -1);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(0, 0));
    const std::vector<int> afterMine = TutorialManager::GetInstance()->GetQueue();
    EXPECT_EQ(std::count(afterMine.begin(), afterMine.end(), 23), 0);
    leave();

    BoardScene* sea = villageBoard(3);
    enter(sea);
    EXPECT_NE(sea->GetBoard()->meState, -1);
    const std::vector<int> afterSea = TutorialManager::GetInstance()->GetQueue();
    EXPECT_EQ(std::count(afterSea.begin(), afterSea.end(), 23), 1);
    EXPECT_EQ(std::count(afterSea.begin(), afterSea.end(), 24), 0);
}

TEST_F(BoardSceneTest, EventsOfTheBoardReachTheScenesCounters)
{
    BoardScene* scene = entered(villageBoard(2));
    Config* config = Config::GetInstance();
    config->mfToolRefundRatio = 1.5f;
    EntityDefinition* tool = config->GetToolDefinition(testsupport::BoardContent::kToolA);
    ASSERT_NE(tool, nullptr);
    tool->miPrice = 3;
    // The currency picks the counter: 1 adds the refund to miGold and 2 to miRunes. The refund is
    // 1.5 x 3 = 4.5, cut to 4 when it becomes an int.
    const auto buy = [&](int currency) {
        tool->miPriceCurrency = currency;
        sendEvent(new MRWEvent("tool bought", kMRWEventToolBoughtGold,
                               new MRWEventData<std::pair<EntityDefinition*, bool>>({tool, false})));
    };
    buy(1);
    EXPECT_EQ(scene->miGold, 4) << "1.5 x 3 truncated";
    EXPECT_EQ(scene->miRunes, 0);
    buy(2);
    EXPECT_EQ(scene->miRunes, 4);

    // The second number of the payload decides. With 0 the scene's last gathered resource stays at
    // -1; with 2 the piece, 3, is remembered.
    sendEvent(new MRWEvent("selected", kMRWEventPuzzleSelected147, new ActionIntIntData(3, 0)));
    EXPECT_EQ(scene->miLastGatheredResourceID, -1);
    sendEvent(new MRWEvent("selected", kMRWEventPuzzleSelected147, new ActionIntIntData(3, 2)));
    EXPECT_EQ(scene->GetRememberedPieceId(), 3);

    // Found resources go to the village; a caravan board has none to give them to.
    const auto iron = [&] {
        // A resource the village has never held has no entry in the map, so a missing key is read
        // as 0 instead of being created or dereferenced.
        const auto& resources = village()->GetResources();
        const auto found = resources.find(testsupport::BoardContent::kIronResource);
        return found == resources.end() ? 0 : found->second;
    };
    const int before = iron();
    sendEvent(new MRWEvent("found", kMRWEventResourceFound, new ActionIntIntData(testsupport::BoardContent::kIronResource, 2)));
    EXPECT_EQ(iron(), before + 2);
    // The village scene has to be gone before the next resource is sent. Were it still listening,
    // it could give the village iron and hide whether the caravan's scene stays out of it.
    leave();
    support::drainAutoreleasePool();
    BoardScene* caravan = entered(BoardScene::createWithRuleset(2, 1, rulesetOfKind(3)));
    sendEvent(new MRWEvent("found", kMRWEventResourceFound, new ActionIntIntData(testsupport::BoardContent::kIronResource, 2)));
    EXPECT_EQ(iron(), before + 2);

    // A claimed caravan challenge ends the board with its moves left.
    // (Which end popup then opens is the end-popup table's test.)
    sendEvent(new MRWEvent("claimed", kMRWEventCaravanChallengeClaimed));
    EXPECT_TRUE(caravan->GetBoard()->mbChallengeClaimed);
}

// The two events carry different payloads for the same popup: a present brings a piece's id, which
// has to be turned into its definition, and a bush brings the definition itself. The third event
// has a null definition. One popup opens at a time, so one is recorded and type 16 is still
// queued.
TEST_F(BoardSceneTest, PresentsAndBushesOpenTheDiscoveryPopup)
{
    recordPopups(16);
    BoardScene* scene = villageBoard(1);
    enter(scene);
    PuzzleDefinition* wheat = Config::GetInstance()->GetPuzzleDefinition(testsupport::BoardContent::kWheat);
    sendEvent(new MRWEvent("present", kMRWEventPresentOpened, new MRWEventData<int>(testsupport::BoardContent::kWheat)));
    sendEvent(new MRWEvent("bush", kMRWEventShowPuzzleDiscoveryPopup, new MRWEventData<PuzzleDefinition*>(wheat)));
    sendEvent(new MRWEvent("bush", kMRWEventShowPuzzleDiscoveryPopup, new MRWEventData<PuzzleDefinition*>(nullptr)));
    // The second request waits behind the first popup.
    ASSERT_EQ(mOpened.size(), 1u);
    const auto* present = dynamic_cast<const PuzzleDiscoveryPopupData*>(mOpened[0].payload.get());
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->mpPuzzle, wheat);
    EXPECT_EQ(present->miKind, 1);
    EXPECT_EQ(present->msSource, "Package");
    EXPECT_TRUE(scene->IsPopupQueued(16));
}

TEST_F(BoardSceneTest, VillageDescriptionAndTheSpecialOfferVeto)
{
    BoardScene* scene = entered(villageBoard(2));
    EXPECT_EQ(scene->GetActiveVillageDesc(), "Village 1");
    village()->meVillageState = 4;
    EXPECT_EQ(scene->GetActiveVillageDesc(), "Closed village 1");

    // A claimed touch holds back popup type 38 and lets type 16 through, so the veto belongs to
    // the type and not to popups in general. Releasing the touch lifts it.
    scene->GetBoard()->mbTouchClaimed = true;
    EXPECT_FALSE(scene->CanSceneShowPopup(38, nullptr, true));
    EXPECT_TRUE(scene->CanSceneShowPopup(16, nullptr, true));
    scene->GetBoard()->mbTouchClaimed = false;
    EXPECT_TRUE(scene->CanSceneShowPopup(38, nullptr, true));
    EXPECT_EQ(entered(BoardScene::createWithRuleset(2, 1, rulesetOfKind(3)))->GetActiveVillageDesc(), "Caravan");
}

// Finish does its bookkeeping at once and the change of scene follows over later frames. The
// checks between Finish and sceneAfterTransition therefore show what would survive a close during
// the fade, and those after it show where the player arrives.
TEST_F(BoardSceneTest, FinishingLeavesForTheRightScene)
{
    struct Case
    {
        const char* name;
        int rulesetKind; // 0: the village's board
        bool keep;
        bool leftEarly;
        bool kingdom;
        bool announced; // 233 reaches the village
        bool unknownVillage = false; // the profile names a village the configuration lacks
    };
    // A village board returns to its village, a caravan goes to the kingdom map, and a royal quest
    // goes to the current village unless the configuration does not know it. Event 233 follows
    // leftEarly for a village board: it is posted when the board was played out and left out when
    // it was abandoned.
    for (const Case& c : {Case{"village, played out", 0, true, false, false, true},
                          Case{"village, left early", 0, false, true, false, false},
                          Case{"royal quest", 4, false, false, false, true},
                          Case{"royal quest of an unknown village", 4, false, false, true, false, true},
                          Case{"caravan", 3, false, false, true, false}})
    {
        SCOPED_TRACE(c.name);
        EventLog log({kMRWEventPuzzleBoardExited, kMRWEventEnterPuzzleBoard233, kMRWEventOpenRoyalQuests});
        testsupport::LogRecorder lines;
        if (c.rulesetKind == 4)
        {
            startRoyalQuest();
            Profile::GetInstance()->CurrentVillage = c.unknownVillage ? 9999 : testsupport::BoardContent::kVillage;
        }
        GameRuleset* ruleset = c.rulesetKind == 0 ? village()->GetGameRuleset() : rulesetOfKind(c.rulesetKind);
        BoardScene* scene = c.rulesetKind == 0 ? villageBoard(2) : BoardScene::createWithRuleset(2, -1, ruleset);
        enter(scene);
        Board* board = scene->GetBoard();
        board->TakeSnapshot();
        const int visits = village()->GetBoardVisits(2);
        // With the quests' save removed first, finding it again at the end proves that it was
        // written after this point.
        CloudSaveManager::GetInstance()->removeCache(RoyalQuestsManager::kSaveName);

        scene->Finish(c.keep, c.leftEarly);
        // The second call passes different arguments on purpose. If it were acted on, the exit
        // event would be counted twice.
        scene->Finish(false, true);
        EXPECT_EQ(log.count(kMRWEventPuzzleBoardExited), 1) << "the second way out does nothing";
        EXPECT_EQ(board->HasKeptBoard(), c.keep);
        EXPECT_TRUE(board->mpCurrentMoveSave->mbCleared);
        // A visit is counted for the village's board even when it was left early; caravan and
        // quest boards leave the village's count as it was.
        EXPECT_EQ(village()->GetBoardVisits(2), visits + (c.rulesetKind == 0 ? 1 : 0));
        // What the board brought is counted and saved before the fade: a close during it keeps it.
        EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), c.announced ? 1 : 0) << "counted before the fade";
        if (c.rulesetKind == 3)
        {
            const Profile* profile = Profile::GetInstance();
            EXPECT_FALSE(profile->PlayerOnCaravan) << "a start during the fade goes to the map";
            EXPECT_TRUE(profile->PlayerOnKingdom);
            EXPECT_EQ(profile->CurrentBoard, -1);
        }

        engine::Scene* next = sceneAfterTransition();
        ASSERT_NE(next, nullptr);
        if (c.kingdom)
        {
            EXPECT_NE(dynamic_cast<KingdomScene*>(next), nullptr);
        }
        else
        {
            auto* villageScene = dynamic_cast<VillageScene*>(next);
            ASSERT_NE(villageScene, nullptr);
            EXPECT_EQ(villageScene->GetVillageDefinition(), village());
            EXPECT_FALSE(villageScene->IsFromKingdom());
            // The village is told the kind of the scene it came from: 4 is what SceneKindOfMode
            // gives for board mode 2.
            EXPECT_EQ(villageScene->GetPreviousSceneType(), 4);
            EXPECT_EQ(villageScene->GetCreationRuleset(), ruleset);
        }
        // Checked a second time, after the fade, to show that the scene change does not post the
        // event again.
        EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), c.announced ? 1 : 0);
        if (c.announced)
        {
            const auto entered = std::find_if(log.seen.begin(), log.seen.end(),
                                              [](const EventLog::Seen& seen) { return seen.type == kMRWEventEnterPuzzleBoard233; });
            ASSERT_NE(entered, log.seen.end());
            // The payload is the board mode followed by the ruleset's kind, so {2, 1} for the
            // village's own rules and {2, 4} for the quest's.
            EXPECT_EQ(entered->ints, (std::vector<int>{2, c.rulesetKind == 0 ? 1 : c.rulesetKind}));
        }
        EXPECT_EQ(lines.count("the quest's board ends on the kingdom map"), c.unknownVillage ? 1 : 0);
        // The quest's board opens the village's quest board on the quest.
        EXPECT_EQ(log.count(kMRWEventOpenRoyalQuests), c.rulesetKind == 4 && !c.unknownVillage ? 1 : 0);
        if (c.rulesetKind == 4 && log.count(kMRWEventOpenRoyalQuests) == 1)
        {
            const EventLog::Seen& opened = log.seen.back();
            EXPECT_EQ(opened.type, kMRWEventOpenRoyalQuests);
            EXPECT_EQ(opened.payloadText, "quest" + std::to_string(mQuestsOpened));
            EXPECT_EQ(opened.ints, std::vector<int>{0});
        }
        if (c.rulesetKind == 4)
        {
            EXPECT_TRUE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName))
                << "the quests saved with the profile";
        }
        // The scene that owned the board has been replaced, so the pointer is dropped. The kept
        // board and the quest are removed because the next case checks for both.
        board = nullptr;
        BoardSave::RemoveKeptBoard(2, testsupport::BoardContent::kVillage, false);
        testsupport::closeRoyalQuests();
        leave();
    }
}

// The stage with levels to reach.
class BoardSceneLevelsTest : public BoardSceneTest
{
protected:
    // Overwrites the pack's level table before it is loaded: level 2 is set at 100 experience and
    // level 3 at 300, which gives the test two levels to climb, one in each round.
    void AddFiles(std::map<std::string, std::string>& files) override
    {
        files["Config/levels.csv"] = "level,name,experience,reward_amount,reward_currency\r\n1,lvl_1,0,0,-1\r\n"
                                     "2,lvl_2,100,100,1\r\n3,lvl_3,300,150,1\r\n";
    }
};

// The board's bar lifts the player a level, and the board ends: a start ended while the screen
// fades out loads that level, and the experience still to be counted, once.
TEST_F(BoardSceneLevelsTest, ALevelReachedOnTheBoardIsSavedBeforeItsFadeOut)
{
    for (const int rulesetKind : {0, 3}) // the village's board, the caravan's
    {
        SCOPED_TRACE(rulesetKind);
        Profile* profile = Profile::GetInstance();
        profile->SetCurrentVillage(testsupport::BoardContent::kVillage);
        BoardScene* scene = rulesetKind == 0 ? villageBoard(2) : BoardScene::createWithRuleset(2, -1, rulesetOfKind(3));
        enter(scene);
        const int level = profile->Level;
        const int next = Config::GetInstance()->GetLevelExperience(level + 1);
        ASSERT_GT(next, 0);
        // The amount reaches the next level and leaves 50 over. From level 1 with no experience
        // that is 100 - 0 + 50 = 150: enough to rise by one level, with a rest that must still be
        // in the pool when the board ends.
        profile->AddExperience(static_cast<unsigned>(next - static_cast<int>(profile->ExpCurrent)) + 50);
        // As the board's bar counts it: the level moves, nothing is saved yet.
        ASSERT_EQ(profile->ProcessExperiencePool(0.08f), 2);
        ASSERT_GT(profile->Level, level);
        ASSERT_GT(profile->ExpPool, 0u) << "some left for the next scene's bar";

        scene->Finish(false, false);
        engine::Director* director = engine::Director::getInstance();
        // Ten frames bring the transition on screen without finishing it. The assertion after them
        // confirms that the board is still the outgoing scene, so the save read next was not
        // written by the scene that follows.
        for (int frame = 0; frame < 10; ++frame)
            mDriver->step();
        auto* fade = dynamic_cast<engine::TransitionScene*>(director->getRunningScene());
        ASSERT_TRUE(fade != nullptr && dynamic_cast<BoardScene*>(fade->getOutScene()) != nullptr) << "fading out";

        rapidjson::Document saved;
        ParseJsonText(saved, CloudSaveManager::GetInstance()->readSave(Profile::kEntryName));
        ASSERT_TRUE(saved.IsObject() && saved.HasMember("ProfileInfo"));
        const rapidjson::Value& info = saved["ProfileInfo"];
        ASSERT_TRUE(info.HasMember("Level") && info.HasMember("ExpCurrent") && info.HasMember("ExpPool"));
        EXPECT_EQ(info["Level"].GetInt(), profile->Level);
        // The sum is compared because counting moves experience from the pool into ExpCurrent.
        // Wherever the split falls, points lost or counted twice would change the total.
        EXPECT_EQ(info["ExpCurrent"].GetUint() + info["ExpPool"].GetUint(), profile->ExpCurrent + profile->ExpPool);
        ASSERT_NE(sceneAfterTransition(), nullptr);
        leave();
    }
}

TEST_F(BoardSceneTest, TheEndPopupsDecideHowTheBoardEnds)
{
    EventLog log({kMRWEventPuzzleBoardExited, kMRWEventEnterPuzzleBoard233});
    BoardFinishedChoice choice;
    // The reader holds the test's variable by reference, so changing choice between the steps
    // changes what the next hidden popup reports without installing another reader.
    BoardScene::SetFinishedPopupReader([&choice](const KVPopup*) { return choice; });

    // Bought moves: play goes on.
    BoardScene* scene = villageBoard(2);
    enter(scene);
    choice.continued = true;
    scene->SetNotificationsAllowed(false);
    // This popup is not shown anywhere. OnPopupHidden is handed an object of type 7 and the reader
    // supplies the player's answer.
    StagePopup finished(nullptr, 7);
    scene->OnPopupHidden(&finished);
    EXPECT_EQ(log.count(kMRWEventPuzzleBoardExited), 0);
    EXPECT_TRUE(scene->AreNotificationsAllowed());

    // Kept for next year.
    choice.continued = false;
    choice.keepBoard = true;
    // A snapshot is taken before the popup reports that the board is to be kept, as it is before
    // Finish in the test of leaving.
    scene->GetBoard()->TakeSnapshot();
    scene->OnPopupHidden(&finished);
    EXPECT_EQ(log.count(kMRWEventPuzzleBoardExited), 1);
    EXPECT_TRUE(scene->GetBoard()->HasKeptBoard());
    ASSERT_NE(sceneAfterTransition(), nullptr);
    EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), 1);
    BoardSave::RemoveKeptBoard(2, testsupport::BoardContent::kVillage, false);

    // The challenge summary: moves left mean the board was left early.
    struct Case
    {
        int used;
        int announced;
    };
    // A used count of 0 leaves the whole year unplayed, so the board counts as left early and 233
    // is not posted. The value -1 stands for using the bar's full number of moves, and then it is
    // posted.
    for (const Case& c : {Case{0, 0}, Case{-1, 1}})
    {
        SCOPED_TRACE(c.used);
        log.seen.clear();
        BoardScene* summary = villageBoard(2);
        enter(summary);
        TimeFlowBar* bar = summary->GetTimeFlowBar();
        bar->miMovesUsed = c.used < 0 ? bar->GetMaxMoves() : c.used;
        StagePopup challenge(nullptr, 36);
        summary->OnPopupHidden(&challenge);
        ASSERT_NE(sceneAfterTransition(), nullptr);
        EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), c.announced);
    }

    // With a royal quest running, moves left count as leaving early only below the quest's goal.
    for (const Case& c : {Case{0, 0}, Case{1, 1}})
    {
        SCOPED_TRACE(c.used == 1 ? "goal reached" : "below the goal");
        log.seen.clear();
        startRoyalQuest();
        RoyalQuestDefinition* quest = ChallengeManager::GetInstance()->GetActiveRoyalQuestDefinition();
        ASSERT_NE(quest, nullptr);
        // The quest's goal record, with the progress as the manager reports it.
        auto* goal = new ChallengeDefinition(9900 + c.used);
        goal->miTargetAmount = 40;
        goal->miProgress = c.used == 1 ? 40 : 39;
        ChallengeManager::GetInstance()->AddChallenge(goal);
        ChallengeDefinition* questGoal = quest->mpChallenge;
        quest->mpChallenge = goal;
        BoardScene* summary = villageBoard(2);
        enter(summary);
        summary->GetTimeFlowBar()->miMovesUsed = 0;
        StagePopup challenge(nullptr, 36);
        summary->OnPopupHidden(&challenge);
        ASSERT_NE(sceneAfterTransition(), nullptr);
        EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), c.announced);
        // The quest gets its own goal back before it is closed, so the test's record does not stay
        // attached to it.
        quest->mpChallenge = questGoal;
        testsupport::closeRoyalQuests();
    }
}

// The pieces of the grid that are dimmed, or drawn dimmed.
int dimmedPieces(const Board& board)
{
    // Empty cells are skipped, and a piece is counted once even if it is both in the dimmed state
    // and out of its normal z order.
    int dimmed = 0;
    for (int column = 0; column < board.GetColumnsCount(); ++column)
        for (int row = 0; row < board.GetRowsCount(); ++row)
            if (const Puzzle* piece = board.GetPuzzle(column, row))
                dimmed += piece->GetSelectionState() == Puzzle::kStateDimmed || !piece->HasNormalZOrder() ? 1 : 0;
    return dimmed;
}

// Follows the mine through its end and back: moves run out, state 20 dims the pieces for the final
// collection, state 19 asks for the end popup, and bought moves return the board to state 1. The
// final collection's flag, its dimming and its undo step all have to be gone before the next
// chain.
TEST_F(BoardSceneTest, AMineContinuedAfterItsFinalCollectionPlaysOnWithEveryPiece)
{
    BoardFinishedChoice choice;
    choice.continued = true;
    BoardScene::SetFinishedPopupReader([&choice](const KVPopup*) { return choice; });
    recordPopups(7);
    BoardScene* scene = villageBoard(2);
    enter(scene);
    runFor(2.0f);
    Board* board = scene->GetBoard();
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_EQ(board->meState, 1) << "waiting for the player";

    // The moves ran out and the final collection took the board; its last chain finishes it.
    bar->miMovesUsed = bar->GetMaxMoves();
    board->ChangeState(20);
    ASSERT_TRUE(board->mbFinalCollection);
    ASSERT_GT(dimmedPieces(*board), 0) << "the final collection dims the ordinary pieces";
    board->ChangeState(19);
    ASSERT_EQ(mOpened.size(), 1u) << "the end popup";

    // Moves bought: the popup gives them back and hides.
    scene->GiveBackMoves(5);
    StagePopup finished(nullptr, 7);
    scene->OnPopupHidden(&finished);
    EXPECT_FALSE(board->mbFinalCollection);
    runFor(2.0f);
    ASSERT_EQ(board->meState, 1) << "play goes on";
    EXPECT_EQ(dimmedPieces(*board), 0);
    EXPECT_TRUE(board->mpPreviousMoveSave != nullptr && board->mpPreviousMoveSave->mbCleared)
        << "no undo back into the finished board";

    // A chain of ordinary pieces, and the pieces that fall in after it.
    const int used = bar->GetMovesUsed();
    board->PlayAutoplayChain();
    runFor(2.0f);
    EXPECT_GT(bar->GetMovesUsed(), used);
    EXPECT_EQ(board->meState, 1);
    EXPECT_EQ(dimmedPieces(*board), 0);
    leave();
}

TEST_F(BoardSceneTest, TheExperienceBonusEndIsTheScenesTimeEvent)
{
    TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t bonusEnded = 8;
    const std::uint64_t other = 5;
    entered(villageBoard(2));
    // A time event that somebody handles disappears from the manager, while one nobody handles
    // stays there as finished. Tag 8 is taken by the scene and tag 5 is left, so the scene answers
    // for its own event alone.
    for (std::uint64_t tag : {bonusEnded, other})
    {
        time->AddEventIn(100, tag, false);
        time->FinishEventNow(tag);
    }
    EXPECT_FALSE(time->HasEvent(bonusEnded));
    EXPECT_TRUE(time->IsEventFinished(other));

    leave();
    // The same tag is used again once the scene is gone. It now stays finished, which shows that
    // the scene no longer takes part.
    time->AddEventIn(100, bonusEnded, false);
    time->FinishEventNow(bonusEnded);
    EXPECT_TRUE(time->IsEventFinished(bonusEnded)) << "a destroyed scene handles nothing";
}

// Every label text under a node, depth first.
void collectTexts(engine::Node* node, std::vector<std::string>& texts)
{
    if (auto* label = dynamic_cast<engine::Label*>(node))
        texts.push_back(label->getString());
    for (engine::Node* child : node->getChildren())
        collectTexts(child, texts);
}

TEST_F(BoardSceneTest, TheTopBarShowsThePlayersCurrenciesFromTheStart)
{
    Profile* profile = Profile::GetInstance();
    // Both currencies are unlocked and the runes set before the scene is built, because the texts
    // are read straight after its construction with no frame driven in between.
    profile->RunesUnlocked = profile->GoldUnlocked = true;
    profile->SetRunes(17);
    BoardScene* scene = villageBoard(3);
    ASSERT_NE(scene->GetTopBar(), nullptr);
    std::vector<std::string> texts;
    collectTexts(scene, texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "17"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(profile->GetCurrencyAmount(1))), texts.end());
}

// The hooks connected here are the path by which the board and the top bar reach the scene. The
// restore hooks receive nothing but the save, so they have to find the current bar and scene
// themselves.
TEST_F(BoardSceneTest, StartUpWiringJoinsTheBoardAndTheTopBarToTheScene)
{
    BoardSceneWiring::Connect();
    EventLog log({kMRWEventPuzzleBoardExited, kMRWEventEnterPuzzleBoard233});
    BoardScene* scene = villageBoard(2);
    EXPECT_EQ(DebugMenu::GetInstance()->GetRootNode()->getParent(), scene);

    BoardSave save(false, false);
    // The save has 3 of 9 moves used, so the restored bar must show 6 left. Its coins spent on
    // tools come back as the scene's miGold.
    save.miMoves = 3;
    save.miMaxMoves = 9;
    save.miIslandMoves = 0;
    save.miMineMovesExtensions = 2;
    save.miCoinsSpentOnTools = 11;
    Board::GetStateSaveHooks().restoreTimeBar(save);
    Board::GetStateSaveHooks().restoreSceneCounters(save);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMovesLeft(), 6);
    EXPECT_EQ(scene->miMineMovesExtensions, 2);
    EXPECT_EQ(scene->miGold, 11);

    const TopBarHooks& bar = TopBar::GetHooks();
    EXPECT_TRUE(bar.isBoardScene(scene));
    EXPECT_EQ(bar.getRulesetKind(scene), 1);
    enter(scene);
    // The exit event is still posted on this way out, while 233 is not.
    bar.finishBoard(scene, false, false, true);
    EXPECT_EQ(log.count(kMRWEventPuzzleBoardExited), 1);
    ASSERT_NE(sceneAfterTransition(), nullptr);
    EXPECT_EQ(log.count(kMRWEventEnterPuzzleBoard233), 0) << "the back button leaves early";
}

TEST_F(BoardSceneTest, TheBoardsStatesRefreshTheDeveloperTextOnlyUnderTheMenu)
{
    BoardSceneWiring::Connect();
    struct Attaching
    {
        // Attaching is switched back on in a destructor so that it also happens when an ASSERT
        // returns from the test early.
        ~Attaching() { DebugMenu::SetAttachingToScenes(true); }
    } restore;

    // A player's run: the board's states build no menu.
    DebugMenu::Destroy();
    DebugMenu::SetAttachingToScenes(false);
    BoardScene* scene = entered(villageBoard(2));
    runFor(2.0f);
    ASSERT_EQ(scene->GetBoard()->meState, 1);
    // The board is already in state 1. Entering it again runs whatever a state change triggers,
    // which must not build the menu while attaching is off.
    scene->GetBoard()->ChangeState(1);
    EXPECT_FALSE(DebugMenu::IsBuilt());
    leave();

    // The developer's run: the menu laid over the board reads the board after each state.
    DebugMenu::SetAttachingToScenes(true);
    scene = entered(villageBoard(2));
    runFor(2.0f);
    Board* board = scene->GetBoard();
    engine::MenuItemFont* item = DebugMenu::GetInstance()->GetItemById(DebugMenu::kBoardDebugInfoItemId);
    ASSERT_NE(item, nullptr);
    const auto text = [item] { return static_cast<engine::Label*>(item->getLabel())->getString(); };
    // The marker text proves the refresh: if the state change did not rewrite the item, the
    // comparison would find "stale".
    item->setString("stale");
    board->ChangeState(1);
    EXPECT_EQ(text(), DebugMenu::BuildBoardDebugText(*board));
    leave();
}

TEST_F(BoardSceneTest, AClosedDiscoveryPopupUncoversTheBushesOverItsPiece)
{
    BoardSceneWiring::Connect();
    BoardScene* scene = entered(villageBoard(2));
    Board* board = scene->GetBoard();
    ASSERT_NE(board, nullptr);
    Puzzle* hidden = nullptr;
    // Takes the first piece in grid order that has a definition, since the popup is made for that
    // definition.
    for (const auto& column : board->mGrid)
        for (Puzzle* piece : column)
            if (hidden == nullptr && piece != nullptr && piece->GetDefinition() != nullptr)
                hidden = piece;
    ASSERT_NE(hidden, nullptr);
    hidden->CoverWithBushes();
    ASSERT_TRUE(hidden->mbCoveredByBushes);
    // The board shows its new pieces one discovery popup after another.
    constexpr int kDiscoveringNewPuzzles = 8;
    board->meState = kDiscoveringNewPuzzles;

    PuzzleDiscoveryPopup* popup = PuzzleDiscoveryPopup::create(scene, hidden->GetDefinition(), 0, nullptr);
    ASSERT_NE(popup, nullptr);
    // The extra reference carries the popup through the pool's drain, which gives up the one held
    // there. The release then drops the last reference, so the popup is destroyed at this line and
    // the bushes can be checked right after it.
    popup->retain();
    support::drainAutoreleasePool();
    popup->release();
    EXPECT_FALSE(hidden->mbCoveredByBushes);
}

TEST_F(BoardSceneTest, ASnapshotBringsTheBarTheCountersAndTheStockBackOnAFreshScene)
{
    BoardSceneWiring::Connect();
    // The save is copied to a place outside the first scene's block, because the original belongs
    // to a board that goes away with leave.
    BoardSave taken(false, false);
    {
        BoardScene* first = entered(villageBoard(1));
        TimeFlowBar* bar = first->GetTimeFlowBar();
        bar->miMovesMultiplier = 3;
        bar->mvTierLengths = {5, 6, 7, 8};
        bar->mvTierIds = {1, 2, 3, 4};
        // 12 moves of 26 lie in the third season.
        bar->miMovesUsed = 12;
        bar->miMovesLimit = 26;
        bar->SetCurrentSeason(3);
        first->miGold = 11;
        first->miRunes = 2;
        first->miMineMovesExtensions = 1;
        first->miExperienceGained = 7;
        first->miPuzzlesCollected = 5;
        village()->SetResourceQuantity(2, 8, false, false);
        village()->SetCollectibleQuantity(1003, 4);
        first->GetBoard()->TakeSnapshot();
        ASSERT_NE(first->GetBoard()->mpCurrentMoveSave, nullptr);
        taken = *first->GetBoard()->mpCurrentMoveSave;
        leave();
    }
    // The stock belongs to the village and outlives the scene. Without emptying it, the old
    // quantities would still be there and the final checks would pass with nothing restored.
    village()->SetResourceQuantity(2, 0, false, false);
    village()->SetCollectibleQuantity(1003, 0);

    BoardScene* second = entered(villageBoard(1));
    TimeFlowBar* bar = second->GetTimeFlowBar();
    // Whatever the fresh scene started with, the snapshot's values are the ones that must come back.
    bar->miMovesMultiplier = 1;
    bar->mvTierLengths = {9};
    bar->mvTierIds = {9};
    bar->SetCurrentSeason(1);
    second->miGold = second->miRunes = second->miMineMovesExtensions = 0;
    second->miExperienceGained = second->miPuzzlesCollected = 0;
    // The fresh scene now differs from the snapshot in each value checked below, so a field the
    // restore left out would keep its wrong value and fail.
    second->GetBoard()->RestoreFromStateSave(&taken);

    EXPECT_EQ(bar->GetMovesMultiplier(), 3);
    EXPECT_EQ(bar->GetSeasonsLengths(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(bar->GetSeasonsIndices(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(bar->GetCurrentSeason(), 3);
    EXPECT_EQ(bar->GetMovesLeft(), 14);
    EXPECT_EQ(second->miGold, 11);
    EXPECT_EQ(second->miRunes, 2);
    EXPECT_EQ(second->miMineMovesExtensions, 1);
    EXPECT_EQ(second->miExperienceGained, 7);
    EXPECT_EQ(second->miPuzzlesCollected, 5);
    EXPECT_EQ(village()->GetResourceQuantity(2), 8);
    EXPECT_EQ(village()->GetCollectibleQuantity(1003), 4);
}

TEST_F(BoardSceneTest, TheMainMenuStartsPlayOnTheBoardScene)
{
    // The menu has loaded the game's sheets before play starts.
    if (!Loading::AreGlobalAtlasesLoaded())
        Loading::LoadGlobalAtlases();
    Profile* profile = Profile::GetInstance();
    profile->IsFreshStart = false;
    profile->CurrentVillage = village()->GetId();
    profile->CurrentBoard = 2;
    // The village board runs first, with no quest open. In the second round the profile still
    // names the village and board 2, so getting the quest's rules shows that a running quest goes
    // before the saved place.
    for (bool royalQuest : {false, true})
    {
        SCOPED_TRACE(royalQuest ? "royal quest" : "village board");
        const GameRuleset* rules = village()->GetGameRuleset();
        if (royalQuest)
        {
            startRoyalQuest();
            RoyalQuestDefinition* quest = ChallengeManager::GetInstance()->GetActiveRoyalQuestDefinition();
            ASSERT_NE(quest, nullptr);
            quest->miBoardMode = 1;
            rules = quest->mpRuleset.get();
        }
        // The first call picks a builder and the second pair of parentheses runs it, which makes
        // the scene.
        engine::Scene* built = MainMenuScene::ChooseSceneBuilder()();
        auto* board = dynamic_cast<BoardScene*>(built);
        ASSERT_NE(board, nullptr);
        entered(board);
        EXPECT_EQ(board->GetGameRuleset(), rules);
        // A quest's board carries no village definition, while the village's board does.
        EXPECT_EQ(board->GetVillageDefinition() != nullptr, !royalQuest);
        leave();
    }
}

// Each claim before the last breaks one condition for tutorial 25: the id is not 3 or 4, the
// partner challenge is not in state 4, or the farm has been visited. When the last claim is made
// the conditions hold, and the tutorial is queued once.
TEST_F(BoardSceneTest, ClaimingTheFirstTwoVillageChallengesAsksForTheirTutorialOnce)
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    std::map<int, ChallengeDefinition*> made;
    for (int id : {3, 4, 5})
    {
        auto* challenge = new ChallengeDefinition(id);
        challenge->miState = 4;
        ASSERT_TRUE(challenges->AddChallenge(challenge));
        made[id] = challenge;
    }
    entered(villageBoard(2));
    const auto asked = [] {
        const std::vector<int>& queue = TutorialManager::GetInstance()->GetQueue();
        return std::count(queue.begin(), queue.end(), 25);
    };
    const auto claim = [](int id) {
        sendEvent(new MRWEvent("claimed", kMRWEventVillageChallengeClaimed, new MRWEventData<int>(id)));
    };
    claim(5);
    claim(7);
    EXPECT_EQ(asked(), 0) << "another challenge";
    made[4]->miState = 2;
    claim(3);
    EXPECT_EQ(asked(), 0) << "the other one is not claimed yet";
    made[4]->miState = 4;
    village()->AddBoardVisit(1, 1);
    claim(4);
    EXPECT_EQ(asked(), 0) << "the farm was played";
    // A visit of -1 takes back the one added above, so the farm counts as unplayed again.
    village()->AddBoardVisit(1, -1);
    claim(4);
    EXPECT_EQ(asked(), 1);
}

using BoardSceneDeathTest = BoardSceneTest;

// A board made from a ruleset alone has no village, and kind 1 is neither the caravan's 3 nor the
// quest's 4, so Finish has nowhere to go and asserts. The death check runs the call in a child
// process, so this scene is unaffected. The question mark is escaped because the message is
// matched as a regular expression.
TEST_F(BoardSceneDeathTest, FinishingABoardOfNoVillageAndNoKnownKindStops)
{
    BoardScene* scene = entered(BoardScene::createWithRuleset(2, -1, rulesetOfKind(1)));
    ASSERT_NE(scene, nullptr);
    EXPECT_DEATH(scene->Finish(false, false), "false && \"Oh what to do, what to do\\?\"");
}

} // namespace

namespace {

// The view's last frame as a picture, rows top first.
void writeView(const engine::ENEAGLView* view, const std::string& path)
{
    const std::vector<std::uint8_t> bottomUp = view->readFramePixels();
    const int width = view->getWidth();
    const int height = view->getHeight();
    // The view gives its pixels bottom row first and the picture wants the top row first, so rows
    // are copied in reverse: at a height of 640, output row 0 comes from source row 639. A row is
    // width x 4 bytes.
    std::vector<std::uint8_t> rows(bottomUp.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height - 1 - y)),
                    stride, rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)));
    testsupport::writePngFile(path, width, height, rows);
}

bool isLit(const testsupport::Pixel& pixel)
{
    // The channels are summed as ints, so they cannot wrap. The limit excludes near black: (20,
    // 20, 20) sums to 60 and is not lit, while (21, 20, 20) is.
    return pixel.r + pixel.g + pixel.b > 60;
}

TEST_F(BoardSceneTest, TheScreenShowsThePanelTheBarAndTheBoard)
{
    for (int mode : {1, 3})
    {
        SCOPED_TRACE(mode);
        BoardScene* scene = villageBoard(mode);
        enter(scene);
        runFor(1.5f);
        support::drawIntoView(mView, scene);
        // The picture is written before the checks, so there is something to look at when one of
        // them fails.
        writeView(mView, "board-scene-" + std::to_string(mode) + ".png");

        const TimeFlowBar* bar = scene->GetTimeFlowBar();
        const int barMiddle = static_cast<int>(kHeight - bar->getContentSize().height / 2);
        // The point (150, 300) lies inside the panel, which reaches from 4 to 355 across and from
        // 4 to 572 up. The next point, 745, is the middle of the bar's area.
        EXPECT_TRUE(isLit(support::viewPixel(mView, 150, 300))) << "the side panel's background";
        EXPECT_TRUE(isLit(support::viewPixel(mView, 745, barMiddle))) << "the bar";
        // The top row stands under the bar, not beneath it.
        const Board* board = scene->GetBoard();
        const float gridTop = board->convertToWorldSpace(engine::Vec2(0, Board::kAreaCells * Board::kCellSize)).y;
        EXPECT_LE(gridTop, bar->getPositionY() + 0.5f) << "the grid's top under the bar";
        // A piece in the middle of the grid, as drawn.
        const Puzzle* piece = scene->GetBoard()->GetPuzzle(2, 2);
        ASSERT_NE(piece, nullptr);
        // The piece's own middle is converted to world space, so the sample follows the board's
        // position and its reduced scale.
        const engine::Vec2 centre = piece->convertToWorldSpace(
            engine::Vec2(piece->getContentSize().width / 2, piece->getContentSize().height / 2));
        EXPECT_TRUE(isLit(support::viewPixel(mView, static_cast<int>(centre.x), static_cast<int>(centre.y))))
            << "the board";
        leave();
    }
}

} // namespace

namespace {

// Lengths and indices are read as pairs. With three lengths and two indices the third length has
// no partner and is dropped, and the rest of the save still applies: 20 - 4 = 16 moves left.
TEST_F(BoardSceneTest, ADamagedSnapshotOfTheSeasonsRestoresThePairsItHas)
{
    BoardSceneWiring::Connect();
    BoardScene* farm = villageBoard(1);
    BoardSave save(false, false);
    save.miMoves = 4;
    save.miMaxMoves = 20;
    save.miMovesMultiplier = 1;
    save.mvSeasonsLengths = {5, 15, 30};
    save.mvSeasonsIndices = {1, 2};
    save.miCurrentSeason = 1;
    Board::GetStateSaveHooks().restoreTimeBar(save);
    TimeFlowBar* bar = farm->GetTimeFlowBar();
    EXPECT_EQ(bar->GetSeasonsLengths(), (std::vector<int>{5, 15}));
    EXPECT_EQ(bar->GetSeasonsIndices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(bar->GetMovesLeft(), 16);
    EXPECT_EQ(bar->GetCurrentSeason(), 1);
    // The checks are done by now; the scene is entered so that it has run before the test ends.
    enter(farm);
}

TEST_F(BoardSceneTest, ABoardEndsWhenItsBarRunsOut)
{
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        BoardScene* scene = villageBoard(mode);
        enter(scene);
        runFor(2.0f);
        Board* board = scene->GetBoard();
        TimeFlowBar* bar = scene->GetTimeFlowBar();
        // A short year: the board's own moves run it out.
        bar->miMovesLimit = bar->GetMoves() + 3;
        ASSERT_EQ(board->meState, 1) << "waiting for the player";
        int chains = 0;
        // The loop stops when the board reaches state 19 and is capped at ten chains so that it
        // cannot run on. Three moves have to be spent within six chains, which leaves room for
        // some chains that cost none.
        for (; chains < 10 && board->meState != 19; ++chains)
        {
            board->PlayAutoplayChain();
            runFor(2.0f);
        }
        EXPECT_EQ(bar->GetMovesLeft(), 0);
        EXPECT_EQ(board->meState, 19) << "finished";
        EXPECT_LE(chains, 6) << "a move for most chains";
        EXPECT_GE(scene->miMineMovesExtensions, 1) << "the end popup was asked for";
        leave();
    }
}

TEST_F(BoardSceneTest, TheBoardTakesTheSeasonAndTheTierFromTheRunningBar)
{
    // The pieces read the running bar's season through the game's wiring.
    BoardWiring::Connect();
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        BoardScene* scene = villageBoard(mode);
        enter(scene);
        runFor(2.0f);
        TimeFlowBar* bar = scene->GetTimeFlowBar();
        ASSERT_EQ(TimeFlowBar::GetCurrent(), bar);
        Board* board = scene->GetBoard();
        ASSERT_EQ(board->meState, 1) << "waiting for the player";

        // One move left in the first of two seasons (or tiers).
        const int first = bar->GetCurrentSeason();
        const int second = first + 1;
        // Two moves are used of 30, and the first season is 3 long with 27 for the second. One
        // more move therefore crosses the border.
        bar->Reset(2, 30, 40, 0, 0, 1, {3, 27}, {first, second}, first);
        // The log is built after Reset, so a season change posted by the reset itself would not be
        // counted with the one that play brings.
        EventLog seasons({kMRWEventSeasonChanged});
        for (int chains = 0; chains < 5 && bar->GetCurrentSeason() == first; ++chains)
        {
            board->PlayAutoplayChain();
            runFor(2.0f);
        }
        ASSERT_EQ(bar->GetCurrentSeason(), second);
        EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
        if (mode == 1)
        {
            // New pieces take the pictures of the season in progress.
            EXPECT_EQ(Puzzle::GetSeasonalImageName("wheat.png", true), "wheat_" + std::to_string(second) + ".png");
        }
        else
        {
            // The mine counts the moves of the tier in progress from its start.
            auto* mine = dynamic_cast<MineBoard*>(board);
            ASSERT_NE(mine, nullptr);
            EXPECT_EQ(mine->GetTierIndex(bar->GetCurrentTier()), 1);
            // The first tier took 3 moves, so time in the second is the moves used less 3: a total
            // of 3 is its start, and a total of 4 is one move into it.
            EXPECT_EQ(mine->ConvertTimeToTierTime(bar->GetMovesUsed(), bar->GetCurrentTier()),
                      bar->GetMovesUsed() - 3);
        }
        leave();
    }
}

} // namespace
