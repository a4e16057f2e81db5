/*
 * Checks the lessons of the kingdom map, the caravan and the almanac. Calls on scenes are recorded
 * by the harness, while pointers into the almanac go through a hook that appends a hint kind and
 * an id to one list. The almanac lessons react to events, so a test opens a popup, sends the event
 * by hand and compares the list. The reward lessons depend on lesson 1, which SetUp therefore
 * completes before the test body runs. Records, puzzles and dialogs are added by each test, since
 * a lesson's start depends on which of them exist.
 */
#include "Tutorial/TutorialManager.h"

#include "Config/AchievementDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/AchievementManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/KingdomAlmanacTutorials.h"
#include "BoardScene/BoardScene.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "Village/VillageScene.h"

#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Hint = std::pair<AlmanacHint, std::int32_t>;

class KingdomAlmanacTutorialsTest : public support::TutorialTest
{
protected:
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        createManager();
        std::map<TutorialType, TutorialScriptStart> castle;
        AddFirstCastleTutorial(castle);
        // Only script 16 is taken from the map. at() throws if it is absent, so a missing script
        // stops the setup instead of registering an empty one.
        manager()->SetTutorialScript(16, castle.at(16));
        // The harness's popups are plain: a popup of the book's type stands for the book.
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        // The popup type alone decides here: tests open a popup of type 17 whenever a lesson
        // should find the book on top.
        hooks.isAlmanac = [](KVPopup* popup) { return popup != nullptr && popup->GetPopupType() == 17; };
        hooks.suggestInAlmanac = [this](KVPopup*, AlmanacHint hint, std::int32_t id) { _hints.emplace_back(hint, id); };
        TutorialManager::SetHooks(std::move(hooks));
        // The reward lessons wait for the first village's first lesson.
        manager()->SetTutorialScript(1, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Completed; });
        // Lesson 1 gets a script that completes at once and is played in village 1, which gives it
        // a real play count. The scene change afterwards leaves that village, so each test begins
        // by entering its own scene.
        KVScene* scene = support::createVillageScene(village(1));
        manager()->ResumeTutorials(scene);
        manager()->TryToPlayTutorial(scene, 1);
        EXPECT_TRUE(manager()->WasTutorialPlayed(1));
        sendSceneChange();
    }

    void TearDown() override
    {
        // addRecord creates this singleton on demand. Without the call, one test's records would
        // still be there in the next.
        AchievementManager::Destroy();
        support::TutorialTest::TearDown();
    }

    // Hints in the order they were requested, including Remove entries, which the tests expect
    // with id 0.
    std::vector<Hint> _hints;

    KingdomScene* enterKingdom()
    {
        KingdomScene* scene = support::createKingdomScene();
        enter(scene);
        return scene;
    }

    VillageScene* enterVillage(bool withBar = true)
    {
        VillageScene* scene = support::createVillageScene(village(2));
        // Added before the scene is entered, because the entry itself may replay a lesson.
        if (withBar)
            support::addBottomBar(scene);
        enter(scene);
        return scene;
    }

    LandSave* addFirstLand()
    {
        auto land = std::make_unique<LandDefinition>(1, "land1", std::vector<LandCell>{}, std::vector<LandCell>{});
        // Fetched while the definition is still held here. Moving the unique_ptr hands over
        // ownership but leaves the object at its address, so the pointer remains usable.
        LandSave* save = land->GetLandSave();
        Config::GetInstance()->AddLandDefinition(std::move(land));
        return save;
    }

    // The puzzle is always unlocked. A researched value of 0 leaves it without an entry in
    // ResearchedPuzzles, while other values are stored as given: addPuzzle(30, 5, 2) makes a
    // researched puzzle, and 1 marks the kind that lesson 22 picks.
    static void addPuzzle(int id, int researchValue, int researched)
    {
        auto puzzle = std::make_unique<PuzzleDefinition>();
        puzzle->miID = id;
        puzzle->miResearchValue = researchValue;
        Config::GetInstance()->AddPuzzleDefinition(std::move(puzzle));
        Profile::GetInstance()->UnlockedPuzzles.insert(id);
        if (researched != 0)
            Profile::GetInstance()->ResearchedPuzzles[id] = researched;
    }

    static void addRecord(int id, int group, bool badge, bool done, bool rewardTaken)
    {
        if (AchievementManager::GetInstance() == nullptr)
            AchievementManager::Create();
        auto* record = new AchievementDefinition();
        record->miId = id;
        record->miGroup = group;
        record->miTrophyTier = 1;
        record->mbBadge = badge;
        record->mbDone = done;
        record->mbRewardTaken = rewardTaken;
        AchievementManager::GetInstance()->AddAchievement(record);
        // Rebuilt after each record, so a test can add records at any point, even once its scene
        // is open.
        AchievementManager::GetInstance()->BuildIndexes();
    }

    static void send(MRWEventType type, IMRWEventData* data = nullptr)
    {
        sendEvent(new MRWEvent("test", type, data));
    }

    static support::HookCall* hook(KVScene* scene, const char* name)
    {
        support::HookCall* call = support::sceneState(scene).last(name);
        EXPECT_NE(call, nullptr) << name;
        return call;
    }
};

// State 6 of spot 1 is not enough and state 7 is. The refused request stays queued, and the next
// entry plays it without being asked again.
TEST_F(KingdomAlmanacTutorialsTest, TheNextSpotWaitsForTheStartSpotThenPointsAtSpotTwo)
{
    LandSave* land = addFirstLand();
    addDialog(21, {false});
    land->SetSpotState(1, 6);
    KingdomScene* first = enterKingdom();
    manager()->TryToPlayTutorial(first, 15);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{15});

    land->SetSpotState(1, 7);
    sendSceneChange();
    KingdomScene* again = enterKingdom();
    ASSERT_EQ(manager()->GetCurrentTutorial(), 15) << "played from the queue on the next entry";
    // Unlocked after the lesson has started but before its dialog closes. The pointer still
    // appears, so the puzzle is looked up when the dialog closes and not at the start.
    Profile::GetInstance()->UnlockedPuzzles.insert(159);
    support::hideAllBanners();

    ASSERT_EQ(hook(again, "TutorialSuggestClickingOnSpot")->args, std::vector<std::int32_t>{2});
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15);
    hook(again, "TutorialSuggestClickingOnSpot")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(15));
}

// Same arrangement as before but with puzzle 159 still locked. Closing the dialog then finishes
// the lesson directly.
TEST_F(KingdomAlmanacTutorialsTest, TheNextSpotEndsWithoutAPointerWhileItsPuzzleIsLocked)
{
    addFirstLand()->SetSpotState(1, 7);
    addDialog(21, {false});
    KingdomScene* scene = enterKingdom();
    manager()->TryToPlayTutorial(scene, 15);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(15));
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestClickingOnSpot"), 0);
}

TEST_F(KingdomAlmanacTutorialsTest, TheNextSpotClosedOutsideTheKingdomStaysCurrent)
{
    addFirstLand()->SetSpotState(1, 7);
    addDialog(21, {false});
    Profile::GetInstance()->UnlockedPuzzles.insert(159);
    KingdomScene* scene = enterKingdom();
    manager()->TryToPlayTutorial(scene, 15);
    ASSERT_TRUE(support::isBannerShowing());
    // The puzzle is unlocked, so the changed running scene is the one reason left for the missing
    // pointer. No scene change is sent, and the lesson stays current.
    makeRunning(support::createPlainScene());
    support::hideAllBanners();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestClickingOnSpot"), 0);
}

TEST_F(KingdomAlmanacTutorialsTest, TheCastleLessonEnablesTheCastleAndLetsTheCaravanArriveOnceBought)
{
    addDialog(122, {false});
    KingdomScene* withCastle = enterKingdom();
    support::sceneState(withCastle).answers["HasCastle"] = true;
    manager()->TryToPlayTutorial(withCastle, 16);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "a castle stands already";

    sendSceneChange();
    manager()->PurgeQueue();
    KingdomScene* scene = enterKingdom();
    // The second visit makes no request of its own: 16 is current as soon as the kingdom has been
    // entered.
    ASSERT_EQ(manager()->GetCurrentTutorial(), 16);
    support::hideAllBanners();
    EXPECT_EQ(support::sceneState(scene).count("EnableCastlePurchase"), 1);
    ASSERT_EQ(hook(scene, "TutorialSuggestBuyingCastle")->args, std::vector<std::int32_t>{1});
    EXPECT_EQ(support::sceneState(scene).count("RunCaravanArrival"), 0) << "the caravan is held";

    // The rest is a chain of callbacks. The castle pointer's callback starts the caravan's
    // arrival, and the arrival's callback finishes the lesson, so 16 must still be current between
    // the two.
    hook(scene, "TutorialSuggestBuyingCastle")->callback(); // popup 39 opened
    ASSERT_EQ(hook(scene, "RunCaravanArrival")->args, std::vector<std::int32_t>{2});
    EXPECT_EQ(manager()->GetCurrentTutorial(), 16);
    hook(scene, "RunCaravanArrival")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(16));
}

TEST_F(KingdomAlmanacTutorialsTest, LeavingBeforeTheCastleIsBoughtKeepsTheCastleLessonCurrent)
{
    addDialog(122, {false});
    KingdomScene* scene = enterKingdom();
    manager()->TryToPlayTutorial(scene, 16);
    support::hideAllBanners();
    sendSceneChange(); // the hook removes its pointer and does not call back
    EXPECT_EQ(manager()->GetCurrentTutorial(), 16);
    EXPECT_EQ(support::sceneState(scene).count("RunCaravanArrival"), 0);

    // The replay begins with the dialog, which has to be closed once more before the castle
    // pointer shows up on the new scene.
    KingdomScene* again = enterKingdom();
    support::hideAllBanners();
    EXPECT_EQ(hook(again, "TutorialSuggestBuyingCastle")->args, std::vector<std::int32_t>{1}) << "replayed";
}

// Lesson 17 runs on a scene without a bottom bar, while 18 is refused there and starts once the
// scene has one.
TEST_F(KingdomAlmanacTutorialsTest, CaravanDialogsFinishWhenClosedAndTheBoardOneNeedsABar)
{
    addDialog(123, {false});
    addDialog(67, {false});
    KVScene* bare = support::createPlainScene();
    enter(bare);
    manager()->TryToPlayTutorial(bare, 18);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "no bottom bar";
    manager()->TryToPlayTutorial(bare, 17);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 17);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(17));

    sendSceneChange();
    manager()->PurgeQueue();
    KVScene* withBar = support::createPlainScene();
    support::addBottomBar(withBar);
    enter(withBar);
    manager()->TryToPlayTutorial(withBar, 18);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 18);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(18));
}

TEST_F(KingdomAlmanacTutorialsTest, TheBadgeLessonPointsAtTheFirstUncollectedBadgeUntilItsRewardIsTaken)
{
    addDialog(120, {false});
    VillageScene* scene = enterVillage();
    manager()->TryToPlayTutorial(scene, 19);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "no badge waits for its reward";
    manager()->PurgeQueue();

    // Record 1 is already collected, 2 is not done and 5 is no badge, which leaves 3 and 4. The
    // lesson takes 3, and its hint carries the group, 9, not the record's id.
    addRecord(1, 7, true, true, true);  // collected
    addRecord(2, 8, true, false, false); // not done
    addRecord(3, 9, true, true, false);
    addRecord(4, 10, true, true, false);
    addRecord(5, 0, false, true, false); // an achievement
    manager()->TryToPlayTutorial(scene, 19);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 19);
    support::hideAllBanners();

    send(kMRWEventAlmanacOpened);
    EXPECT_TRUE(_hints.empty()) << "the book is not on top";
    support::openPopup(scene, 17);
    // Sent twice on purpose: the lesson points again each time the book opens, so the same hint is
    // expected two times.
    send(kMRWEventAlmanacOpened);
    send(kMRWEventAlmanacOpened);
    EXPECT_EQ(_hints, (std::vector<Hint>{{AlmanacHint::Badge, 9}, {AlmanacHint::Badge, 9}}));

    // The two reward events look alike but end different lessons. The badge lesson ignores this
    // one and finishes on the next, which also removes the pointer.
    send(kMRWEventAchievementRewardTaken);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19) << "an achievement reward is not the badge's";
    send(kMRWEventBadgerRewardCollected);
    EXPECT_TRUE(manager()->WasTutorialPlayed(19));
    EXPECT_EQ(_hints.back(), Hint(AlmanacHint::Remove, 0));

    _hints.clear();
    send(kMRWEventAlmanacOpened);
    EXPECT_TRUE(_hints.empty()) << "both waits are gone";
}

TEST_F(KingdomAlmanacTutorialsTest, RewardLessonsWaitForTheFirstLesson)
{
    // Reading an entry without any play counts discards the play of lesson 1 that SetUp arranged.
    // Record 6 is ready for its reward, so lesson 1 is the condition that fails.
    storeEntry("{}");
    manager()->Deserialize();
    addDialog(117, {false});
    addRecord(6, 4, false, true, false);
    VillageScene* scene = enterVillage();
    manager()->TryToPlayTutorial(scene, 20);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{20});
}

TEST_F(KingdomAlmanacTutorialsTest, TheBadgeLessonOnABoardNeedsMoreThanOneMove)
{
    addDialog(120, {false});
    addRecord(3, 9, true, true, false);
    int moves = 1;
    TutorialManagerHooks hooks = TutorialManager::GetHooks();
    // Reads the local variable at each call, so raising it from 1 to 2 affects the next request.
    hooks.getMovesLeft = [&moves](BoardScene*) { return moves; };
    TutorialManager::SetHooks(std::move(hooks));
    // The farm board's entry asks for the first field's lesson: played, it keeps out of the way.
    storeEntry(R"({"meCurrentTutorial":-1,"mmTutorialPlaysCounts":[[1,1],[5,1]]})");
    manager()->Deserialize();
    // Created after the entry was read back, because entering the board already asks the manager
    // for a lesson.
    BoardScene* board = support::createBoardScene(village(1), 1);
    support::addBottomBar(board);
    enter(board);

    manager()->TryToPlayTutorial(board, 19);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    manager()->PurgeQueue();
    moves = 2;
    manager()->TryToPlayTutorial(board, 19);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 19);
}

TEST_F(KingdomAlmanacTutorialsTest, TheAchievementLessonTakesTheFirstAchievementByIdAndEndsOnItsReward)
{
    addDialog(117, {false});
    // Added out of order to show that the lowest id wins and not the first one added: 3 is a
    // badge, so 6 comes before 8. An achievement's hint carries the id, 6, whereas a badge's
    // carries the group.
    addRecord(8, 2, false, true, false);
    addRecord(3, 1, true, true, false); // a badge
    addRecord(6, 4, false, true, false);
    VillageScene* scene = enterVillage();
    manager()->TryToPlayTutorial(scene, 20);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 20);
    support::hideAllBanners();
    support::openPopup(scene, 17);
    send(kMRWEventAlmanacOpened);
    EXPECT_EQ(_hints, (std::vector<Hint>{{AlmanacHint::Achievement, 6}}));

    // The counterpart of the badge test: here the badge event is ignored and the achievement event
    // finishes the lesson.
    send(kMRWEventBadgerRewardCollected);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 20);
    send(kMRWEventAchievementRewardTaken);
    EXPECT_TRUE(manager()->WasTutorialPlayed(20));
}

TEST_F(KingdomAlmanacTutorialsTest, LeavingDuringARewardLessonDropsItsWaitsAndReplaysItLater)
{
    addDialog(117, {false});
    addRecord(6, 4, false, true, false);
    VillageScene* scene = enterVillage();
    manager()->TryToPlayTutorial(scene, 20);
    support::hideAllBanners();
    sendSceneChange();
    // The same event would have ended the lesson in the village. After the scene change nothing
    // listens for it, so 20 stays current and the next entry shows its dialog again.
    send(kMRWEventAchievementRewardTaken);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 20) << "the wait went with the scene";

    enterVillage();
    EXPECT_EQ(manager()->GetCurrentTutorial(), 20);
    EXPECT_TRUE(support::isBannerShowing()) << "dialog 117 again";
}

TEST_F(KingdomAlmanacTutorialsTest, TheResearchLessonWaitsForItsOwnPuzzleThenEndsWithDialog118)
{
    addDialog(118, {false});
    // Puzzle 12 is passed over for its research value of 0 and 30 because it is researched. Of the
    // two that remain, the lesson picks 41 and not 50.
    addPuzzle(12, 0, 0); // not researchable
    addPuzzle(30, 5, 2); // researched
    addPuzzle(41, 5, 0);
    addPuzzle(50, 5, 0);
    VillageScene* scene = enterVillage();
    manager()->TryToPlayTutorial(scene, 21);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "the book is not open";
    manager()->PurgeQueue();

    support::openPopup(scene, 17);
    manager()->TryToPlayTutorial(scene, 21);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 21);
    EXPECT_EQ(_hints, (std::vector<Hint>{{AlmanacHint::Puzzle, 41}}));

    // The event carries the selected puzzle's id, and the lesson compares it with the one it
    // pointed at. Only 41 brings up dialog 118, and closing that dialog ends the lesson.
    send(kMRWEventPuzzlepediaSelect, new MRWEventData<int>(50));
    EXPECT_FALSE(support::isBannerShowing()) << "another puzzle does nothing";
    send(kMRWEventPuzzlepediaSelect, new MRWEventData<int>(41));
    ASSERT_TRUE(support::isBannerShowing());
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(21));
    EXPECT_EQ(_hints.back(), Hint(AlmanacHint::Remove, 0));

    _hints.clear();
    send(kMRWEventAlmanacOpened);
    EXPECT_TRUE(_hints.empty()) << "wait 1 went with the finish";
}

TEST_F(KingdomAlmanacTutorialsTest, TheActivePuzzleLessonPointsAtTheDescriptionOnceDialog119WasSeen)
{
    addDialog(119, {false});
    // Puzzle 41 is stored with 2 and 44 with 1, and the lesson chooses 44 although its id is
    // higher.
    addPuzzle(41, 5, 2);
    addPuzzle(44, 5, 1);
    VillageScene* scene = enterVillage();
    // Unlike lesson 21, this one starts with the book closed. Its first hint comes when the book
    // is opened.
    manager()->TryToPlayTutorial(scene, 22);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 22);
    EXPECT_TRUE(_hints.empty()) << "no book on top yet";

    KVPopup* book = support::openPopup(scene, 17);
    send(kMRWEventAlmanacOpened);
    EXPECT_EQ(_hints.back(), Hint(AlmanacHint::Puzzle, 44));
    send(kMRWEventPuzzlepediaSelect, new MRWEventData<int>(41));
    EXPECT_FALSE(support::isBannerShowing());
    send(kMRWEventPuzzlepediaSelect, new MRWEventData<int>(44));
    // Closing dialog 119 moves the lesson to its second stage: the puzzle's hint is removed and
    // the description of the same puzzle is pointed at.
    support::hideAllBanners();
    EXPECT_EQ(_hints, (std::vector<Hint>{{AlmanacHint::Puzzle, 44}, {AlmanacHint::Remove, 0},
                                         {AlmanacHint::PuzzleDescription, 44}}));

    // Closed and opened again: the description, not the tab.
    scene->RemoveOpenedPopup(book);
    // The stage survives closing the book: opening it again leads straight to the description, and
    // selecting 44 a second time is not needed.
    support::openPopup(scene, 17);
    send(kMRWEventAlmanacOpened);
    EXPECT_EQ(_hints.back(), Hint(AlmanacHint::PuzzleDescription, 44));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 22);

    send(kMRWEventActivePuzzleChanged);
    EXPECT_TRUE(manager()->WasTutorialPlayed(22));
    EXPECT_EQ(_hints.back(), Hint(AlmanacHint::Remove, 0));
}

TEST_F(KingdomAlmanacTutorialsTest, TheActivePuzzleLessonPointsAtOnceIntoAnOpenBookAndNeedsAVillage)
{
    addPuzzle(44, 5, 1);
    KVScene* menu = support::createPlainScene();
    support::addBottomBar(menu);
    enter(menu);
    // This scene has a bottom bar but is no village, so the bar alone does not satisfy the lesson.
    manager()->TryToPlayTutorial(menu, 22);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    manager()->PurgeQueue();

    sendSceneChange();
    VillageScene* scene = support::createVillageScene(village(2));
    support::addBottomBar(scene);
    // Done by hand instead of through enter(), so that the book is already open when the manager
    // resumes on this scene.
    makeRunning(scene);
    support::openPopup(scene, 17);
    manager()->ResumeTutorials(scene);
    manager()->TryToPlayTutorial(scene, 22);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 22);
    // No opening event was sent here, so the hint has to come from the start itself.
    EXPECT_EQ(_hints, (std::vector<Hint>{{AlmanacHint::Puzzle, 44}}));
}

TEST_F(KingdomAlmanacTutorialsTest, LessonTwentySixCountsAsPlayedAtOnce)
{
    KVScene* scene = support::createPlainScene();
    enter(scene);
    // The start completes the lesson on the spot: it is played after a single request and never
    // stays current.
    manager()->TryToPlayTutorial(scene, 26);
    EXPECT_TRUE(manager()->WasTutorialPlayed(26));
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
}

TEST_F(KingdomAlmanacTutorialsTest, MissingDialogsRefuseTheStarts)
{
    // Spot, achievement and badge are all prepared and no dialog is added, so the missing dialogs
    // are what refuses 15, 19 and 20.
    addFirstLand()->SetSpotState(1, 7);
    addRecord(6, 4, false, true, false);
    addRecord(3, 9, true, true, false);
    KingdomScene* kingdom = enterKingdom();
    for (TutorialType type : {15, 16, 17})
    {
        SCOPED_TRACE(type);
        manager()->TryToPlayTutorial(kingdom, type);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    }
    sendSceneChange();
    // This village has a bottom bar, so lesson 18 is not refused for lacking one.
    VillageScene* scene = enterVillage();
    for (TutorialType type : {18, 19, 20})
    {
        SCOPED_TRACE(type);
        manager()->TryToPlayTutorial(scene, type);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    }
}

} // namespace
