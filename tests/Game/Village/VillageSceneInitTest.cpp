/*
 * Checks what creating a village scene does to the state around it: the profile's history,
 * experience, tools and workers, the village's presets and flags, the challenge managers and the
 * achievement counters. Most tests put village 1 into a chosen state, give the fields of interest
 * values that the entry has to change or leave alone, call CreateScene and compare. The scene
 * itself is rarely looked at; what counts is the shared state in Config, Profile and the managers.
 * Because that state outlives a scene, a second CreateScene in the same test stands for a later
 * visit.
 */
#include "VillageSceneFixture.h"

#include "App/ChallengeWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/EntityType.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "Rules/GameRuleset.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include <set>
#include <vector>

namespace {

// Village 1 of the demo pack has the endless presets 111 (tier 1) and 112 (tier 2).
constexpr int kTierOnePreset = 111;
constexpr int kTierTwoPreset = 112;

// Adds the challenge manager and its wiring to the village fixture, and puts the village's static
// services back afterwards so that they do not leak into other tests.
class VillageSceneInitTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        // Taken before Connect, so TearDown restores the services as they were without the
        // challenge wiring.
        mSavedServices = VillageDefinition::sServices;
        ChallengeManager::Create();
        ChallengeWiring::Connect();
    }

    void TearDown() override
    {
        // Goes first, while the Config and Profile that the base class destroys are still there.
        ChallengeManager::Destroy();
        VillageDefinition::sServices = mSavedServices;
        VillageSceneFixture::TearDown();
    }

    // The endless manager runs tier `tier` for village 1 with one challenge.
    static void RunEndlessTier(int tier)
    {
        // The id follows from the tier, so tier 2 gets challenge 9002. The definition is handed to
        // the manager and is not deleted here.
        auto* challenge = new ChallengeDefinition(9000 + tier);
        challenge->miManagerType = kChallengeCategoryEndless;
        challenge->miTier = tier;
        challenge->miTargetAmount = 5;
        // A failure leaves only this helper; the calling test carries on after the call.
        ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(challenge));
        ChallengeManager::GetInstance()->GetEndlessManager()->ActivateTier(1, tier);
    }

    // Gives -1 when the village has no preset, the same value the case table uses for it.
    static int CurrentPreset()
    {
        const EndlessPresetDefinition* preset = Config::GetInstance()->GetVillageDefinition(1)->GetCurrentEndlessPreset();
        return preset != nullptr ? preset->miId : -1;
    }

    VillageServices mSavedServices;
};

TEST_F(VillageSceneInitTest, AVillageRulesetPutsTheVillageChallengeManagerOnThisVillage)
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    // Puts the managers on another village first, so that finding village 1 afterwards shows that
    // creating the scene moved them.
    challenges->SetCurrentVillage(Village(2));
    // The test depends on this ruleset kind; if the pack changed it, the test stops here instead
    // of failing on the managers below.
    ASSERT_EQ(Village(1)->GetGameRuleset()->GetKind(), 1);
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(challenges->GetVillageManager()->GetVillage(), Village(1));
    EXPECT_TRUE(challenges->GetVillageManager()->IsActive());
    EXPECT_FALSE(challenges->GetEndlessManager()->IsActive());
}

TEST_F(VillageSceneInitTest, AClosedVillagePlaysThePresetOfTheEndlessTierThatRuns)
{
    struct Case
    {
        const char* name;
        bool fromKingdom;
        int runningTier; // -1: no endless challenges
        int presetBefore;
        int presetAfter;
    };
    // A running tier 2 selects preset 112 wherever the player comes from. With no endless
    // challenges the origin decides: coming from the kingdom drops preset 111 and leaves none,
    // while coming back from a board keeps 111.
    const Case cases[] = {
        {"back from a board, the manager on tier 2", false, 2, kTierOnePreset, kTierTwoPreset},
        {"back from a board, already in line", false, 2, kTierTwoPreset, kTierTwoPreset},
        {"from the kingdom with the tier running", true, 2, kTierOnePreset, kTierTwoPreset},
        {"from the kingdom without endless challenges", true, -1, kTierOnePreset, -1},
        {"back from a board without endless challenges", false, -1, kTierOnePreset, kTierOnePreset},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so that a tier activated by the case before does not run on
        // into one that expects no endless challenges.
        ChallengeManager::Destroy();
        ChallengeManager::Create();
        if (c.runningTier != -1)
            RunEndlessTier(c.runningTier);
        Village(1)->meVillageState = 4;
        Village(1)->SetCurrentEndlessPreset(c.presetBefore);
        // Cleared by hand, so that finding it set below can only come from this entry.
        Village(1)->mbPuzzlesReset = false;
        // Confirms the starting point; otherwise a preset refused by the village could pass as one
        // changed by the scene.
        ASSERT_EQ(CurrentPreset(), c.presetBefore);

        VillageScene* scene = CreateScene(1, c.fromKingdom);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(CurrentPreset(), c.presetAfter);
        EXPECT_TRUE(Village(1)->mbPuzzlesReset) << "the closed village's pieces were reset";
        const GameRuleset* rules = Village(1)->GetGameRuleset();
        EXPECT_EQ(rules->mbPresetApplied, c.presetAfter != -1);
        // Both directions are checked: without a preset the ruleset has the village's own farm
        // parameters, and with one it must have others.
        EXPECT_EQ(rules->GetFarmParams() == Village(1)->GetFarmParameters(), c.presetAfter == -1)
            << "without a preset the village's own boards come back";
    }
}

TEST_F(VillageSceneInitTest, AnUnknownPresetLeavesTheVillageOnItsOwnBoards)
{
    // Starts from a valid preset, so the -1 below shows that the unknown id cleared it and not
    // that there was none.
    Village(1)->SetCurrentEndlessPreset(kTierOnePreset);
    Village(1)->SetCurrentEndlessPreset(121); // village 2's
    EXPECT_EQ(CurrentPreset(), -1);
    EXPECT_EQ(Village(1)->GetGameRuleset()->GetFarmParams(), Village(1)->GetFarmParameters());
}

} // namespace

TEST_F(VillageSceneInitTest, EveryEntryOfANeverOpenedVillageKeepsOneHistoryEntry)
{
    // The village stays in state 0 until something opens it, so each start re-runs the first entry.
    Profile* profile = Profile::GetInstance();
    // Already holds village 1, so an entry that simply appended would leave three ones after the
    // two scenes.
    profile->VillagesHistory = {1};
    Village(1)->meVillageState = 0;
    ASSERT_NE(CreateScene(1), nullptr);
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(profile->VillagesHistory, (std::vector<int>{1}));

    // Village 1 stands in the middle: what comes before it stays, and village 3 after it goes.
    profile->VillagesHistory = {2, 1, 3};
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(profile->VillagesHistory, (std::vector<int>{2, 1})) << "coming back cuts the later villages off";
}

TEST_F(VillageSceneInitTest, AFirstEntryStartsTheLevelAndSeedsThePieceEntries)
{
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = Village(1);
    village->meVillageState = 0;
    // With state 0 and no history this counts as the first entry, which the resets below depend
    // on.
    profile->VillagesHistory.clear();
    profile->Level = 3;
    // A marker far from the start of level 3, so that a reset as well as a missing reset shows.
    profile->ExpCurrent = 987654;
    // Emptied, so that entries found afterwards must have been made by the entry into the village.
    village->SetResources({});
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_GT(profile->GetCurrentLevelExperience(), 0u) << "the pack's level 3 starts above 0";
    EXPECT_EQ(profile->ExpCurrent, profile->GetCurrentLevelExperience());
    EXPECT_FALSE(village->GetResources().empty()) << "each piece of the village's tables has its entry again";

    // Later entries leave the experience alone, also while the village is still unopened.
    for (int state : {0, 1})
    {
        SCOPED_TRACE(state);
        // State 0 comes round again on purpose: the village has been entered once by now, so the
        // state alone must not bring the experience reset back.
        village->meVillageState = state;
        profile->ExpCurrent = 987654;
        ASSERT_NE(CreateScene(1), nullptr);
        EXPECT_EQ(profile->ExpCurrent, 987654u);
    }
}

TEST_F(VillageSceneInitTest, TheRulesetsStartingToolsAndWorkersAreHandedOverOnTheFirstEntryOnly)
{
    // One id of each kind, so that the test does not depend on the map's order: the highest tool
    // (the lower ones include what the village's first buildings unlock), the lowest of the others.
    int tool = 0;
    int worker = 0;
    int building = 0;
    for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
    {
        // Points at the variable for this entity's kind and stays null for the kinds the test does
        // not use.
        int* slot = nullptr;
        switch (entry.second->GetEntityType())
        {
        case EntityType::ENTITY_TOOL: slot = &tool; break;
        case EntityType::ENTITY_WORKER: slot = &worker; break;
        case EntityType::ENTITY_BUILDING: slot = &building; break;
        default: break;
        }
        // A 0 means nothing chosen yet. After that a larger id replaces the tool and a smaller one
        // the worker or building: ids 5, 9, 7 would give 9 for tools and 5 for workers.
        if (slot != nullptr && (*slot == 0 || (slot == &tool ? entry.first > *slot : entry.first < *slot)))
            *slot = entry.first;
    }
    // The table below needs a real id of each kind; a 0 would mean that the pack has none.
    ASSERT_NE(tool, 0);
    ASSERT_NE(worker, 0);
    ASSERT_NE(building, 0);

    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = Village(1);
    village->meVillageState = 0;
    profile->VillagesHistory.clear();
    profile->ToolMap.clear();
    // The table's worker number is the total to reach, not an addition: a profile with 1 worker
    // gets an entry of 3 and is expected to hold 3.
    const int workersBefore = profile->GetWorkerCount(worker);
    village->GetGameRuleset()->mStartingTable = {{tool, 4}, {worker, workersBefore + 2}, {building, 1}};
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(profile->GetToolCount(tool), 4);
    EXPECT_EQ(profile->GetWorkerCount(worker), workersBefore + 2);

    // The player uses three; the village is still unopened at the next start.
    profile->AddTools(tool, -3);
    // 4 tools less 3 leave 1; handing the table over again would bring the count back up.
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(profile->GetToolCount(tool), 1);
    EXPECT_EQ(profile->GetWorkerCount(worker), workersBefore + 2);
    village->GetGameRuleset()->mStartingTable.clear();
}

TEST_F(VillageSceneInitTest, EveryEntryCopiesTheVillagesCompletedUnlocksAndSellableResources)
{
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = Village(1);
    // Already opened, so what is checked here happens on an entry that is not the first.
    village->meVillageState = 1;
    village->msPuzzlesUnlockedByAction = {5, 7};
    // Shares no id with the village's set, so the expected 3, 5 and 7 show that the two are merged
    // and neither replaces the other.
    profile->CompletedUnlockPuzzleChallenges = {3};
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(profile->CompletedUnlockPuzzleChallenges, (std::set<int>{3, 5, 7}));

    const Config* config = Config::GetInstance();
    // Filled in the order of the village's resources, and the comparison at the end checks this
    // order too.
    std::vector<int> expected;
    for (const auto& entry : village->GetResources())
    {
        const ResourceDefinition* resource = config->GetResourceDefinition(entry.first);
        // Resources 31 and 32 are left out whatever they sell for; the others need a definition
        // and a sell value above 0.
        if (entry.first != 31 && entry.first != 32 && resource != nullptr && resource->GetSellValue(1) > 0)
            expected.push_back(entry.first);
    }
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty()) << "the pack sells some of village 1's resources";
    EXPECT_EQ(village->GetSellableResources(false), expected);
}

TEST_F(VillageSceneInitTest, OnlyTheFirstVillageIsMarkedWhenSeenClosed)
{
    // Both villages are in the same state, so only the id can make the difference.
    for (int id : {1, 2})
    {
        SCOPED_TRACE(id);
        Village(id)->meVillageState = 4;
        ASSERT_NE(CreateScene(id), nullptr);
        EXPECT_EQ(Village(id)->mbFirstVillageClosedSeen, id == 1);
    }
    // The second half clears the flag and enters village 1 while it is not closed, which must
    // leave the flag alone.
    Village(1)->mbFirstVillageClosedSeen = false;
    Village(1)->meVillageState = 1;
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_FALSE(Village(1)->mbFirstVillageClosedSeen);
}

// The counters of one visit start again on entering a village, and each collected piece's
// counter follows its count down as well as up: through the start-up wiring to the manager.
TEST_F(VillageSceneInitTest, EnteringAVillageStartsItsVisitsCountersAgainInTheAchievementManager)
{
    // The fixture does not make this manager, so the test creates it and destroys it at its end.
    AchievementManager::Create();
    AchievementManager* achievements = AchievementManager::GetInstance();
    struct Counter
    {
        int id;
        int key;
        int subType;
    };
    // 1017 with sub-type 77 is another piece's counter, whose id is the count collected here.
    const Counter counters[] = {{1, 1025, 0}, {2, 1046, 3}, {3, 1017, 8}, {4, 1017, 77}};
    for (const Counter& counter : counters)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = counter.id;
        definition->miCounterKey = counter.key;
        definition->miSubType = counter.subType;
        // Well above the 90 and 77 used here, so no achievement reaches its target during the
        // test.
        definition->miTargetValue = 1000;
        definition->miValue = 90;
        definition->miRunningTotal = 90;
        ASSERT_TRUE(achievements->AddAchievement(definition));
    }
    // Needed once all definitions are in, before the counters are reported by key and sub-type.
    achievements->BuildIndexes();

    ASSERT_NE(CreateScene(1), nullptr);
    // The running total belongs to the visit and starts at 0 again, while the value keeps the 90
    // reached before.
    for (int id : {1, 2})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(achievements->FindAchievement(id)->miRunningTotal, 0) << "counted within this visit";
        EXPECT_EQ(achievements->FindAchievement(id)->miValue, 90) << "the best stays";
    }

    // Village 1 must not have a piece 77, or reporting its count would rightly change counter 4.
    ASSERT_EQ(Village(1)->GetCollectibles().count(77), 0u);
    // Piece 8 gets the count 77, below the counter's 90, so the value has to go down. Mixing up
    // piece and count would change counter 4 and leave counter 3 alone.
    Village(1)->SetCollectibleQuantity(8, 77);
    Village(1)->ReportAchievementCounters();
    EXPECT_EQ(achievements->FindAchievement(3)->miValue, 77) << "the piece's counter is its count now";
    EXPECT_EQ(achievements->FindAchievement(4)->miValue, 90) << "no other piece's counter is touched";
    AchievementManager::Destroy();
}

TEST_F(VillageSceneInitTest, TheFirstEntrySetUpOfAnUnknownVillageIsRefused)
{
    EXPECT_FALSE(Config::GetInstance()->SetUpVillagePieces(12345));
}

// The pack as it ships: the first village's first lesson points at its well.
class VillageSceneShippedPresetTest : public VillageSceneFixture
{
protected:
    // Set in the constructor because SetUp reads it when it decides whether to write the table
    // without the well.
    VillageSceneShippedPresetTest() { mbWellInPreset = true; }
};

TEST_F(VillageSceneShippedPresetTest, TheFirstVillageStartsWithTheWellItsFirstLessonPointsAt)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    // The id that the fixture otherwise takes out of the table, so the slot is found only with the
    // pack's own preset.
    const MapSlotDefinition* well = scene->FindSlotWithBuilding(120);
    ASSERT_NE(well, nullptr);
    // The building has to be drawn on the map as well as recorded in the slot.
    EXPECT_NE(well->mpBuildingGraphic, nullptr);
}
