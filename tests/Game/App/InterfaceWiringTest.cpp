/*
 * Checks that connecting the interface wiring gives the bars, notifications, reward button and
 * scene base hooks that answer from the loaded configuration and the current profile. Each test
 * takes a hook table, asserts that the hooks it needs are set, then compares their answers with
 * the same question put directly to the village, profile or config, or with a fixed value. Null
 * pointers and unknown ids are passed as well, and the hooks must give a neutral answer. The
 * configuration is loaded once for the suite and shared by its tests, so a changed village field
 * is put back, while the profile is made anew for each test.
 */
#include "App/InterfaceWiring.h"

#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/InAppPopupData.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "support/DemoPackConfig.h"
#include "support/ReadySave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The demo pack's tables and a fresh profile; the hooks are called as their classes call them.
class InterfaceWiringTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, not per test, so a change made to a definition in one test is
    // still there in the next.
    static void SetUpTestSuite() { testsupport::loadDemoPackConfig(); }
    static void TearDownTestSuite() { testsupport::unloadDemoPackConfig(); }

    // The current hook tables are copied first, because Connect overwrites them and TearDown needs
    // the earlier ones. Connect comes last, once the event hub, settings and profile exist.
    void SetUp() override
    {
        _bar = TopBar::GetHooks();
        _bottom = BottomMenuBar::GetHooks();
        _herold = HeroldNotification::GetHooks();
        _dialog = DialogNotification::GetHooks();
        _challenge = ChallengeNotification::GetHooks();
        _rewards = KVRewardButton::GetHooks();
        testsupport::useReadySave(_documents.path());
        MRWEventManager::Create();
        Settings::Create();
        Profile::Create();
        Profile::GetInstance()->InitAlmanacTabs();
        InterfaceWiring::Connect();
    }
    void TearDown() override
    {
        // Singletons go in the reverse of the order SetUp made them: profile, settings, then the
        // event hub.
        Profile::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        // Hook tables belong to the classes and outlive the fixture. Without this step, hooks that
        // read the destroyed profile would stay installed for whatever test runs next in the
        // process.
        TopBar::SetHooks(_bar);
        BottomMenuBar::SetHooks(_bottom);
        HeroldNotification::SetHooks(_herold);
        DialogNotification::SetHooks(_dialog);
        ChallengeNotification::SetHooks(_challenge);
        KVRewardButton::SetHooks(_rewards);
        // The scene base is the one table with no saved copy in the fixture, so it is reset rather
        // than restored.
        KVScene::ResetHooks();
    }

    static Profile& profile() { return *Profile::GetInstance(); }
    static VillageDefinition* village(int id) { return Config::GetInstance()->GetVillageDefinition(id); }
    // Picks the definition with the lowest id, so the choice doesn't depend on the order in which
    // the table is walked: ids 12, 5 and 9 of one type give 5. The result is null when the type
    // has no entry, and the config keeps ownership of it.
    static const EntityDefinition* firstOfType(EntityType type)
    {
        const EntityDefinition* found = nullptr;
        for (const auto& [id, entity] : Config::GetInstance()->GetEntityDefinitions())
            if (entity->GetEntityType() == type && (found == nullptr || id < found->miId))
                found = entity.get();
        return found;
    }

private:
    testsupport::TempDir _documents;
    // Copies held by value. A reference would show the table after Connect had changed it, and
    // there would be nothing left to restore.
    TopBarHooks _bar;
    BottomMenuBarHooks _bottom;
    HeroldNotificationHooks _herold;
    DialogNotificationHooks _dialog;
    ChallengeNotificationHooks _challenge;
    KVRewardButtonHooks _rewards;
};

TEST_F(InterfaceWiringTest, TheTopBarAsksTheRulesetAndTheProfile)
{
    const TopBarHooks& bar = TopBar::GetHooks();
    ASSERT_TRUE(bar.allowsExperience && bar.advanceExperience && bar.getUnseenSpecialOffers && bar.isEarlyGame &&
                bar.isPortalBuiltInAnyVillage && bar.isSettlementBuiltInSecondVillage && bar.isSocialServiceAvailable);
    VillageDefinition* first = village(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetGameRuleset(), nullptr);
    EXPECT_EQ(bar.allowsExperience(first), first->GetGameRuleset()->IsExperienceEnabled());
    EXPECT_FALSE(bar.allowsExperience(nullptr));
    ASSERT_TRUE(bar.allowsWorkers);
    EXPECT_TRUE(bar.allowsWorkers(first)) << "the demo pack's villages keep workers";
    // Flipping the flag between two calls shows that the hook reads the ruleset at the moment of
    // asking and keeps no answer from Connect. The flag goes back to true because the village is
    // shared with the other tests.
    first->GetGameRuleset()->mbWorkersEnabled = false;
    EXPECT_FALSE(bar.allowsWorkers(first));
    first->GetGameRuleset()->mbWorkersEnabled = true;
    EXPECT_FALSE(bar.allowsWorkers(nullptr));

    // Early: village 1 the only one started, in state 1 or 2.
    const std::int32_t state = first->meVillageState;
    profile().Villages = {{1, 1}};
    // States 0 and 3 lie just outside the early range and 1 and 2 fill it, so a limit that is off
    // by one in either direction fails here.
    for (const auto& [villageState, early] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}})
    {
        first->meVillageState = villageState;
        EXPECT_EQ(bar.isEarlyGame(), early) << "village state " << villageState;
    }
    profile().Villages = {{1, 1}, {2, 1}};
    EXPECT_FALSE(bar.isEarlyGame()) << "two villages started";
    first->meVillageState = state;

    // These profile fields hold numbers, not booleans, and 1 is the value that counts as built.
    // The -1 case matters because a plain conversion to bool would turn it into true.
    for (const auto& [known, built] : {std::pair{-1, false}, {0, false}, {1, true}})
    {
        profile().IsPortalBuiltInAnyVillage = known;
        profile().IsSettlementBuiltInSecondVillage = known;
        EXPECT_EQ(bar.isPortalBuiltInAnyVillage(), built) << known;
        EXPECT_EQ(bar.isSettlementBuiltInSecondVillage(), built) << known;
    }
    EXPECT_TRUE(bar.isSocialServiceAvailable());

    // The pool flows through the profile: an empty pool answers 0.
    profile().ExpPool = 0;
    EXPECT_EQ(bar.advanceExperience(1.0f), 0);
    EXPECT_EQ(bar.getUnseenSpecialOffers().size(), Profile::GetInstance()->GetUnseenSpecialOffers().size());
}

TEST_F(InterfaceWiringTest, TheBottomBarAsksTheVillageTheProfileAndTheTables)
{
    const BottomMenuBarHooks& bar = BottomMenuBar::GetHooks();
    ASSERT_TRUE(bar.entityCount && bar.hasNewEntityOfType && bar.buildableEntities && bar.researchablePuzzles &&
                bar.villageState && bar.almanacTabs && bar.hasAlmanacTab && bar.isMarketAvailable &&
                bar.hasUnseenSpecialOffer && bar.completedChallengeCount && bar.entityType &&
                bar.showConfirmationPopupForShop);
    VillageDefinition* first = village(1);
    ASSERT_NE(first, nullptr);
    first->PreprocessEntities(); // as entering the village does
    // The second argument selects the list to count: 1 buildings, 2 workers, 3 tools. A kind
    // outside these, such as 9, counts as 0, and so does a null village.
    EXPECT_EQ(bar.entityCount(first, 1), static_cast<int>(first->GetBuildingsOffered().size()));
    EXPECT_EQ(bar.entityCount(first, 2), static_cast<int>(first->GetWorkersOffered().size()));
    EXPECT_EQ(bar.entityCount(first, 3), static_cast<int>(first->GetAvailableTools().size()));
    EXPECT_EQ(bar.entityCount(first, 9), 0);
    EXPECT_EQ(bar.entityCount(nullptr, 1), 0);
    // The equality above would also hold if both sides were 0, so this makes sure there was
    // something to count.
    EXPECT_GT(bar.entityCount(first, 1), 0) << "the first village offers buildings";

    for (int type : {1, 2, 3})
    {
        // The village fills a set, so the expected ids are distinct and ascending; ids found as 7,
        // 3, 7 become 3, 7. The hook's vector must have that same order, not just the same
        // members.
        std::set<int> expected;
        first->CountBuildableEntities(type, &expected, true);
        EXPECT_EQ(bar.buildableEntities(first, type), std::vector<int>(expected.begin(), expected.end())) << type;
        EXPECT_EQ(bar.hasNewEntityOfType(first, type), first->HasNewEntityOfType(type)) << type;
    }
    std::set<int> puzzles;
    first->CountResearchablePuzzles(&puzzles);
    EXPECT_EQ(bar.researchablePuzzles(first), std::vector<int>(puzzles.begin(), puzzles.end()));
    EXPECT_TRUE(bar.buildableEntities(nullptr, 1).empty());

    const std::int32_t state = first->meVillageState;
    first->meVillageState = 3;
    EXPECT_EQ(bar.villageState(first), 3);
    first->meVillageState = state;
    EXPECT_EQ(bar.villageState(nullptr), 0);

    const std::vector<int> tabs = bar.almanacTabs();
    EXPECT_EQ(tabs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(bar.hasAlmanacTab(2));
    // No restoring is needed here, since the profile is destroyed after the test.
    profile().UnlockedAlmanacTabs.erase(2);
    EXPECT_FALSE(bar.hasAlmanacTab(2));

    const EntityDefinition* building = firstOfType(EntityType::ENTITY_BUILDING);
    const EntityDefinition* worker = firstOfType(EntityType::ENTITY_WORKER);
    const EntityDefinition* tool = firstOfType(EntityType::ENTITY_TOOL);
    // Stops the test before the ids are read through these pointers, which are null if the demo
    // pack lacks a type.
    ASSERT_TRUE(building != nullptr && worker != nullptr && tool != nullptr);
    EXPECT_EQ(bar.entityType(building->miId), 1);
    EXPECT_EQ(bar.entityType(worker->miId), 2);
    EXPECT_EQ(bar.entityType(tool->miId), 3);
    EXPECT_EQ(bar.entityType(-7), 0);

    // The market waits in the first village for its building; elsewhere it is open.
    profile().CurrentVillage = 1;
    // Compares with the current count rather than a fixed answer, so it holds whether or not the
    // village already has entity 68.
    EXPECT_EQ(bar.isMarketAvailable(), first->GetEntityCount(68) > 0);
    first->AddEntityCount(68, 1);
    EXPECT_TRUE(bar.isMarketAvailable());
    // Takes back the one added above, so a count that went from 0 to 1 is 0 again for later tests.
    // The second village must then answer true without that help.
    first->AddEntityCount(68, -1);
    profile().CurrentVillage = 2;
    EXPECT_TRUE(bar.isMarketAvailable());

    EXPECT_EQ(bar.hasUnseenSpecialOffer(), profile().HasSpecialOfferToShow());
    EXPECT_EQ(bar.completedChallengeCount(1, -1), 0) << "no challenge manager";
    // The payload is passed as a raw pointer and not deleted here, so the hook has to take
    // ownership even when it answers false.
    EXPECT_FALSE(bar.showConfirmationPopupForShop(nullptr, 10, new InAppPopupData(3))) << "no scene: the payload goes";
}

TEST_F(InterfaceWiringTest, GreyedBarButtonsNameTheBuildingThatOpensThem)
{
    const BottomMenuBarHooks& bar = BottomMenuBar::GetHooks();
    ASSERT_TRUE(bar.closedButtonReason && bar.showClosedButtonTip);
    // The fixture doesn't create the localisation, so this test brings it up before asking for
    // sentences and takes it down at its end.
    LocalisationManager::Create();
    // Looks the definition up without a null check, so the ids passed to it must exist in the demo
    // pack.
    const auto named = [](int entityId) {
        return LocalisationManager::Localised(Config::GetInstance()->GetEntityDefinition(entityId)->GetNameKey());
    };
    VillageDefinition* first = village(1);
    ASSERT_NE(first, nullptr);
    // Workers come with the bakery, the market with its building, the store and sharing with the barn.
    const std::string workers = bar.closedButtonReason(first, 2);
    // Searches for the building's name inside the sentence, which leaves the wording free to
    // change.
    EXPECT_NE(workers.find(named(134)), std::string::npos) << workers;
    // A leftover placeholder would mean the sentence was returned without the name put into it.
    EXPECT_EQ(workers.find("%s"), std::string::npos);
    EXPECT_NE(bar.closedButtonReason(first, 4).find(named(68)), std::string::npos);
    EXPECT_NE(bar.closedButtonReason(first, 7).find(named(131)), std::string::npos);
    EXPECT_EQ(bar.closedButtonReason(village(2), 7), "") << "the barn opens the store only in the first village";
    for (int button : {1, 3, 5})
        EXPECT_FALSE(bar.closedButtonReason(first, button).empty()) << button;
    EXPECT_EQ(bar.closedButtonReason(first, BottomMenuBar::kLessonWaitsForTheBook),
              LocalisationManager::Localised("bar_closed_lesson"));
    // If a missing text came back as its own key, both sides of the check above would be equal and
    // it would pass. This one rules that out.
    EXPECT_NE(bar.closedButtonReason(first, BottomMenuBar::kLessonWaitsForTheBook), "bar_closed_lesson");
    EXPECT_EQ(bar.closedButtonReason(nullptr, 2), "");
    LocalisationManager::Destroy();
}

TEST_F(InterfaceWiringTest, BannersAndRewardButtonsReachTheProfileAndTheTables)
{
    const HeroldNotificationHooks& herold = HeroldNotification::GetHooks();
    ASSERT_TRUE(herold.setRememberedAlmanacTab && herold.getCurrentVillage && herold.markRoyalQuestSeen &&
                herold.saveRoyalQuests);
    // Starts from a value other than 0, so that the hook's write can be seen.
    profile().miAlmanacMode = 2;
    herold.setRememberedAlmanacTab(0);
    EXPECT_EQ(profile().miAlmanacMode, 0);
    profile().CurrentVillage = 1;
    EXPECT_EQ(herold.getCurrentVillage(), village(1));
    profile().CurrentVillage = -1;
    EXPECT_EQ(herold.getCurrentVillage(), nullptr);
    herold.markRoyalQuestSeen("quest"); // without a challenge manager: nothing, no crash
    herold.saveRoyalQuests();

    const DialogNotificationHooks& dialog = DialogNotification::GetHooks();
    ASSERT_TRUE(dialog.findSpeakerGraphic);
    const EntityDefinition* worker = firstOfType(EntityType::ENTITY_WORKER);
    ASSERT_NE(worker, nullptr);
    std::string graphic;
    EXPECT_TRUE(dialog.findSpeakerGraphic(worker->miId, graphic));
    EXPECT_EQ(graphic, worker->GetGraphicName());
    EXPECT_FALSE(dialog.findSpeakerGraphic(-7, graphic));
    ASSERT_TRUE(dialog.getSpeakerVoices);
    EXPECT_EQ(dialog.getSpeakerVoices(), Config::GetInstance()->mvNotificationSounds);
    EXPECT_FALSE(dialog.getSpeakerVoices().empty()) << "the herald speaks in the demo pack";

    const ChallengeNotificationHooks& challenge = ChallengeNotification::GetHooks();
    ASSERT_TRUE(challenge.isBoardSceneWithoutVillage && challenge.getGiverWorkerId);
    EXPECT_FALSE(challenge.isBoardSceneWithoutVillage(nullptr));
    ChallengeDefinition given;
    given.miGiverWorkerId = worker->miId;
    EXPECT_EQ(challenge.getGiverWorkerId(&given), worker->miId);
    EXPECT_EQ(challenge.getGiverWorkerId(nullptr), -1);

    const KVRewardButtonHooks& rewards = KVRewardButton::GetHooks();
    ASSERT_TRUE(rewards.giveReward && rewards.getAchievementReward);
    // The balance is read first and the checks are relative to it: 100 coins would have to become
    // 125, and then stay at 125 after the crest reward.
    const int coins = profile().GetCurrencyAmount(1);
    rewards.giveReward(RewardInfo{1, -1, 25, 0});
    EXPECT_EQ(profile().GetCurrencyAmount(1), coins + 25);
    rewards.giveReward(RewardInfo{kButtonRewardCrest, 3, 1, 0}); // its own popup grants a crest
    EXPECT_EQ(profile().GetCurrencyAmount(1), coins + 25);
    AchievementDefinition achievement;
    achievement.maiTriple = {{1, 2, 40}};
    EXPECT_EQ(rewards.getAchievementReward(&achievement), (std::array<std::int32_t, 3>{{1, 2, 40}}));
    EXPECT_EQ(rewards.getAchievementReward(nullptr), (std::array<std::int32_t, 3>{{0, 0, 0}}));
}

TEST_F(InterfaceWiringTest, TheSceneBaseReadsTheConfiguredOffers)
{
    const KVSceneHooks& scene = KVScene::GetHooks();
    ASSERT_TRUE(scene.getSpecialOffers && scene.getOfferMode && scene.getOfferOrder);
    const auto& all = Config::GetInstance()->GetAllInAppDefinitions();
    const std::vector<InAppDefinition*> offers = scene.getSpecialOffers();
    // Equal sizes show that no configured offer is dropped or repeated in number, and the check
    // for an empty list protects the front() calls below.
    ASSERT_EQ(offers.size(), all.size());
    ASSERT_FALSE(offers.empty());
    // The offers must come in ascending id order, whatever order the table keeps them in.
    EXPECT_TRUE(std::is_sorted(offers.begin(), offers.end(),
                               [](const InAppDefinition* a, const InAppDefinition* b) { return a->GetId() < b->GetId(); }));
    EXPECT_EQ(scene.getOfferMode(offers.front()), offers.front()->GetMode());
    EXPECT_EQ(scene.getOfferOrder(offers.front()), offers.front()->GetOrder());
    EXPECT_EQ(scene.getOfferMode(nullptr), 0);
    EXPECT_EQ(scene.getOfferOrder(nullptr), 0);
}

} // namespace
