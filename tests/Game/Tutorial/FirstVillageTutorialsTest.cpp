/*
 * Plays the first village's lessons against a village scene that records the calls made on it
 * instead of showing pointers. Each test requests a lesson, looks up the recorded call by name,
 * checks its arguments and then runs its stored callback in place of the player's action. The
 * fixture sets no scripts of its own and replaces only the building check. Log lines serve as
 * evidence too, so several tests clear the log just before the step they measure.
 */
#include "Tutorial/TutorialManager.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Tutorial/TutorialWait.h"
#include "Village/VillageScene.h"

#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class FirstVillageTutorialsTest : public support::TutorialTest
{
protected:
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        createManager();
        // The harness's map has no spots: this village has the building the first lesson needs.
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        // Building 120 is the only one ever reported as present, and only while _hasWell is true.
        // The flag is read at call time, so a test can clear it after SetUp.
        hooks.hasBuilding = [this](VillageScene*, std::int32_t entityId) { return entityId == 120 && _hasWell; };
        TutorialManager::SetHooks(std::move(hooks));
    }

    bool _hasWell = true;

    VillageScene* enterVillage(std::int32_t id)
    {
        VillageScene* scene = support::createVillageScene(village(id));
        enter(scene);
        return scene;
    }

    // Tests go on reading the scene's recorded calls after this, and run callbacks from it to
    // imitate a hook that answers late.
    void leave()
    {
        sendSceneChange();
    }

    // Gives the latest call of that name, so after a second call the arguments are the newer ones:
    // SetCaravanAllowed shows 0 at the start of lesson 9 and 1 after its finish. Without such a
    // call the test is marked failed and null comes back.
    static support::HookCall* hook(KVScene* scene, const char* name)
    {
        support::HookCall* call = support::sceneState(scene).last(name);
        EXPECT_NE(call, nullptr) << name;
        return call;
    }

    // The format must hold exactly one %d. Text beyond 159 characters is cut off, as the buffer
    // keeps one place for the terminator.
    static std::string line(const char* format, int value)
    {
        char text[160];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    int transactionLines() const
    {
        int lines = 0;
        // Searching backwards from position 0 can match only at the very start of a line, so text
        // that merely contains the phrase is not counted. The total covers what was logged since
        // the last clear.
        for (const std::string& text : _log.lines())
            lines += text.rfind("CloudSaveManger::finishSaveTransaction received", 0) == 0 ? 1 : 0;
        return lines;
    }
};

TEST_F(FirstVillageTutorialsTest, FirstEntryPlaysTheBonusDropsThenTheQueuedPurchase)
{
    VillageScene* scene = enterVillage(1);
    std::pair<float, float> tier{};
    int tierEvents = 0;
    TutorialWait tierWait = TutorialWait::Run(kMRWEventChangeChallangeTier, [&](const MRWEvent& event) {
        // A payload of another type leaves tier at {0, 0} but still counts as an event, so the two
        // checks further down fail separately.
        if (const auto* data = dynamic_cast<const MRWEventData<std::pair<float, float>>*>(event.GetData()))
            tier = data->GetValue();
        ++tierEvents;
        return false;
    });

    manager()->TryToPlayTutorial(scene, 1);
    manager()->TryToPlayTutorial(scene, 2);
    EXPECT_TRUE(_log.has(line("TutorialManager. Playing tutorial (tutorialType=%d)", 1)));
    EXPECT_TRUE(_log.has(line("TutorialManager. Added tutorialType=%d to queue", 2)));
    ASSERT_EQ(hook(scene, "TutorialSuggestClickingOnEntity")->args, std::vector<std::int32_t>{120});
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestBuyingEntity"), 0) << "2 waits for 1";

    // The click alone does not finish lesson 1: it starts the collection of the drops, and only
    // that call's callback ends the lesson.
    hook(scene, "TutorialSuggestClickingOnEntity")->resultCallback(true);
    ASSERT_NE(hook(scene, "CollectAllBonusDrops"), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 1) << "until the drops are collected";
    // Clears the log so that the transaction count below covers only the finish and what it
    // triggers.
    _log.clear();
    hook(scene, "CollectAllBonusDrops")->callback();

    EXPECT_EQ(tierEvents, 1);
    EXPECT_EQ(tier, std::make_pair(1001.0f, 1.0f));
    EXPECT_TRUE(manager()->WasTutorialPlayed(1));
    // The finish started 2 inside the same transaction, whose start saves the village again.
    EXPECT_EQ(support::sceneState(scene).count("Save"), 2);
    EXPECT_EQ(transactionLines(), 1) << "profile, village and tutorial state written together";
    EXPECT_EQ(manager()->GetCurrentTutorial(), 2);
    EXPECT_EQ(hook(scene, "TutorialSuggestBuyingEntity")->args, std::vector<std::int32_t>{96});
    // The callback refers to the local variables above, so the wait is taken off before they go
    // out of scope.
    tierWait.Remove();
}

TEST_F(FirstVillageTutorialsTest, LeavingBeforeTheClickShowsThePointerAgainAtTheNextEntry)
{
    VillageScene* first = enterVillage(1);
    manager()->TryToPlayTutorial(first, 1);
    // False reports that the click did not happen, so no drops are collected and the lesson stays
    // current. The next entry shows the pointer again without a new request.
    hook(first, "TutorialSuggestClickingOnEntity")->resultCallback(false);
    EXPECT_EQ(support::sceneState(first).count("CollectAllBonusDrops"), 0);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 1);

    leave();
    VillageScene* again = enterVillage(1);

    EXPECT_FALSE(manager()->WasTutorialPlayed(1));
    ASSERT_NE(hook(again, "TutorialSuggestClickingOnEntity"), nullptr);
    EXPECT_EQ(hook(again, "TutorialSuggestClickingOnEntity")->args, std::vector<std::int32_t>{120});
}

TEST_F(FirstVillageTutorialsTest, ThePurchaseSavesAtItsStartAndLeavingCountsItPlayed)
{
    VillageScene* scene = enterVillage(1);
    // Drops what the entry logged, so the single transaction counted below belongs to the start of
    // lesson 2.
    _log.clear();
    manager()->TryToPlayTutorial(scene, 2);

    EXPECT_EQ(hook(scene, "TutorialSuggestBuyingEntity")->args, std::vector<std::int32_t>{96});
    EXPECT_EQ(support::sceneState(scene).count("Save"), 1);
    EXPECT_EQ(transactionLines(), 1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 2);

    leave(); // the hook calls back on the scene change too
    // The callback arrives after the village was left, and the purchase lesson still counts as
    // played. Lessons 1 and 9 remain current in the same situation.
    hook(scene, "TutorialSuggestBuyingEntity")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(2));
}

TEST_F(FirstVillageTutorialsTest, TheFieldsLessonsPointAtTheFieldsAndEndWhenTheSceneIsLeft)
{
    VillageScene* scene = enterVillage(1);
    manager()->TryToPlayTutorial(scene, 4);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestEnteringFields"), 0) << "4 needs 3 played";
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{4});

    manager()->TryToPlayTutorial(scene, 3);
    hook(scene, "TutorialSuggestEnteringFields")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(3));
    // The finish tried the queue: nothing is buildable in the bare village, so 4 starts.
    EXPECT_EQ(manager()->GetCurrentTutorial(), 4);
    // One call came from lesson 3 and one from lesson 4. The lookup now returns the second, so the
    // callback run next belongs to 4.
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestEnteringFields"), 2);
    hook(scene, "TutorialSuggestEnteringFields")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(4));
}

TEST_F(FirstVillageTutorialsTest, FirstTutorialsAreRefusedOutsideTheFirstVillage)
{
    VillageScene* scene = enterVillage(2);
    for (TutorialType type : {1, 2, 3, 9})
    {
        SCOPED_TRACE(type);
        manager()->TryToPlayTutorial(scene, type);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    }
    // Lesson 9 is turned down at a later stage than a failed canPlayTutorial check, which the
    // different log text shows. It still must not have touched the scene, for instance by
    // switching the caravan off.
    EXPECT_TRUE(_log.has(line("TutorialManager. Cannot play tutorial (playTutorial returned false) (tutorialType=%d)", 9)));
    EXPECT_TRUE(support::sceneState(scene).calls.size() == 1) << "only its creation";
}

// The lesson switches the caravan off, asks for entity 169 to be bought, then for it to be
// clicked, and finally waits for the name change. The finish switches the caravan on again.
TEST_F(FirstVillageTutorialsTest, NamingTheVillageTurnsTheCaravanBackOnAndFinishesOnce)
{
    VillageScene* scene = enterVillage(1);
    manager()->TryToPlayTutorial(scene, 9);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 9);
    EXPECT_EQ(hook(scene, "SetCaravanAllowed")->args, std::vector<std::int32_t>{0});
    EXPECT_EQ(hook(scene, "TutorialSuggestBuyingEntity")->args, std::vector<std::int32_t>{169});

    hook(scene, "TutorialSuggestBuyingEntity")->callback();
    EXPECT_EQ(hook(scene, "TutorialSuggestClickingOnEntity")->args, std::vector<std::int32_t>{169});
    hook(scene, "TutorialSuggestClickingOnEntity")->resultCallback(true);
    // A replayed click (the same step of a replay) takes the wait over instead of adding one.
    hook(scene, "TutorialSuggestClickingOnEntity")->resultCallback(false);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 9);

    sendEvent(new MRWEvent("Village name changed", kMRWEventVillageNameChanged));
    EXPECT_TRUE(manager()->WasTutorialPlayed(9));
    EXPECT_EQ(manager()->GetPlaysCount(9), 1);
    EXPECT_EQ(hook(scene, "SetCaravanAllowed")->args, std::vector<std::int32_t>{1});
    EXPECT_EQ(_log.count(line("TutorialManager. Tutorial FINISHED (tutorialType=%d)", 9)), 1);

    // A wait that was still registered would try to finish lesson 9 again, and the manager would
    // log that as a late finish.
    _log.clear();
    sendEvent(new MRWEvent("Village name changed", kMRWEventVillageNameChanged));
    EXPECT_FALSE(_log.has("TutorialManager. Ignoring a late finish of a run that is over (tutorialType=9)"))
        << "the wait removed itself";
}

TEST_F(FirstVillageTutorialsTest, LeavingBeforeTheSignpostIsBoughtReplaysTheNamingLesson)
{
    VillageScene* scene = enterVillage(1);
    manager()->TryToPlayTutorial(scene, 9);
    leave();
    // After the scene change this callback must not lead on to the click step. The lesson stays
    // current and begins again with the purchase at the next entry.
    hook(scene, "TutorialSuggestBuyingEntity")->callback(); // the scene change calls the hook back
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestClickingOnEntity"), 0);

    VillageScene* again = enterVillage(1);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 9);
    EXPECT_EQ(hook(again, "TutorialSuggestBuyingEntity")->args, std::vector<std::int32_t>{169});
}

// A lesson refused for its missing building stays queued and does not hold up the one requested
// after it.
TEST_F(FirstVillageTutorialsTest, WithoutItsBuildingTheBonusDropsLessonWaitsAndLetsTheNextOneStart)
{
    _hasWell = false;
    VillageScene* scene = enterVillage(1);
    manager()->TryToPlayTutorial(scene, 1);
    manager()->TryToPlayTutorial(scene, 2);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestClickingOnEntity"), 0);
    EXPECT_EQ(manager()->GetQueue(), std::vector<TutorialType>{1});
    EXPECT_EQ(manager()->GetCurrentTutorial(), 2);
}

} // namespace
