/*
 * Checks how the profile tracks villages, entity availability, queued challenges and kingdom
 * buildings. Tests build small configuration tables, create the profile and then set village
 * statuses, which drive level correction, availability and the report of started villages.
 * Definitions fetched through the configuration are shared with the profile, so counts a test sets
 * on them are what the profile reads. Hooks and managers are global, and the fixture clears those
 * that outlive a test body.
 */
#include "KingdomTables.h"
#include "ProfileFixture.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Progress/ActionConductor.h"
#include "Progress/LandSave.h"
#include "Rules/GameRuleset.h"


using namespace kingdom;

namespace {

// Gives the availability tests exactly the entities 3, 68 and 70 to work with.
const char* const kEntities = "id,mode,type\r\n3,0,1,a,gfx\r\n68,0,1,b,gfx\r\n70,0,1,c,gfx";

class ProfileVillagesTest : public ProfileTest
{
protected:
    void TearDown() override
    {
        // Runs after every test, including those that never created the conductor.
        ActionConductor::Destroy();
        // Tests install lambdas that capture their local vectors by reference; once the body has
        // returned, a later call through the hook would write to dead objects.
        Profile::StartedVillagesHook() = nullptr;
        ProfileTest::TearDown();
    }

    // Returns the configuration's own definition, so changes made through it reach the profile.
    // The configuration must be loaded and hold the id before the result is used.
    VillageDefinition* village(int id) const { return Config::GetInstance()->GetVillageDefinition(id); }
};

} // namespace

TEST_F(ProfileVillagesTest, HistoryIsCutAtAVisitedVillageAndSearchedFromTheNewest)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->VillagesHistory = {2, 5, 3};
    // Returning to a village drops everything visited after it: 5 is found at the second place, so
    // 3 goes and 5 is not added again. Village 4 is not in the list and is simply appended.
    profile->AddVillageToHistory(5);
    EXPECT_EQ(profile->VillagesHistory, (std::vector<int>{2, 5}));
    profile->AddVillageToHistory(4);
    EXPECT_EQ(profile->VillagesHistory, (std::vector<int>{2, 5, 4}));

    profile->Villages = {{2, 3}, {5, 1}};
    profile->VillagesHistory = {2, 5};
    EXPECT_EQ(profile->GetLastVillageWithStatus(3), 2);
    EXPECT_EQ(profile->GetLastVillageWithStatus(1), 5);
    // -1 stands for no match, both when no visited village has the status and when the history is
    // empty.
    EXPECT_EQ(profile->GetLastVillageWithStatus(2), -1);
    profile->VillagesHistory.clear();
    EXPECT_EQ(profile->GetLastVillageWithStatus(3), -1);
}

TEST_F(ProfileVillagesTest, StatusCountsCompletedVillagesOnceAndCorrectsTheLevel)
{
    // Field 38 holds the level a village asks for: 4 for village 7, while -1 for village 8 means
    // no correction.
    loadConfig({{"Config/village.csv", villages({villageRow(7, {{38, "4"}}), villageRow(8, {{38, "-1"}})})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    ASSERT_TRUE(profile->mbLoaded);
    profile->SetVillageStatus(4, 3);
    // Passing through 3 and then 4 raises the completed count by one in total, not once per
    // status.
    profile->SetVillageStatus(4, 4);
    EXPECT_EQ(profile->miCompletedVillagesCount, 1);
    EXPECT_EQ(profile->GetVillageStatus(4), 4);
    EXPECT_EQ(profile->GetVillageStatus(9), 0);

    profile->Level = 12;
    profile->ActiveVillageLevelIncrease = 0;
    village(7)->SetEntityAvailabilityCount(70, 2);
    // Has to exist before the status change, since the correction's messages are written during
    // that call.
    LogRecorder log;
    profile->SetVillageStatus(7, 1);
    EXPECT_EQ(profile->LastActiveVillageID, 7);
    // The increase is the global level less the level the village asks for: 12 - 4 = 8, which
    // brings the local level from 12 down to 4.
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 8);
    EXPECT_TRUE(log.has("Profile is loaded, village 7 changes its state to Active  = level correction"));
    EXPECT_TRUE(log.has("Before correction: Global level: 12, Local level: 12, activeVillageLevelIncrease: 0"));
    EXPECT_EQ(profile->GetEntityAvailability(70), 2); // availability follows the new village

    // Already active, or a village whose level asks for no correction: nothing changes.
    profile->Level = 20;
    profile->SetVillageStatus(7, 1);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 8);
    profile->SetVillageStatus(8, 1);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 8);

    // While the entry is read nothing is corrected.
    profile->mbLoaded = false;
    // Village 7 is already active, so it must leave status 1 first; otherwise the next call would
    // be no activation and would prove nothing about loading.
    profile->SetVillageStatus(7, 2);
    profile->SetVillageStatus(7, 1);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 8);
}

TEST_F(ProfileVillagesTest, StartedVillagesAndTheirReport)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    // One village for each kind of status: above zero, zero and negative. Counting active villages
    // takes only those above zero, while the started ones include village 4 with its -1.
    profile->Villages = {{1, 3}, {2, 0}, {3, 1}, {4, -1}};
    EXPECT_EQ(profile->CountActiveVillages(), 2);
    EXPECT_EQ(profile->CountStartedVillages(), 3);
    EXPECT_EQ(profile->GetStartedVillages(), (std::vector<int>{1, 3, 4}));
    std::vector<int> reported;
    Profile::StartedVillagesHook() = [&](const std::vector<int>& ids) { reported = ids; };
    profile->ReportStartedVillages();
    // The report is narrower than GetStartedVillages: the village with the negative status is left
    // out.
    EXPECT_EQ(reported, (std::vector<int>{1, 3}));
}

TEST_F(ProfileVillagesTest, AVillageBegunAfterTheLoadIsReportedAtOnce)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->Villages = {{1, 0}, {2, 3}};
    std::vector<std::vector<int>> reports;
    Profile::StartedVillagesHook() = [&](const std::vector<int>& ids) { reports.push_back(ids); };
    // While the save is read its villages wait for the load's own report.
    profile->mbLoaded = false;
    profile->SetVillageStatus(1, 1);
    EXPECT_TRUE(reports.empty());
    // Writing the map directly puts the village back to unbegun without going through
    // SetVillageStatus, so the same call can count as a beginning once more.
    profile->Villages[1] = 0;
    profile->mbLoaded = true;
    profile->SetVillageStatus(1, 1);
    // A report carries the whole list of begun villages, not just the new one, so village 2
    // appears as well.
    EXPECT_EQ(reports, (std::vector<std::vector<int>>{{1, 2}}));
    // Only a village's beginning is news: a later status of a begun village, or one that stays unbegun, is not.
    profile->SetVillageStatus(1, 2);
    profile->SetVillageStatus(5, 0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ProfileVillagesTest, EntityAvailabilityMergesTheStartedVillages)
{
    loadConfig({{"Config/entities.csv", kEntities},
                {"Config/village.csv", villages({villageRow(1), villageRow(2), villageRow(3)})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    village(1)->SetEntityAvailabilityCount(3, 2);
    village(2)->SetEntityAvailabilityCount(3, 5);
    village(2)->SetEntityAvailabilityCount(68, 1);
    village(3)->SetEntityAvailabilityCount(70, 9); // not started
    // Village 3 has an entry but status 0, so its 9 for entity 70 is ignored. Village 40 has a
    // status but no definition and is passed over.
    profile->Villages = {{1, 1}, {2, 3}, {3, 0}, {40, 1}};
    profile->RaiseEntityBaseAvailability(68, 4);
    profile->RebuildEntityAvailability();
    // Villages are merged by the largest count, not by sum: entity 3 gets 5 from 2 and 5. For
    // entity 68 the base of 4 raised beforehand outranks village 2's count of 1.
    EXPECT_EQ(profile->mmEntityBaseAvailability, (std::map<int, int>{{3, 5}, {68, 4}}));
    EXPECT_EQ(profile->GetEntityAvailability(70), 0);

    // Base 2 with extra -5 counts nothing; the account itself never goes below 0.
    profile->RaiseEntityBaseAvailability(80, 2);
    // Written straight into the map to get a negative amount, which AddEntityExtraAvailability
    // would not leave there. The total 2 - 5 = -3 is then cut to 0 on reading.
    profile->mmEntityExtraAvailability[80] = -5;
    EXPECT_EQ(profile->GetEntityAvailability(80), 0);
    profile->mmEntityExtraAvailability[80] = 1;
    EXPECT_EQ(profile->GetEntityAvailability(80), 3);
    // The stored amount itself is limited here: 1 - 4 becomes 0, so a later gain starts from 0 and
    // not from a debt of 3.
    profile->AddEntityExtraAvailability(80, -4);
    EXPECT_EQ(profile->mmEntityExtraAvailability[80], 0);
    profile->AddEntityExtraAvailability(81, -4);
    EXPECT_EQ(profile->mmEntityExtraAvailability[81], 0);

    // An extra amount alone creates a base of 0; an extra entry without a base counts nothing.
    profile->AddEntityExtraAvailability(90, 3);
    EXPECT_EQ(profile->mmEntityBaseAvailability.at(90), 0);
    EXPECT_EQ(profile->GetEntityAvailability(90), 3);
    profile->mmEntityExtraAvailability[91] = 4;
    EXPECT_EQ(profile->GetEntityAvailability(91), 0);

    // Rebuilding raises but never lowers.
    village(2)->SetEntityAvailabilityCount(3, 1);
    profile->RebuildEntityAvailability();
    EXPECT_EQ(profile->mmEntityBaseAvailability.at(3), 5);

    // Reaches entity 70 too, although no started village offers it and it had no amount so far.
    profile->AddExtraAvailabilityToAll(1);
    EXPECT_EQ(profile->mmEntityExtraAvailability[68], 1);
    EXPECT_EQ(profile->mmEntityExtraAvailability[70], 1);
    EXPECT_EQ(profile->mmEntityBaseAvailability[70], 0);
}

TEST_F(ProfileVillagesTest, NamesAndTheKingdomsDefaultName)
{
    // Columns are separated by tabs in spite of the file's ending, and language 0 selects the
    // first column after the key.
    mBundle.write("Config/stringdb.csv", "key\tEnglish\ndefault_kingdom_name\tOld Realm\t\n");
    Settings::Create();
    Settings::GetInstance()->miCurrentLanguage = 0;
    // The default name is looked up through the localisation, so the settings with the language
    // and this manager must both exist before the profile is asked for it.
    LocalisationManager::Create();
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    // No name has been given yet, so the localised default is used. A chosen name takes precedence
    // afterwards but leaves GetDefaultKingdomName unchanged.
    EXPECT_EQ(profile->GetKingdomName(), "Old Realm");
    profile->KingdomName = "Northmarch";
    EXPECT_EQ(profile->GetKingdomName(), "Northmarch");
    EXPECT_EQ(profile->GetDefaultKingdomName(), "Old Realm");
    LocalisationManager::Destroy();
    Settings::Destroy();

    profile->SetVillageName(3, "Ashford");
    EXPECT_EQ(profile->GetVillageName(3), "Ashford");
    profile->SetVillageName(3, "");
    // An empty name removes the entry instead of storing an empty string; reading a village
    // without an entry then yields "".
    EXPECT_EQ(profile->VillagesNames.count(3), 0u);
    EXPECT_EQ(profile->GetVillageName(3), "");

    // Each call counts twice, once under the village and once under the building id, so two
    // different buildings give village 2 a count of 2 and each id a count of 1.
    profile->CountBuildingBuilt(2, 17);
    profile->CountBuildingBuilt(2, 18);
    EXPECT_EQ(profile->BuildingsBuiltByPlayerCountersPerVillage, (std::map<int, int>{{2, 2}}));
    EXPECT_EQ(profile->BuildingsBuiltByPlayerCountersPerID, (std::map<int, int>{{17, 1}, {18, 1}}));
}

TEST_F(ProfileVillagesTest, ActiveVillageChecksOnlyHoldBackAVillageOfTypeOne)
{
    loadConfig({{"Config/entities.csv", kEntities},
                {"Config/village.csv", villages({villageRow(1), villageRow(2, {{22, "2"}})})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    EXPECT_TRUE(profile->CheckActiveVillageState()); // no active village
    profile->SetCurrentVillage(2);
    EXPECT_TRUE(profile->CheckActiveVillageState());
    EXPECT_TRUE(profile->CheckActiveVillageSecondState());
    profile->SetCurrentVillage(1);
    EXPECT_FALSE(profile->CheckActiveVillageState());
    EXPECT_FALSE(profile->CheckActiveVillageSecondState());
    village(1)->SetEntityAvailabilityCount(3, 1);
    village(1)->SetEntityAvailabilityCount(68, 1);
    // Of the two available entities only 3 is built now. That satisfies the first check, while the
    // second still waits for 68.
    village(1)->AddEntityCount(3, 1);
    EXPECT_TRUE(profile->CheckActiveVillageState());
    EXPECT_FALSE(profile->CheckActiveVillageSecondState());
    village(1)->AddEntityCount(68, 1);
    EXPECT_TRUE(profile->CheckActiveVillageSecondState());
}

TEST_F(ProfileVillagesTest, QueuedChallengesAreTakenForTheirVillage)
{
    loadConfig({{"Config/village.csv", villages({villageRow(4)})}});
    ChallengeManager::Create();
    // Challenge 9 names village 5 and challenge 4 names villages 3 and 4, so only the latter suits
    // the village used below.
    for (const auto& challenge : {std::make_pair(9, "5"), std::make_pair(4, "3;4")})
    {
        auto* definition = new ChallengeDefinition(challenge.first);
        definition->miManagerType = 0;
        definition->miType = 1;
        definition->SetParameterList(challenge.second);
        ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(definition));
    }
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    // 77 has no definition and is queued all the same; the second 9 is dropped as a duplicate.
    for (int id : {9, 77, 4, 9})
        profile->QueueImportantChallenge(id);
    EXPECT_EQ(profile->QueuedImportantChallengesIDs, (std::vector<int>{9, 77, 4}));
    // The search passes over 9, meant for another village, and 77, which is unknown, and leaves
    // both queued. Only the challenge handed out is removed, so asking again finds nothing.
    const ChallengeDefinition* taken = profile->TakeQueuedImportantChallenge(village(4));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetId(), 4);
    EXPECT_EQ(profile->QueuedImportantChallengesIDs, (std::vector<int>{9, 77}));
    EXPECT_EQ(profile->TakeQueuedImportantChallenge(village(4)), nullptr);

    profile->AddOneTimeChallengeToSkip(12);
    profile->AddOneTimeChallengeToSkip(12);
    EXPECT_EQ(profile->OneTimeChallengesToBeSkippedIDs, (std::vector<int>{12}));
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(12));
    EXPECT_FALSE(profile->IsOneTimeChallengeSkipped(9));
}

TEST_F(ProfileVillagesTest, TheNextKingdomBuildingIsTheSmallestFlaggedSuccessor)
{
    // Built 1 and 5; 1 leads to 9, 4 and 5, 5 leads to 6; 4 carries no flag.
    loadConfig({{"Config/castle.csv",
                 castles({castleRow(1, 1, {{10, "9;4;5"}}), castleRow(5, 1, {{10, "6"}, {17, "1"}}),
                          castleRow(4, 1), castleRow(6, 1, {{17, "1"}}), castleRow(9, 1, {{17, "1"}})})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    // Given out of order on purpose, as the update also sorts the history.
    profile->KingdomBuildingsHistory = {5, 1};
    profile->UpdateNextKingdomBuilding();
    EXPECT_EQ(profile->KingdomBuildingsHistory, (std::vector<int>{1, 5}));
    ASSERT_NE(profile->mpNextKingdomBuilding, nullptr);
    // Successors of every building in the history are candidates: 5 is already built and 4 has no
    // flag, which leaves 9 and 6, and the smaller id wins.
    EXPECT_EQ(profile->mpNextKingdomBuilding->GetId(), 6);
    // Adding a building also renews the next one, with no separate update: first 9 remains, then
    // nothing does and the pointer is null.
    profile->AddKingdomBuilding(6);
    EXPECT_EQ(profile->mpNextKingdomBuilding->GetId(), 9);
    profile->AddKingdomBuilding(9);
    EXPECT_EQ(profile->mpNextKingdomBuilding, nullptr);
}

TEST_F(ProfileVillagesTest, KingdomBuildingEffectsRunTheirActionsAndAddExperience)
{
    // Actions of the whole game: 46 counts into a table value, 70 shows the leaderboards, 83 adds
    // to an entity's availability; 40 belongs to a village and has none here.
    Config* config = loadConfig({{"Config/castle.csv", castles({castleRow(1, 1, {{18, "46;2;0;70;1;0"}, {21, "0.25"}}),
                                                                castleRow(2, 1, {{21, "0.5"}}),
                                                                castleRow(3, 1, {{18, "83;7;4;40;1;1"}})})}});
    // The buildings' actions run through the conductor, so it has to exist before the effects are
    // applied.
    ActionConductor::Create();
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    // 99 has no definition and must be skipped without disturbing the others.
    profile->KingdomBuildingsHistory = {1, 2, 3, 99};
    // Both starting values are taken first because the effects add to what is there, so the checks
    // compare differences.
    const double before = profile->mfBonusExperience;
    const float counter = config->mfScriptCounter;
    profile->ApplyKingdomBuildingEffects();
    EXPECT_EQ(config->mfScriptCounter, counter + 2.0f);
    EXPECT_TRUE(profile->ShowLeaderboardsIcon);
    // Action 83 with 7 and 4 adds 4 to entity 7's extra amount.
    EXPECT_EQ(profile->mmEntityExtraAvailability, (std::map<int, int>{{7, 4}}));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // Buildings 1 and 2 add 0.25 and 0.5; building 3 sets no share and 99 is unknown.
    EXPECT_DOUBLE_EQ(profile->mfBonusExperience - before, 0.75);
}

TEST_F(ProfileVillagesTest, TheActiveVillagesLandGivesTheKingdomBuildings)
{
    mBundle.write("Land/land_01.json", landMap({{40, 1}}));
    loadConfig({{"Config/land.csv", "id,name\r\n1,land_01\r\n"},
                {"Config/village.csv", villages({villageRow(3)})},
                {"Config/castle.csv", castles({castleRow(1, 1, {{19, "1"}, {13, "1"}}), castleRow(2, 1)})}});
    LandSave* land = Config::GetInstance()->GetLandDefinition(1)->GetLandSave();
    land->AddDecorToSpot(8, 2);
    land->AddDecorToSpot(9, 1); // a castle part off its spot: repaired first
    // Storing and then clearing the land leaves its decor only in the save, so the refresh has to
    // load it before it can find any building.
    land->Serialize();
    land->Clear();
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->RefreshKingdomBuildingsHistory();
    EXPECT_TRUE(profile->KingdomBuildingsHistory.empty()); // no active village
    profile->SetCurrentVillage(3);
    profile->RefreshKingdomBuildingsHistory();
    EXPECT_TRUE(land->IsLoaded());
    // The order follows the land and is not sorted by id: 2 stands on spot 8, while 1 has been
    // moved from spot 9 to its own spot 40.
    EXPECT_EQ(profile->KingdomBuildingsHistory, (std::vector<int>{2, 1}));
    EXPECT_EQ(land->GetSpotCurrentDecor(40), 1);
}
