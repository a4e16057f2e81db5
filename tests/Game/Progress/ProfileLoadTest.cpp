/*
 * Covers the path of a profile through its save entry: creating it, reading its keys, the repairs
 * after loading, and writing it back. Tests put an entry in the container, create the profile and
 * compare fields, log lines and message boxes; a missing entry, unreadable text and single bad
 * values each have their own outcome. The second half calls ProcessAfterLoad, which relies on
 * configuration and managers created beforehand. Just one profile may exist at a time, so tests
 * that load twice destroy the first.
 */
#include "ProfileFixture.h"

#include "support/LogRecorder.h"

#include "Config/ChallengeDefinition.h"
#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/DailyRewardsManager.h"

#include <functional>
#include <tuple>

namespace {

// A single colour, id 7 with red 10, green 20 and blue 30, so whatever the profile picks from the
// table is known.
const char* kCoatColours = "id,r,g,b,start,order,kind,key\r\n7,10,20,30,1,0,1,-1\r\n";
// Crest 3 is the one known crest; 99 is used elsewhere as an unknown id.
const char* kCrests = "id,image,kind,v1,value\r\n3,crest3.png,5,0,0\r\n";

} // namespace

// No entry is the normal state of a new player: the status is FileNotFound, yet the profile counts
// as loaded and the daily rewards are set up. The remaining checks pin the starting values, with
// -1 standing for no current village.
TEST_F(ProfileTest, WithoutAnEntryTheProfileStartsFreshAndIsLoaded)
{
    LogRecorder log;
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    EXPECT_TRUE(log.has("Profile::init SaveLoadOperationStatus::FileNotFound"));
    EXPECT_TRUE(profile->IsProfileLoaded());
    EXPECT_TRUE(profile->mpDailyRewardsManager->IsInitialised());
    EXPECT_EQ(profile->mpDailyRewardsManager->GetWindowStartTime(), 0) << "a new player's reward waits at once";
    EXPECT_EQ(profile->Level, 1);
    EXPECT_EQ(profile->CurrentVillage, -1);
    EXPECT_EQ(profile->CoatIconName, "coat_kvlogo.png");
}

// The text breaks off inside the object. Unlike a missing entry this is a failure: the player sees
// a box, the profile stays unloaded and the daily rewards are not set up.
TEST_F(ProfileTest, AnEntryThatIsNotJsonLeavesTheProfileUnloaded)
{
    writeEntry("{\"ProfileInfo\": {\"Gold\": 5,");
    Profile::Create();
    EXPECT_FALSE(Profile::GetInstance()->IsProfileLoaded());
    EXPECT_TRUE(boxShown("Failure in loading profile!", "Oops!"));
    EXPECT_FALSE(Profile::GetInstance()->mpDailyRewardsManager->IsInitialised());
    // A failed load never writes over the entry, neither by itself nor at the next save.
    LogRecorder log;
    Profile::GetInstance()->Save();
    EXPECT_EQ(Profile::GetInstance()->Serialize(), SaveLoadOperationStatus::Failure);
    // The entry must come back exactly as written, with the closing zero that writeEntry stored.
    // Otherwise a damaged save would be replaced by the defaults of an unloaded profile.
    EXPECT_EQ(CloudSaveManager::GetInstance()->readSave(Profile::kEntryName), withZero("{\"ProfileInfo\": {\"Gold\": 5,"));
    EXPECT_TRUE(log.has("Profile::Save skipped: the profile did not load, its entry is kept as it was"));
    // A skipped save is logged but is not shown to the player as a saving error.
    EXPECT_FALSE(boxShown("Error while saving profile!", "Oops!"));
}

TEST_F(ProfileTest, DeeplyNestedValuesAreParsedWithoutRecursion)
{
    // Far deeper than the stack of a recursive parse allows.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    writeEntry("{\"ProfileInfo\": {\"Gold\": 7, \"Nested\": " + deep + "}}");
    // Text that is not complete JSON leaves the profile unloaded, so being loaded here shows that
    // the whole nesting was parsed. The unknown key itself is ignored.
    Profile::Create();
    EXPECT_TRUE(Profile::GetInstance()->IsProfileLoaded());
    EXPECT_EQ(Profile::GetInstance()->Gold, 7);
}

// Valid JSON without the profile's object is not an error; the profile loads with its defaults, in
// contrast to text that cannot be parsed.
TEST_F(ProfileTest, AMissingProfileInfoLoadsTheDefaults)
{
    writeEntry("{\"Other\": 1}");
    Profile::Create();
    EXPECT_TRUE(Profile::GetInstance()->IsProfileLoaded());
    EXPECT_EQ(Profile::GetInstance()->Level, 1);
}

// Create insists that no instance exists. Tests that load several entries therefore call Destroy
// in between.
TEST_F(ProfileTest, ASecondProfileStopsTheProgram)
{
    Profile::Create();
    EXPECT_DEATH(Profile::Create(), "mpInstance == nullptr");
}

// Saving touches two entries, the profile's and the achievements', but the container must go to
// disk once. The test counts the lines that the container logs for each dump; two would mean the
// entries were written separately and could end up out of step.
TEST_F(ProfileTest, SaveWritesProfileAndAchievementsInOneContainerWrite)
{
    Profile::Create();
    LogRecorder log;
    Profile::GetInstance()->Gold = 42;
    Profile::GetInstance()->Save();
    CloudSaveManager::GetInstance()->finishBackgroundWrites(); // the write's lines are logged here
    int dumps = 0;
    for (const std::string& line : LogRecorder::lines())
        dumps += line.rfind("CloudSaveManager::dumpSaveContentsToFile saveResult=", 0) == 0 ? 1 : 0;
    EXPECT_EQ(dumps, 1);
    EXPECT_FALSE(CloudSaveManager::GetInstance()->readSave(AchievementManager::kEntryName).empty());
    const std::string stored = CloudSaveManager::GetInstance()->readSave(Profile::kEntryName);
    ASSERT_FALSE(stored.empty());
    // The stored text ends with its closing zero, so the search below looks inside a string that
    // contains one.
    EXPECT_EQ(stored.back(), '\0');
    EXPECT_NE(stored.find("\"Gold\": 42"), std::string::npos);
}

// When the profile cannot be serialized, the achievements must not be saved without it, so their
// entry stays empty. The transaction has to be closed on this path as well.
TEST_F(ProfileTest, AFailedSerializeSkipsTheAchievementsAndClosesTheTransaction)
{
    Profile::Create();
    Profile::SerializeFailureHook() = [] { return true; };
    Profile::GetInstance()->Save();
    EXPECT_TRUE(boxShown("Error while saving profile!", "Oops!"));
    EXPECT_TRUE(CloudSaveManager::GetInstance()->readSave(AchievementManager::kEntryName).empty());
    // Outside any transaction a write goes to the file at once.
    LogRecorder log;
    // If the transaction were still open, this write would be held back and the dump line below
    // would not appear.
    CloudSaveManager::GetInstance()->writeSave("probe.mrw", "x", -1);
    CloudSaveManager::GetInstance()->finishBackgroundWrites();
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager::dumpSaveContentsToFile saveResult=1"));
}

// Sets fields away from their defaults, saves, loads into a new profile and compares the complete
// save text. A key that is written but not read returns to its default and makes the two texts
// differ. A new saved field should get a line here.
TEST_F(ProfileTest, EveryKeyAwayFromItsDefaultReadsBackEqual)
{
    loadConfig({{"Config/coat_of_arms.csv", kCrests}});
    Profile::Create();
    Profile* p = Profile::GetInstance();
    // Text of an untouched profile. Keys without a value to store, such as the crest, are left out
    // of it rather than written as zero or null.
    const std::string defaults = p->BuildSaveText();
    EXPECT_EQ(defaults.find("CurrentCrest"), std::string::npos);
    EXPECT_EQ(defaults.find("PreviousGlobalLevelPromo"), std::string::npos);
    EXPECT_EQ(defaults.find("PreviousLevelPromoVillageID"), std::string::npos);
    EXPECT_NE(defaults.find("\n        \"Gold\": 0"), std::string::npos) << "4-space indentation";

    p->ShowLeaderboardsIcon = true;
    // Above 2147483647, the largest signed 32-bit number, so reading this back through a signed
    // int would change it. Influence and MaxInfluence below use the same trick, with values that
    // differ by one so that a mix-up shows.
    p->TotalDistanceTraced = 4000000000u;
    p->IsFreshStart = false;
    p->Gold = -3;
    p->Runes = 7;
    p->WipeoutPlayCount = 2;
    p->Influence = 3000000000u;
    p->MaxInfluence = 3000000001u;
    p->DelayedInfluence = 5;
    p->ActiveVillageLevelIncrease = 2;
    p->CurrentVillage = 4;
    p->CurrentLand = 2;
    p->CurrentBoard = 9;
    p->PlayerOnKingdom = p->PlayerOnCaravan = true;
    p->ActiveCaravan = 3;
    p->ObstacleIndex = 8;
    p->GoldUnlocked = p->RunesUnlocked = p->InfluenceUnlocked = true;
    p->InAppsUnlocked = false;
    p->SharingUnlocked = true;
    p->WorkersFromPortalCount = 6;
    p->SeenEndOfPlaytest = true;
    p->WatchedRewardAds = 11;
    p->WatchedRewardAdsToday = 2;
    p->DayOfTheYear = 20000;
    p->DefeatedPirateBoss = p->IsLastActiveVillageLocked = true;
    p->HasAppliedFixVersion1_3_0 = p->HasAppliedFixVersion1_4_0 = true;
    p->HasAppliedFixVersion1_5_0 = p->HasAppliedFixVersion1_4_0_1 = true;
    // Both numbers are exact in binary, so writing and reading cannot round them.
    p->CurrentVillagePosition = {12.5, -3.25};
    p->FreeWorkers = 4;
    p->CoatIconName = "coat_x.png";
    p->CoatLeftColor = {1, 2, 3};
    p->CoatRightColor = {4, 5, 255};
    p->MandatoryRuneCollected = true;
    p->mmPendingWorkers = {};
    p->Workers = {{4, 2}};
    p->ToolMap = {{30, 3}, {31, 1}};
    p->Tools = {30, 31};
    p->ChangedPuzzles = {9, 2};
    // Village 4 has status 1, active. Loading takes the last active id from such a village, so it
    // must agree with LastActiveVillageID below or the texts would differ.
    p->Villages = {{2, 3}, {4, 1}};
    p->LastActiveVillageID = 4;
    // No id appears twice, because reading cuts the history back at a repeated one.
    p->VillagesHistory = {1, 4};
    p->VillagesNames = {{4, "Home"}};
    p->Level = 12;
    p->ExpCurrent = 1500;
    p->ExpPool = 20;
    // Too large even for an unsigned 32-bit number; the total needs 64 bits all the way.
    p->ExpTotal = 10000000000ull;
    p->KingdomLevel = 3;
    p->KingdomName = "Realm";
    p->BuildingsBuiltByPlayerCountersPerVillage = {{1, 5}};
    p->BuildingsBuiltByPlayerCountersPerID = {{17, 2}};
    p->BoardHighscore = {{3, 900}};
    p->CollectionRewardStatus = {{6, true}};
    p->UnlockedResources = {1, 2};
    p->VisibleResources = {2};
    p->CompletedUnlockPuzzleChallenges = {40};
    p->UnlockedPuzzles = {1, 5};
    p->UnlockedCollections = {6};
    // Exactly five flags; a list of three, for example, is dropped when read.
    p->FoundCollectionItems = {{6, {true, false, true, true, false}}};
    p->ResearchedPuzzles = {{5, 2}};
    p->PuzzleResearchProgress = {{5, 70}};
    p->UsedVillagesNamesIds = {3};
    p->NewlyUnlockedObjects = {{0, {5}}};
    p->NewlyUnlockedChallenges = {{2, {12}}};
    p->ConstructionsInAllVillagesCount = 9;
    p->ConstructionsInAllLandsCount = 1;
    p->ResourcesCountInCurrentVillage = 77;
    p->PayUser = true;
    // The fraction matters: a sum stored as a plain integer reads back as 0.
    p->InappsValueSum = 12.5;
    p->InAppPurchasesBalance = 3;
    p->UnlockedAlmanacTabs[7] = {true, true, false, true};
    p->InAppOneTimeOffers = {true, false, true, false};
    p->QueuedImportantChallengesIDs = {8, 3};
    p->OneTimeChallengesToBeSkippedIDs = {1};
    p->DailyIAPIndex = 2;
    p->DailyIAPDay = 100;
    p->CurrentInApp = 14;
    p->RateGameDelay = 5;
    p->RateGameReminderCount = 1;
    p->ShowRateGamePopup = true;
    p->PreviousGameVersionString = "1.5.0";
    p->CurrentBundleIndeces = {3, 1};
    p->UsedBundleIndeces = {1};
    p->AlreadySeenSpecialOffers = {22};
    p->KingdomResources = {{32, 40}};
    p->PurchasedNonConsumableIAPs = {50};
    p->PlayerSex = true;
    p->ShouldSpawnTutorialMorpher = false;
    p->LongChainsCounters = {{5, 3}};
    p->IsPortalBuiltInAnyVillage = 1;
    p->IsSettlementBuiltInSecondVillage = 0;
    p->PreviousActiveFarmPuzzles = {4, 1};
    p->SeenUpdatePopups = {2};
    p->KingdomBuildingsHistory = {100, 101};
    p->FriendList = {"g:1", "g:2"};
    p->SeenFriendsList = {"g:1"};
    p->UnlockedCrests = {3};
    // The crest is held as a pointer into the configuration but saved by its id. The configuration
    // outlives the first profile, so the id can be looked up again after the reload.
    p->CurrentCrest = Config::GetInstance()->GetCrestDefinition(3);
    p->CurrentXPBonusBoost = 60;
    p->mpDailyRewardsManager->InitFresh();
    const std::string written = p->BuildSaveText();
    // Guards the comparison below, which would prove little if the text were still that of a
    // default profile.
    EXPECT_NE(written, defaults);
    p->Serialize();

    // The entry is already stored, so the first profile can go; the next Create reads it back.
    Profile::Destroy();
    Profile::Create();
    Profile* again = Profile::GetInstance();
    // Workers come back pending: they are applied after loading.
    EXPECT_EQ(again->mmPendingWorkers, (std::map<int, int>{{4, 2}}));
    // The save text is built from Workers, not from the pending ones, so they are moved over by
    // hand before comparing.
    again->Workers = again->mmPendingWorkers;
    EXPECT_EQ(again->BuildSaveText(), written);
    EXPECT_EQ(again->CurrentCrest, Config::GetInstance()->GetCrestDefinition(3));
}

// The daily rewards have no entry of their own: their keys sit among the profile's, are passed to
// the manager on loading and are written again from its state.
TEST_F(ProfileTest, TheDailyRewardWindowTravelsInTheEntry)
{
    Profile* profile = createWith("\"DailyRewardWindowStartTime\": 1000, \"DailyRewardWindowEndTime\": 2000,"
                                  "\"DailyRewardCurrentDay\": 3, \"DailyRewardTakenAlternativeRewards\": [4, 5]");
    const DailyRewardsManager* rewards = profile->mpDailyRewardsManager;
    EXPECT_EQ(rewards->GetWindowStartTime(), 1000);
    EXPECT_EQ(rewards->GetWindowEndTime(), 2000);
    EXPECT_EQ(rewards->GetCurrentDay(), 3);
    EXPECT_EQ(rewards->GetTakenAlternativeRewards(), (std::vector<int>{4, 5}));
    const std::string text = profile->BuildSaveText();
    EXPECT_NE(text.find("\"DailyRewardWindowEndTime\": 2000"), std::string::npos);
}

// Each case loads a small piece of JSON and checks one rule for odd input. Repeats are treated
// differently per key: the first Gold and the first tool count win, the last kingdom resource
// wins, and long chains add up, 2 + 5 = 7. A repeated history id cuts back to its first place, so
// 1, 2, 3, 2, 4 becomes 1, 2, 4.
TEST_F(ProfileTest, ReadingRules)
{
    loadConfig({{"Config/coat_of_arms.csv", kCrests}, {"Config/blacklist_ENG.csv", "word\r\nbadword\r\n"}});
    struct Case
    {
        const char* name;
        // Goes inside the ProfileInfo braces, so it holds members without the braces themselves.
        std::string members;
        std::function<void(const Profile&)> check;
    };
    const std::vector<Case> cases = {
        {"first of a repeated key", "\"Gold\": 5, \"Gold\": 9", [](const Profile& p) { EXPECT_EQ(p.Gold, 5); }},
        {"old leaderboard key alone", "\"ShowLeaderboardsIcon\": true",
         [](const Profile& p) { EXPECT_TRUE(p.ShowLeaderboardsIcon); }},
        {"newer leaderboard key wins", "\"ShowLeaderboardsIcon\": true, \"CanShowLeaderboardsIcon\": false",
         [](const Profile& p) { EXPECT_FALSE(p.ShowLeaderboardsIcon); }},
        {"bool research state", "\"ResearchedPuzzles\": [{\"ID\": 4, \"Researched\": true}]",
         [](const Profile& p) { EXPECT_EQ(p.GetPuzzleResearched(4), 1); }},
        {"three collection items", "\"FoundCollectionItems\": [{\"ID\": 7, \"Items\": [true, false, true]}]",
         [](const Profile& p) { EXPECT_TRUE(p.FoundCollectionItems.empty()); }},
        {"purchase sum with a fraction", "\"InappsValueSum\": 12.5",
         [](const Profile& p) { EXPECT_DOUBLE_EQ(p.InappsValueSum, 12.5); }},
        {"purchase sum as an integer", "\"InappsValueSum\": 12",
         [](const Profile& p) { EXPECT_DOUBLE_EQ(p.InappsValueSum, 0.0); }},
        {"experience with a fraction", "\"ExpCurrent\": 1500.7", [](const Profile& p) { EXPECT_EQ(p.ExpCurrent, 1500u); }},
        {"negative unsigned values", "\"Influence\": -5, \"ExpPool\": 5000000000, \"ExpCurrent\": -1.5",
         [](const Profile& p) {
             // A value outside the unsigned 32-bit range becomes 0; it neither wraps nor stops at
             // the limit. That covers -5, 5000000000 (the largest is 4294967295) and the fraction
             // -1.5, whereas 1500.7 in the case before is in range and loses just its fraction.
             EXPECT_EQ(p.Influence, 0u);
             EXPECT_EQ(p.ExpPool, 0u);
             EXPECT_EQ(p.ExpCurrent, 0u);
         }},
        {"position with a text", "\"CurrentVillagePosition\": {\"x\": \"x\", \"y\": 3}",
         [](const Profile& p) { EXPECT_EQ(p.CurrentVillagePosition, std::make_pair(158.0, 497.0)); }},
        {"active village overrides the last active id",
         "\"LastActiveVillageID\": 2, \"Villages\": [{\"VillageID\": 5, \"VillageStatus\": 1}]",
         [](const Profile& p) { EXPECT_EQ(p.LastActiveVillageID, 5); }},
        {"repeated history id cuts back", "\"VillagesHistory\": [1, 2, 3, 2, 4]",
         [](const Profile& p) { EXPECT_EQ(p.VillagesHistory, (std::vector<int>{1, 2, 4})); }},
        {"long chains add up",
         "\"LongChainsCounters\": [{\"PuzzleID\": 3, \"Count\": 2}, {\"PuzzleID\": 3, \"Count\": 5}]",
         [](const Profile& p) { EXPECT_EQ(p.LongChainsCounters.at(3), 7); }},
        {"kingdom resources last wins",
         "\"KingdomResources\": [{\"ResID\": 3, \"Quantity\": 2}, {\"ResID\": 3, \"Quantity\": 5}]",
         [](const Profile& p) { EXPECT_EQ(p.KingdomResources.at(3), 5); }},
        {"tool map first wins", "\"ToolMap\": [{\"ToolID\": 3, \"Count\": 2}, {\"ToolID\": 3, \"Count\": 5}]",
         [](const Profile& p) { EXPECT_EQ(p.ToolMap.at(3), 2); }},
        {"wrong types and elements skipped", "\"Gold\": \"9\", \"Tools\": [1, \"2\", 3.5, 4], \"Level\": 2.0",
         [](const Profile& p) {
             // A number in quotes is a text and not a number, and 2.0 is not an integer, so Gold
             // and Level keep their defaults. In a list only the unfit elements, "2" and 3.5, are
             // left out.
             EXPECT_EQ(p.Gold, 0);
             EXPECT_EQ(p.Tools, (std::set<int>{1, 4}));
             EXPECT_EQ(p.Level, 1);
         }},
        {"friends keep their texts", "\"FriendList\": [\"a\", 3, \"b\"]",
         [](const Profile& p) { EXPECT_EQ(p.FriendList, (std::vector<std::string>{"a", "b"})); }},
        {"almanac tabs only known ones", "\"UnlockedAlmanacTabs\": [{\"Tab\": 1, \"Members\": [true, 3, true, true, true]}, {\"Tab\": 12, \"Members\": [true]}]",
         [](const Profile& p) {
             // The 3 is not a flag: it leaves its own place false and does not shift the later
             // ones. The fifth element goes beyond the four flags and is ignored.
             EXPECT_EQ(p.UnlockedAlmanacTabs.at(1), (std::array<bool, 4>{true, false, true, true}));
             EXPECT_EQ(p.UnlockedAlmanacTabs.count(12), 0u);
         }},
        {"known crest", "\"CurrentCrest\": 3", [](const Profile& p) { EXPECT_NE(p.CurrentCrest, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh profile per case, since one left over from the last case would stop the program
        // in Create.
        Profile* profile = createWith(c.members);
        EXPECT_TRUE(profile->IsProfileLoaded());
        c.check(*profile);
        Profile::Destroy();
    }
}

// Reads an entry into a profile that is already in use. The entry has no key for the runes, and
// still the 40 held and the unlocked flag are reset rather than left standing.
TEST_F(ProfileTest, RunesAreResetByTheReadEvenWhenHeldBefore)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->Runes = 40;
    profile->RunesUnlocked = true;
    writeEntry("{\"ProfileInfo\": {\"Gold\": 1}}");
    // Called directly because Create would make a new profile and could not show what happens to
    // values already held.
    EXPECT_EQ(profile->Deserialize(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(profile->Runes, 0);
    EXPECT_FALSE(profile->RunesUnlocked);
}

// An id missing from the configuration shows a box and leaves the crest null, but the rest of the
// profile still counts as loaded.
TEST_F(ProfileTest, AnUnknownCrestIsReportedAndTheLoadSucceeds)
{
    loadConfig({{"Config/coat_of_arms.csv", kCrests}});
    Profile* profile = createWith("\"CurrentCrest\": 99");
    EXPECT_TRUE(profile->IsProfileLoaded());
    EXPECT_EQ(profile->CurrentCrest, nullptr);
    EXPECT_TRUE(boxShown("No crest of given ID!", "Crusty Crest"));
}

TEST_F(ProfileTest, TheDistanceIsReportedWhenRead)
{
    // The recorder has to be there before the profile is created, because the report is made while
    // the entry is read.
    testsupport::LogRecorder scores;
    createWith("\"TotalDistanceTraced\": 1234");
    EXPECT_EQ(scores.count(std::string("GameCenterImplementationApple::reportScore ") +
                           Profile::kDistanceLeaderboardId + " 1234"),
              1);
}

// Runs the complete pass after loading over a profile that needs several repairs, and checks both
// the order of the steps and their results. Later steps build on earlier ones, so a changed order
// is worth a close look even when the results below still hold.
TEST_F(ProfileTest, PostLoadRunsItsStepsInOrderAndRepairsTheProfile)
{
    // Level 2 starts at 25 experience here, while the entry below claims level 2 with 10.
    loadConfig({{"Config/levels.csv", "level,x,exp,amount,currency\r\n1,a,0,0,-1\r\n2,b,25,0,-1\r\n3,c,90,0,-1\r\n"},
                {"Config/coat_colors.csv", kCoatColours}});
    ChallengeManager::Create();
    Profile* profile = createWith("\"Villages\": [{\"VillageID\": 2, \"VillageStatus\": 3}, {\"VillageID\": 9, "
                                  "\"VillageStatus\": 1}], \"Level\": 2, \"ExpCurrent\": 10, \"ExpPool\": 0,"
                                  "\"ExpTotal\": 100, \"Workers\": [{\"WorkerID\": 8, \"Count\": 1}, "
                                  "{\"WorkerID\": 4, \"Count\": 2}]");
    auto* rewarding = new ChallengeDefinition(80);
    rewarding->miManagerType = 2;
    // The reward is kind 3 with id 7, and piece 7 is unlocked below. With nothing left to give,
    // the challenge has to be skipped.
    rewarding->miType = 2;
    rewarding->mvRewards = {{3, 7}};
    ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(rewarding));
    profile->UnlockedPuzzles.insert(7);
    std::vector<std::string> steps;
    // The recorder keeps a reference to the local list; the fixture's tear-down clears the hook.
    Profile::StepRecorder() = [&](const char* step) { steps.emplace_back(step); };
    profile->ProcessAfterLoad();

    // AddWorkers stands twice, matching the two pending workers in the entry.
    // UpdateNextKingdomBuilding runs before and after the building effects are applied.
    const std::vector<std::string> expected = {
        "EnsureDefaultVillages", "SetCurrentVillage", "AddWorkers", "AddWorkers",
        "SkipChallengesOfUnlockedPuzzles", "UpdateAchievementCounters", "InitEnabledVillageItems",
        "ProcessUnlockedObjectsAfterLoad", "ReapplyCollectionRewards", "RefreshUnlockedCrests", "LoadCurrentVillage",
        "RefreshAlmanacTabs", "ReportStartedVillages", "ReapplyNonConsumables", "UpdateDailyBundle",
        "UpdateRateGameAndVersion", "RebuildEntityAvailability", "RefreshKingdomBuildingsHistory",
        "ApplyVersionFixes", "ApplyFixFor1_4_0", "ApplyFixFor1_5_0",
        "UpdateNextKingdomBuilding", "ApplyKingdomBuildingEffects", "UpdateNextKingdomBuilding"};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(80)) << "the challenge rewarding unlocked piece 7 is skipped";
    // Missing default villages are added with status 0, while the saved statuses of 2 and 9 are
    // kept. Village 9 is no default village and still stays.
    EXPECT_EQ(profile->Villages, (std::map<int, int>{{1, 0}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {7, 0}, {9, 1}}));
    EXPECT_EQ(profile->mvDefaultVillages, (std::vector<int>{1, 2, 3, 4, 5, 7}));
    // The entry has no coat colours, so both sides receive the one colour in the table.
    EXPECT_EQ(profile->CoatLeftColor, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(profile->CoatRightColor, (std::array<int, 3>{10, 20, 30}));
    // Raised from 10 to the start of level 2. The 15 added points go into the total too, 100 + 15
    // = 115, so the two stay in step.
    EXPECT_EQ(profile->ExpCurrent, 25u);
    EXPECT_EQ(profile->ExpTotal, 115u);
    // Neither worker has a definition here: both are reported and dropped.
    EXPECT_TRUE(profile->Workers.empty());
    EXPECT_TRUE(boxShown("Invalid worker ID in Profile::AddWorkers", "Oops!"));
    // The pending list is emptied even though no worker could be placed, so a second pass does not
    // try them again.
    EXPECT_TRUE(profile->mmPendingWorkers.empty());
    EXPECT_TRUE(profile->HasAppliedFixVersion1_4_0_1);
}

TEST_F(ProfileTest, OffersWhoseGraphicsMissContentsAreReported)
{
    loadConfig({{"Config/inapps.csv", "h\r\n40,a,1,4,-1,1.99\r\n41,b,1,10,-1,1.99\r\n42,c,1,3,-1,1.99\r\n"
                                      "43,d,1,4,-1,1.99\r\n"}});
    Profile::Create();
    // Offers 40 and 41 miss contents in their graphics; 42 is of another mode, 43 shows them.
    Profile::InAppGraphicsHook() = [](const InAppDefinition* offer) { return offer->GetId() >= 42; };
    Profile::GetInstance()->ProcessAfterLoad();
    std::vector<std::string> reported;
    // Other steps may show boxes of their own, so only those about the graphics are collected; the
    // comparison also fixes their order by id.
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        if (box.message.find("has asynchronous rewards") != std::string::npos)
            reported.push_back(box.message);
    EXPECT_EQ(reported, (std::vector<std::string>{"In App ID: 40 has asynchronous rewards to the graphics!",
                                                  "In App ID: 41 has asynchronous rewards to the graphics!"}));
}

// Versions are compared number by number: 1.10.3 is later than 1.5, although as text it would sort
// before 1.4. A start from 1.5 on also counts as one from 1.4 on, so the second flag is not set
// without the first.
TEST_F(ProfileTest, FreshStartVersionFlags)
{
    Profile::Create();
    const std::tuple<const char*, bool, bool> cases[] = {
        {"1.4.2", true, false}, {"1.5.0", true, true}, {"2.0.15", true, true},
        {"1.3.9", false, false}, {"1.10.3", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::get<0>(c));
        Profile* profile = Profile::GetInstance();
        // Cleared for each case so that a flag from the case before cannot pass for a result.
        profile->mbFreshStartFrom1_4 = profile->mbFreshStartFrom1_5 = false;
        profile->ApplyFreshStartVersion(std::get<0>(c));
        EXPECT_EQ(profile->mbFreshStartFrom1_4, std::get<1>(c));
        EXPECT_EQ(profile->mbFreshStartFrom1_5, std::get<2>(c));
    }
}

// Pushes the profile's totals into achievement counters. Finished achievements are counted too,
// and finishing one during the pass changes a counter of that same pass.
TEST_F(ProfileTest, AchievementCountersAreSetFromTheProfileTotals)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    AchievementManager* achievements = AchievementManager::GetInstance();
    // Three variants for the count of finished achievements of tier 2: a plain one, a badge and an
    // open one. Only the plain one counts, which is why the expected value is 1.
    auto* done = new AchievementDefinition();
    done->miId = 1;
    done->mbDone = true;
    done->miTrophyTier = 2;
    auto* badge = new AchievementDefinition(*done);
    badge->miId = 2;
    badge->mbBadge = true;
    auto* open = new AchievementDefinition(*done);
    open->miId = 3;
    open->mbDone = false;
    ASSERT_TRUE(achievements->AddAchievement(done) && achievements->AddAchievement(badge) && achievements->AddAchievement(open));
    const int any = Profile::kAnySubType;
    // key, sub-type, value expected
    const std::vector<std::tuple<int, int, int>> counters = {
        {1044, any, 6}, {1000, 1, 1}, {1000, 4, 1}, {1002, any, 2}, {1028, any, 2}, {1026, any, 5},
        {1023, any, 8}, {1024, 17, 2}, {1053, any, 40}, {1063, 2, 1}, {1063, 1, 1}};
    // Ids 10 to 20 keep the eleven counters apart from achievements 1 to 3 and 40, and let the
    // check below walk the same list in step.
    int id = 10;
    for (const auto& c : counters)
    {
        auto* counter = new AchievementDefinition();
        counter->miId = id++;
        counter->miCounterKey = std::get<0>(c);
        counter->miSubType = std::get<1>(c);
        // Far above every total used here, so no counter completes by itself and adds to the
        // finished ones.
        counter->miTargetValue = 1000;
        counter->miTrophyTier = 1;
        achievements->AddAchievement(counter);
    }
    // Reached by a total pushed earlier: only the recheck completes it, and its completion is
    // counted under its category (1063, sub-type 1) at once.
    auto* reached = new AchievementDefinition();
    reached->miId = 40;
    reached->miCounterKey = 1040;
    reached->miTargetValue = 3;
    // The value already equals the target while the achievement is not marked done; no total will
    // be pushed to this key again.
    reached->miValue = 3;
    reached->miTrophyTier = 1;
    achievements->AddAchievement(reached);
    // Built once all the achievements are added.
    achievements->BuildIndexes();
    profile->Level = 6;
    // Status 3 is what the village counters look for: villages 1 and 4 give 1 each under their own
    // sub-type and 2 together, while village 2 adds nothing. In the same way two pieces with
    // research state 2 are counted, and the workers add up to 2 + 3 = 5.
    profile->Villages = {{1, 3}, {2, 1}, {4, 3}};
    profile->ResearchedPuzzles = {{1, 2}, {2, 1}, {3, 2}};
    profile->Workers = {{4, 2}, {5, 3}};
    profile->BuildingsBuiltByPlayerCountersPerID = {{17, 2}};
    profile->ConstructionsInAllVillagesCount = 8;
    profile->Influence = 40;
    profile->UpdateAchievementCounters();

    // Starts over at the first counter; the ids were given in list order.
    id = 10;
    for (const auto& c : counters)
        EXPECT_EQ(achievements->FindAchievement(id++)->miValue, std::get<2>(c))
            << std::get<0>(c) << " sub-type " << std::get<1>(c);
    EXPECT_TRUE(reached->IsDone());
    EXPECT_TRUE(profile->GetAlmanacTabFlag(3, 2));
    EXPECT_TRUE(profile->GetAlmanacTabFlag(1, 2));
}

// A value of the wrong kind costs only its own key. A line in the log names that key and the kind
// expected, the default stays and loading goes on. A flag given as 0 is refused too, not taken as
// false, and a negative count is refused like a wrong type.
TEST_F(ProfileTest, AMistypedValueKeepsTheDefaultAndNamesTheKey)
{
    LogRecorder log;
    Profile* profile = createWith("\"Gold\": \"12\", \"Level\": 2.5, \"IsFreshStart\": 0, \"CoatIconName\": 4,"
                                  "\"Influence\": -3, \"Runes\": 6");
    EXPECT_TRUE(profile->IsProfileLoaded());
    EXPECT_EQ(profile->Gold, 0);
    EXPECT_EQ(profile->Level, 1);
    EXPECT_TRUE(profile->IsFreshStart);
    EXPECT_EQ(profile->CoatIconName, "coat_kvlogo.png");
    for (const char* line : {"Profile: the saved Gold is not an integer; keeping the default",
                             "Profile: the saved Level is not an integer; keeping the default",
                             "Profile: the saved IsFreshStart is not a flag; keeping the default",
                             "Profile: the saved CoatIconName is not a text; keeping the default",
                             "Profile: the saved Influence is not a count; keeping the default"})
        EXPECT_TRUE(log.has(line)) << line;
    // The valid key next to the bad ones must not be reported.
    EXPECT_FALSE(log.hasPrefix("Profile: the saved Runes"));
}

// The village's own save is read during the pass after loading, and only while it is not loaded
// yet.
TEST_F(ProfileTest, PostLoadLoadsTheCurrentVillageOnce)
{
    loadConfig({{"Config/village.csv", "id\r\n1,1,v1\r\n2,1,v2\r\n"}});
    ChallengeManager::Create();
    // The village has its own entry, separate from the profile's. It says state 2, which must
    // reach the village and then the status the profile keeps for it.
    CloudSaveManager::GetInstance()->writeSave(VillageDefinition::SaveEntryName(2),
                                               "{\"VillageDefinition\": {\"meVillageState\": 2, \"MineVisits\": 4}}", -1);
    Profile* profile = createWith("\"CurrentVillage\": 2");
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(2);
    ASSERT_NE(village, nullptr);
    // Loading the configuration creates the village without reading its save; otherwise the check
    // after the pass would show nothing.
    ASSERT_FALSE(village->IsSaveLoaded());
    profile->ProcessAfterLoad();
    EXPECT_TRUE(village->IsSaveLoaded());
    EXPECT_EQ(village->meVillageState, 2);
    EXPECT_EQ(profile->GetVillageStatus(2), 2);

    // Loaded already: a second pass keeps what play changed since.
    village->SetVillageState(3);
    profile->ProcessAfterLoad();
    // Reading the entry again would bring back 2 and lose the change made in between.
    EXPECT_EQ(village->meVillageState, 3);
}

// Names are checked while the entry is read. A listed village name is replaced by a text from the
// name table, and that name's id is marked as used; a listed kingdom name falls back to the
// default text. Oakham is not on the list and stays.
TEST_F(ProfileTest, BlacklistedNamesAreReplacedByThePlaceholderAndTheDefaultName)
{
    mBundle.write("Config/village_names.csv", "id,key\r\n1,village_name_01\r\n");
    mBundle.write("Config/stringdb.csv", "key\tEnglish\tEnglish (female)\nvillage_name_01\tHollowmere\tHollowmere\n"
                                         "default_kingdom_name\tThe Kingdom\tThe Kingdom\n");
    loadConfig({{"Config/blacklist_ENG.csv", "word\r\nbadword\r\n"}});
    // The replacement names are looked up as localised texts, so this manager has to exist before
    // the profile is loaded.
    LocalisationManager::Create();
    Profile* profile = createWith("\"VillagesNames\": [{\"VillageID\": 2, \"VillageName\": \"badword\"}, "
                                  "{\"VillageID\": 3, \"VillageName\": \"Oakham\"}], \"KingdomName\": \"badword\"");
    EXPECT_EQ(profile->VillagesNames.at(2), "Hollowmere");
    EXPECT_EQ(profile->VillagesNames.at(3), "Oakham");
    EXPECT_EQ(profile->KingdomName, "The Kingdom");
    EXPECT_EQ(profile->GetUsedVillageNameIds(), (std::set<int>{1}));
    // The fixture does not destroy the localisation manager, so the test does, after the profile
    // that used it.
    Profile::Destroy();
    LocalisationManager::Destroy();
}
