/*
 * Joins the configuration records to the profile, the rulesets, the land saves and the progress
 * managers through three sets of static hooks, and checks what the records answer with and without
 * them. Calls start at a record such as VillageDefinition or at a hook, and the result is read
 * back from the object on the far side. The hooks and managers are global, so the fixture saves
 * the hooks, gives the tests a temporary bundle and save, and undoes it all at the end. Tests call
 * ConfigWiring::Connect themselves, because some need the unconnected state first.
 */
#include "App/ConfigWiring.h"

#include "BoardScene/TimeFlowBar.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/PlayerProfile.h"
#include "Config/RulesetHooks.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "support/BareSave.h"
#include "support/TempDir.h"

#include "platform/FileUtilsApple.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ConfigWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _config = Config::GetHooks();
        _rulesets = Rulesets::GetHooks();
        _villages = VillageDefinition::GetHooks();
        // The old file utilities go first, so that a fresh instance starts with the temporary
        // folder as its bundle. That has to be in place before BareSave and before a test creates
        // a Profile.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        _save = std::make_unique<testsupport::BareSave>(_bundle.path());
        MRWEventManager::Create();
    }
    void TearDown() override
    {
        // The managers go while the event manager and the save still exist, and the hooks are put
        // back last. Few tests create all of these, so each Destroy has to accept that there is no
        // instance.
        ActionConductor::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        Profile::Destroy();
        MRWEventManager::Destroy();
        _save.reset();
        engine::FileUtils::destroyInstance();
        Config::SetHooks(_config);
        Rulesets::SetHooks(_rulesets);
        VillageDefinition::SetHooks(_villages);
    }

    // Empties all three hook sets, so a test starts unconnected whatever ran before it. TearDown
    // brings the saved sets back.
    static void disconnect()
    {
        Config::SetHooks({});
        Rulesets::SetHooks({});
        VillageDefinition::SetHooks({});
    }

private:
    testsupport::TempDir _bundle;
    std::unique_ptr<testsupport::BareSave> _save;
    ConfigHooks _config;
    RulesetHooks _rulesets;
    VillageDefinitionHooks _villages;
};

TEST_F(ConfigWiringTest, UnconnectedTheRecordsStandAloneAndNothingBreaks)
{
    disconnect();
    Profile::Create();
    AchievementManager::Create();
    ActionConductor::Create();
    // A Profile exists by now, yet the view is null: PlayerProfile finds it through the hooks and
    // not by itself.
    EXPECT_EQ(PlayerProfile::GetInstance(), nullptr);

    VillageDefinition village(3);
    EXPECT_EQ(village.GetGameRuleset(), nullptr);
    EXPECT_TRUE(village.GetAvailableTools().empty());
    EXPECT_EQ(village.GetEntityAvailabilityCount(101), 0);
    // With no ruleset to hold the count, this call and the three after it have to pass without
    // effect. Once connected, the same call stores 2 in the ruleset's own counts.
    village.SetEntityAvailabilityCount(101, 2);
    village.ActivatePuzzleGroups();
    village.ReportAchievementCounters();
    village.RunStartActions();
    EXPECT_EQ(village.GetResourceQuantity(VillageDefinition::kInfluenceResource), 0);
    EXPECT_EQ(Rulesets::GetBoardPuzzleIds(nullptr), std::vector<int>{});
    EXPECT_FALSE(Rulesets::IsPlainSeaPiece(nullptr));

    LandDefinition land(1, "north", {}, {});
    EXPECT_EQ(land.GetLandSave(), nullptr);

    EntityDefinition entity;
    Config::Create();
    EXPECT_EQ(Config::GetInstance()->CreateEntityGraphicalRepresentation(&entity, true), nullptr);
    Config::Destroy();
}

TEST_F(ConfigWiringTest, TheRecordsSeeTheProfileOnlyWhileThereIsOne)
{
    ConfigWiring::Connect();
    EXPECT_EQ(PlayerProfile::GetInstance(), nullptr);
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    PlayerProfile* view = PlayerProfile::GetInstance();
    ASSERT_NE(view, nullptr);

    view->ChangeFreeWorkerCount(3);
    // The two counts are compared with each other and not with 3, since the call changes a count
    // whose starting value this test does not fix.
    EXPECT_EQ(profile->GetFreeWorkers(), view->GetFreeWorkers());
    EXPECT_TRUE(view->UnlockTool(301));
    EXPECT_TRUE(profile->IsToolUnlocked(301));
    view->SetVillageStatus(2, 3);
    EXPECT_EQ(profile->GetVillageStatus(2), 3);
    // Addresses are compared, not contents: the view hands out the profile's own containers, so a
    // change made through one is seen through the other.
    EXPECT_EQ(&view->GetUnlockedPuzzles(), &profile->UnlockedPuzzles);
    EXPECT_EQ(&view->GetPuzzleCollection(), &profile->mvPuzzleCollection);
    EXPECT_EQ(view->GetLevel(), profile->GetLevel());
    EXPECT_DOUBLE_EQ(view->GetExperienceBonus(true), profile->GetExperienceBonus(true));

    // The village's profile-held resources are the profile's.
    VillageDefinition village(3);
    EXPECT_EQ(village.GetResourceQuantity(VillageDefinition::kFreeWorkersResource), profile->GetFreeWorkers());

    Profile::Destroy();
    EXPECT_EQ(PlayerProfile::GetInstance(), nullptr);
}

TEST_F(ConfigWiringTest, TheRulesetsAreMadeAndFilledOnTheRulesFloor)
{
    ConfigWiring::Connect();
    VillageDefinition village(4);
    GameRuleset* rules = village.GetGameRuleset();
    ASSERT_NE(rules, nullptr);
    // The ruleset points back at its village, so the village must stay at the same address while
    // the ruleset is in use.
    EXPECT_EQ(rules->GetOwner(), &village);
    EXPECT_EQ(rules->GetKind(), 1);
    EXPECT_TRUE(rules->IsExperienceEnabled());
    EXPECT_TRUE(rules->IsResearchEnabled());

    // Pairs each switch with the address of the field it should drive. The pointers read the
    // ruleset itself, so the loop sees a value as soon as it is set. A new switch needs a row here
    // to be covered.
    const struct
    {
        RulesetSwitch which;
        const bool* field;
    } switches[] = {
        {RulesetSwitch::AllNextPuzzlesUnlocked, &rules->mbAllNextPuzzlesUnlocked},
        {RulesetSwitch::ExperienceEnabled, &rules->mbExperienceEnabled},
        {RulesetSwitch::WorkersEnabled, &rules->mbWorkersEnabled},
        {RulesetSwitch::AllEntitiesAvailable, &rules->mbAllEntitiesAvailable},
        {RulesetSwitch::ResourcesToVillage, &rules->mbResourcesToVillage},
        {RulesetSwitch::ResearchEnabled, &rules->mbResearchEnabled},
        {RulesetSwitch::SeaShipMovesRule, &rules->mbSeaShipMovesRule},
        {RulesetSwitch::Caravan, &rules->mbCaravan},
        {RulesetSwitch::BonusIslandEnabled, &rules->mbBonusIslandEnabled},
        {RulesetSwitch::ChangerTargetsUnlockedOnly, &rules->mbChangerTargetsUnlockedOnly},
        {RulesetSwitch::PresetApplied, &rules->mbPresetApplied},
    };
    // Both values are written, so at least one write has to change the field whatever it held
    // before. A switch bound to nothing, or to another field, cannot pass by luck of its starting
    // value. The number printed on failure tells which switch it was.
    for (const auto& entry : switches)
        for (const bool value : {true, false})
        {
            Rulesets::SetSwitch(rules, entry.which, value);
            EXPECT_EQ(*entry.field, value) << static_cast<int>(entry.which);
        }
    Rulesets::SetNumber(rules, RulesetNumber::Kind, 2);
    Rulesets::SetNumber(rules, RulesetNumber::BaseSeaPuzzleId, 23);
    Rulesets::SetNumber(rules, RulesetNumber::ForcedNextPirateId, 28);
    EXPECT_EQ(rules->miKind, 2);
    EXPECT_EQ(rules->miBaseSeaPuzzleId, 23);
    EXPECT_EQ(rules->miForcedNextPirateId, 28);

    SeaParameters sea;
    Rulesets::SetSeaParameters(rules, &sea);
    // The ruleset keeps the address and makes no copy, so the parameters must live as long as the
    // ruleset may read them.
    EXPECT_EQ(rules->mpSeaParams, &sea);
    EXPECT_EQ(Rulesets::GetSeaParameters(rules), &sea);
    EXPECT_EQ(Rulesets::GetFarmParameters(rules), rules->mpFarmParams);

    village.SetEntityAvailabilityCount(101, 2);
    EXPECT_EQ(rules->GetEntityAvailabilityCounts().at(101), 2);
    EXPECT_EQ(&village.GetAvailableTools(), &rules->GetAvailableTools());

    // The three boards' pieces, farm first and sea last, each in its table's order.
    for (const auto& piece : {std::make_pair(&rules->mSeaPuzzleInfos, 9), std::make_pair(&rules->mFarmPuzzleInfos, 5),
                              std::make_pair(&rules->mMinePuzzleInfos, 7), std::make_pair(&rules->mFarmPuzzleInfos, 4)})
    {
        piece.first->push_back(std::make_unique<PuzzleInfo>());
        piece.first->back()->miPuzzleId = piece.second;
    }
    // The pieces went in as 9, 5, 7, 4. The farm table holds 5 then 4, the mine table 7 and the
    // sea table 9, so the answer 5, 4, 7, 9 follows neither the order of insertion nor the size of
    // the ids.
    EXPECT_EQ(Rulesets::GetBoardPuzzleIds(rules), (std::vector<int>{5, 4, 7, 9}));
}

TEST_F(ConfigWiringTest, TheLoadersHandTheirDefinitionsToTheManagersThatAreThere)
{
    ConfigWiring::Connect();
    const ConfigHooks& hooks = Config::GetHooks();
    auto challenge = std::make_unique<ChallengeDefinition>();
    challenge->miId = 41;
    auto achievement = std::make_unique<AchievementDefinition>();
    achievement->miId = 42;
    // With no manager the hooks answer false and the definition stays with the caller, which is
    // why the same two objects can be offered again further down.
    EXPECT_FALSE(hooks.addChallenge(challenge.get()));
    EXPECT_FALSE(hooks.addAchievement(achievement.get()));
    hooks.indexAchievements();

    ChallengeManager::Create();
    AchievementManager::Create();
    // A true answer means the manager has taken the definition over, so the test gives up its own
    // hold with release(). The assertion comes first: if the hook refuses, the test stops and the
    // unique_ptr still frees the definition.
    ASSERT_TRUE(hooks.addChallenge(challenge.get()));
    EXPECT_EQ(ChallengeManager::GetInstance()->FindChallengeById(41), challenge.release());
    ASSERT_TRUE(hooks.addAchievement(achievement.get()));
    EXPECT_EQ(AchievementManager::GetInstance()->FindAchievement(42), achievement.release());
    hooks.indexAchievements();
}

TEST_F(ConfigWiringTest, AVillageFallsBackOnTheConductorAndTheAchievementManager)
{
    VillageValues values;
    values.miId = 30;
    // The effect of this single start action shows in mbFeatureFlags[0], so that flag tells
    // whether it ran.
    values.mvStartActions = {{32, 1.0f, 0.0f}};
    VillageDefinition village(values);
    VillageDefinition::SetHooks({});
    village.RunStartActions();
    EXPECT_FALSE(village.mbFeatureFlags[0]) << "unconnected, no one runs the action";
    // The same village serves both runs, so the hooks are looked up when the actions run and not
    // when the village is built.
    ConfigWiring::Connect();
    village.RunStartActions();
    EXPECT_TRUE(village.mbFeatureFlags[0]) << "the conductor hands the village its own action";

    AchievementManager::Create();
    AchievementManager* achievements = AchievementManager::GetInstance();
    auto* farmYear = new AchievementDefinition();
    farmYear->miId = 5;
    farmYear->miCounterKey = 1003;
    farmYear->miTargetValue = 100;
    achievements->AddAchievement(farmYear);
    achievements->BuildIndexes();
    // The score is addressed by the counter key 1003, not by the achievement's id 5, and lands in
    // miValue as 7, below the target of 100.
    VillageDefinition::GetHooks().setAchievementScore(1003, 7, VillageDefinition::kAnyParameter);
    EXPECT_EQ(farmYear->miValue, 7);
    VillageDefinition::GetHooks().recheckAchievements();
}

TEST_F(ConfigWiringTest, ALandOwnsTheSaveTheProgressFloorMakes)
{
    ConfigWiring::Connect();
    LandDefinition land(2, "south", {}, {});
    LandSave* save = land.GetLandSave();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetLand(), &land);
    save->SetSpotState(4, 2);
    Config::GetHooks().resetLandSave(save);
    // A spot that has been reset reads -1, not 0, so code that tests for an untouched spot must
    // compare with -1.
    EXPECT_EQ(save->GetSpotState(4), -1);
    EXPECT_EQ(Config::GetHooks().countBuiltCastles(save), 0);
    // Both hooks accept a null save: the reset does nothing and the count is 0.
    Config::GetHooks().resetLandSave(nullptr);
    EXPECT_EQ(Config::GetHooks().countBuiltCastles(nullptr), 0);
}

TEST_F(ConfigWiringTest, PiecesWeighBySeasonOfTheRunningTimeBar)
{
    ConfigWiring::Connect();
    const ConfigHooks& hooks = Config::GetHooks();
    // With no bar running this hook answers season 1, where the one bound for Puzzle answers
    // std::nullopt. Callers here cannot tell "no bar" from a real first season.
    EXPECT_EQ(hooks.runningSeason(), 1);
    TimeFlowBar bar(3);
    bar.Start();
    EXPECT_EQ(hooks.runningSeason(), 3);
    bar.Stop();
    EXPECT_EQ(hooks.runningSeason(), 1);
}

} // namespace
