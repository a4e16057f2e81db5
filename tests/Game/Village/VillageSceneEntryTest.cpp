/*
 * Checks what happens when a village scene is entered: queued events, tutorials, the daily reset,
 * special offers, puzzle discoveries, bonus drops and royal quest help. The fixture replaces
 * tutorials with scripts that note their type, listens to a few events, and builds real discovery
 * popups, so the order of things can be read from its logs. Most tests prepare the village or
 * profile, create the scene, then call Enter, which makes it the running scene and steps a few
 * frames. What should be seen by the entry must therefore be set before Enter. Tutorial manager,
 * popup hooks, clock and help counter are static and are reset in TearDown.
 */
#include "VillageFlowFixture.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerQuestData.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVSceneHooks.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "director/Director.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A bare popup of a freely chosen type, for handing to OnPopupShown directly. SetInteractive is
// emptied because nothing is built inside it that could be switched.
class HookedPopup : public KVPopup
{
public:
    HookedPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

} // namespace

class VillageSceneEntryTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        TutorialManager::Create();
        // Each type from 1 to 66 gets a script that reports Completed at once, so no tutorial
        // stays open and holds up those after it. The log gets the type as text, for comparing its
        // place among events, and mvTutorials gets the number.
        for (TutorialType type = 1; type <= 66; ++type)
            TutorialManager::GetInstance()->SetTutorialScript(type, [this](TutorialManager&, const TutorialRun& run) {
                mvLog.push_back("tutorial " + std::to_string(run.type));
                mvTutorials.push_back(run.type);
                return TutorialStart::Completed;
            });
        // The discovery popup is the real one: the scene reads its piece back when it hides.
        KVScene::SetPopupCreator(16, [this](KVScene& scene, KVPopupType type, PopupData* payload) {
            auto* data = static_cast<PuzzleDiscoveryPopupData*>(payload);
            // The source is noted here because the popup's create call does not receive it, so it
            // could not be read back from the popup later.
            mvDiscoverySources.push_back(data->msSource);
            KVPopupCreation made;
            made.popup = PuzzleDiscoveryPopup::create(&scene, data->mpPuzzle, data->miKind, scene.GetVillageDefinition());
            mvPopups.push_back(type);
            return made;
        });
        // Returning false leaves the event unconsumed for other listeners. Only event 301 carries
        // a payload that is looked into; the cast gives null for another shape, and then no kind
        // is recorded.
        for (const int type : {201, 233, 301})
            mvListeners.push_back(runOnEvent(type, [this, type](const MRWEvent& event) {
                mvLog.push_back("event " + std::to_string(type));
                if (type == 301)
                    if (const auto* help =
                            dynamic_cast<const MRWEventData<std::pair<ServerQuestData*, std::int32_t>>*>(event.GetData()))
                        mvHelpKinds.push_back(help->GetValue().second);
                return false;
            }));
        // The counter is static and would carry requests over from an earlier test, so it is reset
        // here and again in TearDown.
        VillageScene::ResetRoyalQuestHelpRequestCount();
    }

    void TearDown() override
    {
        VillageFlowFixture::TearDown();
        // Hooks and the clock hold lambdas that refer to this fixture or to a test's locals. They
        // must be gone before the next test, which would otherwise call into dead objects.
        KVScene::ResetHooks();
        TutorialManager::Destroy();
        TimeManager::SetClock(nullptr);
        VillageScene::ResetRoyalQuestHelpRequestCount();
    }

    // Starts the scene when none is running and replaces the running one otherwise, so a test may
    // enter several villages in turn. The three frames let the entry happen; the scene is returned
    // unchanged so that creation and entry fit on one line.
    VillageScene* Enter(VillageScene* scene)
    {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            support::startScene(scene);
        else
            director->replaceScene(scene);
        mDriver->step(3);
        return scene;
    }

    // Counts entries in mvPopups, not popups now open. A discovery popup that has been closed
    // still counts, so 1 followed by 2 means that a second one was created.
    int Count(KVPopupType type) const
    {
        return static_cast<int>(std::count(mvPopups.begin(), mvPopups.end(), type));
    }

    // Ids of two pieces the configuration knows.
    std::vector<int> TwoPuzzles() const
    {
        // Stops at the second id found, or at 399. It can return fewer than two, so a test that
        // indexes the result depends on the configuration having them.
        std::vector<int> ids;
        for (int id = 1; id < 400 && ids.size() < 2; ++id)
            if (Config::GetInstance()->GetPuzzleDefinition(id) != nullptr)
                ids.push_back(id);
        return ids;
    }

    std::vector<std::string> mvLog;
    std::vector<TutorialType> mvTutorials;
    std::vector<std::string> mvDiscoverySources;
    std::vector<int> mvHelpKinds;
};

TEST_F(VillageSceneEntryTest, QueuedEventsGoOutAfterTheTransitionInOrderAndBeforeTheTutorials)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    // Sent before the scene runs, so both events have to wait in the queue, and the log must still
    // be empty.
    scene->SendOrQueueEvent(new MRWEvent("ShowEndlessChallenges", 201, new MRWEventData<int>(1)));
    scene->SendOrQueueEvent(new MRWEvent("MRWEventEnterPuzzleBoard", 233, nullptr));
    EXPECT_TRUE(mvLog.empty()) << "nothing goes out before the transition";
    ASSERT_EQ(scene->GetQueuedEvents().size(), 2u);

    Enter(scene);
    // Stops the test here if the log is too short, since the next lines index its first three
    // entries.
    ASSERT_GE(mvLog.size(), 3u);
    EXPECT_EQ(mvLog[0], "event 201");
    EXPECT_EQ(mvLog[1], "event 233");
    EXPECT_EQ(mvLog[2], "tutorial 1") << "a first visit of village 1 starts with tutorial 1";
    EXPECT_TRUE(scene->GetQueuedEvents().empty());
    EXPECT_EQ(Village(1)->meVillageState, 1) << "state 0 became 1";

    // Once ready, events go out at once.
    scene->SendOrQueueEvent(new MRWEvent("MRWEventEnterPuzzleBoard", 233, nullptr));
    EXPECT_EQ(mvLog.back(), "event 233");
}

TEST_F(VillageSceneEntryTest, AFirstEntryPutsTheVillageBegunInTheSaveAtOnce)
{
    Enter(CreateScene(1));
    ASSERT_EQ(Village(1)->meVillageState, 1);
    const std::string saved = CloudSaveManager::GetInstance()->readSave(Profile::kEntryName);
    // Looks for village 1 directly followed by status 1, with any spacing between. The closing
    // word boundary keeps a status such as 10 from passing as 1.
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("VillageID"\s*:\s*1\s*,\s*"VillageStatus"\s*:\s*1\b)")))
        << "a close right after the entry would find the village not begun\n" << saved.substr(0, 2000);
}

TEST_F(VillageSceneEntryTest, TheTutorialsFollowTheVillageAndItsState)
{
    struct Row
    {
        int village;
        int state;
        bool played55;
        std::set<TutorialType> expected; // among 1, 2/4, 22, 33, 46, 51, 55, 56, 57, 59
    };
    // Zero is no real tutorial type, since the scripts start at 1, so it can serve as a mark in
    // the expected sets.
    const int firstBuildTutorial = 0; // stands for 2 or 4, chosen by what can be built
    const std::vector<Row> rows = {
        {1, 0, false, {1, firstBuildTutorial, 22, 33, 46}},
        {1, 1, false, {firstBuildTutorial, 22, 33, 46}},
        {1, 4, false, {firstBuildTutorial, 22, 33, 46, 51, 55}},
        {2, 1, false, {22, 33, 46, 55}},
        {2, 1, true, {22, 33, 46, 56}},
    };
    // Tutorials outside this set are ignored, so others may be asked without failing a row. Type
    // 59 is left out because its rule depends on the buildable count and is checked on its own
    // below.
    const std::set<TutorialType> watched = {1, 2, 4, 22, 33, 46, 51, 55, 56, 57};
    for (const Row& row : rows)
    {
        SCOPED_TRACE("village " + std::to_string(row.village) + " state " + std::to_string(row.state) +
                     (row.played55 ? " after 55" : ""));
        // A fresh manager that remembers no plays.
        TutorialManager::Destroy();
        // The save has to be emptied before Create; a new manager would otherwise learn from it
        // which tutorials the previous row had played.
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
        TutorialManager::Create();
        mvTutorials.clear();
        // The scripts given in SetUp went with the destroyed manager, so the new one needs its own
        // set.
        for (TutorialType type = 1; type <= 66; ++type)
            TutorialManager::GetInstance()->SetTutorialScript(type, [this](TutorialManager&, const TutorialRun& run) {
                mvTutorials.push_back(run.type);
                return TutorialStart::Completed;
            });
        if (row.played55)
        {
            // Tutorial 55 is really played through the manager, so that it counts as played, which
            // the assertion below confirms for both kinds of row.
            TutorialManager::GetInstance()->ResumeTutorials(nullptr);
            TutorialManager::GetInstance()->playTutorial(nullptr, 55);
        }
        ASSERT_TRUE(TutorialManager::GetInstance()->WasTutorialPlayed(55) == row.played55);
        // Playing 55 just now has put it in the list; without this clearing it would look as if
        // the entry had asked for it.
        mvTutorials.clear();

        Village(row.village)->meVillageState = row.state;
        VillageScene* scene = CreateScene(row.village);
        ASSERT_NE(scene, nullptr);
        // Counted before the entry, so that the choice between the first-build tutorials rests on
        // the village as the scene finds it.
        const int buildable = Village(row.village)->CountBuildableEntities(1, nullptr, true);
        Enter(scene);

        std::set<TutorialType> expected;
        // Replaces the mark by 4 when nothing can be built and by 2 otherwise. For village 1 in
        // state 0 with no buildable entity, {1, 0, 22, 33, 46} becomes {1, 4, 22, 33, 46}.
        for (TutorialType type : row.expected)
            expected.insert(type == firstBuildTutorial ? (buildable == 0 ? 4 : 2) : type);
        std::set<TutorialType> asked;
        for (TutorialType type : mvTutorials)
            if (watched.count(type) != 0)
                asked.insert(type);
        EXPECT_EQ(asked, expected);
        if (row.village == 2)
        {
            const bool first = std::find(mvTutorials.begin(), mvTutorials.end(), 59) != mvTutorials.end();
            EXPECT_EQ(first, buildable > 0) << "59 only when a first building can be built";
        }
        // An empty scene takes over and the village is left before the next row destroys the
        // tutorial manager.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        mDriver->step(2);
    }
}

TEST_F(VillageSceneEntryTest, ANewDayForgetsTheAdsWatchedAndFarVillagesOfferTheSpecialOffers)
{
    const std::int64_t day = 20400;
    // The clock stands ten minutes into day 20400: 20400 * 86400 + 600 = 1762560600 seconds.
    // Despite its name, DayOfTheYear is compared with this running day number.
    TimeManager::SetClock([day] { return day * 86400 + 600; });
    Profile* profile = Profile::GetInstance();
    profile->DayOfTheYear = static_cast<int>(day);
    profile->WatchedRewardAdsToday = 3;
    Enter(CreateScene(1));
    EXPECT_EQ(profile->WatchedRewardAdsToday, 3) << "the same day";
    EXPECT_EQ(Count(38), 0) << "village 1 while it is being built offers nothing";

    // One day back makes the stored day differ from the clock's, so the second entry has to set
    // the three watched ads to 0.
    profile->DayOfTheYear = static_cast<int>(day - 1);
    // Taken before the entry, so the expectation rests on the offers the scene finds. With none,
    // no popup 38 may be asked for at all.
    const std::size_t offers = profile->GetSpecialOffers().size();
    Enter(CreateScene(2));
    EXPECT_EQ(profile->WatchedRewardAdsToday, 0);
    const auto* scene = dynamic_cast<VillageScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    // A refused popup goes to the queue and is not created, so either trace counts as having been
    // asked.
    const bool asked = Count(38) > 0 || scene->IsPopupQueued(38);
    EXPECT_EQ(asked, offers > 0) << "every unseen special offer is asked for, queued when refused";
}

TEST_F(VillageSceneEntryTest, DiscoveriesOpenQueuedPopupsAndHoldTheDropsUntilTheLastIsSeen)
{
    const std::vector<int> puzzles = TwoPuzzles();
    ASSERT_EQ(puzzles.size(), 2u);
    VillageDefinition* village = Village(2);
    village->meVillageState = 1;
    for (int id : puzzles)
        village->AddNewlyDiscoveredPuzzle(id);
    village->AddNewlyDiscoveredPuzzle(9999); // unknown to the configuration: no popup
    VillageScene* scene = CreateScene(2);
    ASSERT_NE(scene, nullptr);
    scene->mvPendingBonusDrops.push_back(new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false));
    // Counted from the scene instead of assuming 1, because the scene may have pending drops of
    // its own.
    const std::size_t pending = scene->mvPendingBonusDrops.size();
    Enter(scene);

    EXPECT_EQ(Count(16), 1) << "the first opens";
    EXPECT_TRUE(scene->IsPopupQueued(16)) << "the second waits";
    EXPECT_EQ(mvDiscoverySources, std::vector<std::string>({"Village bush"}));
    EXPECT_TRUE(scene->msBonusDrops.empty());
    EXPECT_EQ(scene->mvPendingBonusDrops.size(), pending);

    // Closes the open discovery popup for good and gives the scene three frames to react. The
    // assertion inside leaves only the lambda, so a missing popup is reported and the test goes
    // on.
    const auto hideTop = [&] {
        KVPopup* popup = scene->GetPopupOfType(16);
        ASSERT_NE(popup, nullptr);
        popup->HidePopup(true, 0.0f);
        mDriver->step(3);
    };
    hideTop();
    // Three ids were added, two known and 9999. Closing the first popup removes its own piece, so
    // 3 - 1 = 2 remain.
    EXPECT_EQ(village->GetNewlyDiscoveredPuzzles().size(), 2u) << "one seen, the unknown one stays";
    EXPECT_EQ(Count(16), 2) << "the queued one came up";
    EXPECT_TRUE(scene->msBonusDrops.empty()) << "still held";
    // No popup exists that could remove the unknown id, so it is taken out by hand. The next close
    // then empties the list, and the held drops can appear.
    village->RemoveNewlyDiscoveredPuzzle(9999);
    hideTop();
    EXPECT_TRUE(village->GetNewlyDiscoveredPuzzles().empty());
    EXPECT_EQ(scene->msBonusDrops.size(), pending) << "the drops appear after the last discovery";
    EXPECT_TRUE(scene->mvPendingBonusDrops.empty());
}

TEST_F(VillageSceneEntryTest, InTheFirstVillageTheDropsAppearAtOnce)
{
    Village(1)->AddNewlyDiscoveredPuzzle(TwoPuzzles().front());
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    scene->mvPendingBonusDrops.push_back(new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false));
    // The scene may already have drops lying about, so the expected number is those plus the
    // pending ones.
    const std::size_t expected = scene->msBonusDrops.size() + scene->mvPendingBonusDrops.size();
    Enter(scene);
    EXPECT_EQ(Count(16), 0);
    EXPECT_TRUE(scene->mvPendingBonusDrops.empty());
    EXPECT_EQ(scene->msBonusDrops.size(), expected);
}

TEST_F(VillageSceneEntryTest, ClosingADiscoveryAllowsNotificationsOnlyWithFewerThanTwoLeft)
{
    const std::vector<int> puzzles = TwoPuzzles();
    VillageScene* scene = Enter(CreateScene(2));
    ASSERT_NE(scene, nullptr);
    // The pieces are added after the entry, so that no discovery popup opens by itself and
    // OnPopupClosed can be called alone.
    for (int id : puzzles)
        Village(2)->AddNewlyDiscoveredPuzzle(id);
    scene->SetNotificationsAllowed(false);
    // Nothing is removed by this call, so two pieces are left and notifications stay off. After
    // one is taken out by hand, 1 is fewer than 2 and the same call allows them.
    scene->OnPopupClosed(16);
    EXPECT_FALSE(scene->AreNotificationsAllowed()) << "two still wait";
    Village(2)->RemoveNewlyDiscoveredPuzzle(puzzles[0]);
    scene->OnPopupClosed(16);
    EXPECT_TRUE(scene->AreNotificationsAllowed());
}

TEST_F(VillageSceneEntryTest, TheTradeOffersPopupEmptiesTheBubbleQueueAndTheMarketAsksTutorial63)
{
    VillageScene* scene = Enter(CreateScene(1));
    ASSERT_NE(scene, nullptr);
    // Null entries are enough, as the test looks only at whether the queue is emptied.
    scene->mqTradeOffers.push_back(nullptr);
    scene->mqTradeOffers.push_back(nullptr);
    auto* offers = new HookedPopup(scene, 47);
    // The popup never joins a scene, so autorelease hands its only reference to the pool, which
    // frees it later.
    offers->autorelease();
    scene->OnPopupShown(offers);
    EXPECT_TRUE(scene->mqTradeOffers.empty());

    KVSceneHooks hooks;
    int mode = 2;
    // The mode is captured by reference, so changing the local variable below changes what the
    // scene is told without setting the hooks again.
    hooks.getShopMode = [&mode](KVPopup*) { return mode; };
    KVScene::SetHooks(hooks);
    auto* shop = new HookedPopup(scene, 1);
    shop->autorelease();
    mvTutorials.clear();
    scene->OnPopupShown(shop);
    EXPECT_TRUE(std::find(mvTutorials.begin(), mvTutorials.end(), 63) == mvTutorials.end());
    mode = 4;
    // The same popup is shown twice and only the mode differs, 2 and then 4, so the tutorial must
    // depend on the mode and not on the popup type alone.
    scene->OnPopupShown(shop);
    EXPECT_TRUE(std::find(mvTutorials.begin(), mvTutorials.end(), 63) != mvTutorials.end());
}

TEST_F(VillageSceneEntryTest, RoyalQuestHelpIsAskedByTheIntervalAndCountsOnlyRequestsMade)
{
    ServerQuestData quest;
    quest.QuestID = "friend's";
    struct Row
    {
        int interval;
        int posted; // of five chances
    };
    // Interval -1 posts at every chance, giving 5. With the others the first chance is due at
    // counter 0; the counter then stands at 1 and no later chance is due, giving 1.
    for (const Row& row : {Row{-1, 5}, Row{0, 1}, Row{3, 1}, Row{2, 1}})
    {
        SCOPED_TRACE("interval " + std::to_string(row.interval));
        VillageScene::ResetRoyalQuestHelpRequestCount();
        mvHelpKinds.clear();
        int made = 0;
        for (int i = 0; i < 5; ++i)
            made += VillageScene::RequestRoyalQuestHelp(row.interval, [&quest](int) { return &quest; }) ? 1 : 0;
        // Interval 2: the counter stands at 1 after the first request, so no later one is due.
        EXPECT_EQ(made, row.posted);
        EXPECT_EQ(static_cast<int>(mvHelpKinds.size()), row.posted);
        EXPECT_EQ(VillageScene::GetRoyalQuestHelpRequestCount(), row.posted);
    }

    // The three searches in order; the first that finds a quest is posted with its kind.
    VillageScene::ResetRoyalQuestHelpRequestCount();
    mvHelpKinds.clear();
    std::vector<int> asked;
    // Answers only to kind 3, so the search has to pass 1 and 2 first. The recorded kinds show the
    // order, and the event must carry the 3 that succeeded.
    EXPECT_TRUE(VillageScene::RequestRoyalQuestHelp(-1, [&](int kind) -> const ServerQuestData* {
        asked.push_back(kind);
        return kind == 3 ? &quest : nullptr;
    }));
    EXPECT_EQ(asked, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(mvHelpKinds, std::vector<int>({3}));

    // None found: nothing posted, the counter stays, so the next chance is still the first.
    VillageScene::ResetRoyalQuestHelpRequestCount();
    mvHelpKinds.clear();
    EXPECT_FALSE(VillageScene::RequestRoyalQuestHelp(0, [](int) -> const ServerQuestData* { return nullptr; }));
    EXPECT_EQ(VillageScene::GetRoyalQuestHelpRequestCount(), 0);
    EXPECT_TRUE(mvHelpKinds.empty());
    // Interval 0 grants just the first chance, as the table above shows. Success here therefore
    // proves that the failed search did not use it up.
    EXPECT_TRUE(VillageScene::RequestRoyalQuestHelp(0, [&quest](int) { return &quest; }));
}

TEST_F(VillageSceneEntryTest, NoHelpIsAskedWithoutComingFromABoard)
{
    VillageScene* scene = Enter(CreateScene(2)); // created as from the land map
    ASSERT_NE(scene, nullptr);
    // The entry has already had its chance to ask; calling once more directly shows that it is the
    // way of arrival that prevents the request.
    scene->TryRequestRoyalQuestHelp();
    EXPECT_TRUE(mvHelpKinds.empty());
    EXPECT_EQ(VillageScene::GetRoyalQuestHelpRequestCount(), 0);
}

TEST_F(VillageSceneEntryTest, TheWalkersShowTheChallengeOutsideTheFirstVillage)
{
    VillageScene* first = Enter(CreateScene(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mpWalkerLaborOffice, nullptr);
    EXPECT_FALSE(first->mpWalkerLaborOffice->IsDisplayingChallenge()) << "village 1 while it is being built";
    // Set before the scene is created, so village 2 is entered as one already begun.
    Village(2)->meVillageState = 1;
    VillageScene* second = Enter(CreateScene(2));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->mpWalkerLaborOffice, nullptr);
    EXPECT_TRUE(second->mpWalkerLaborOffice->IsDisplayingChallenge());
}
