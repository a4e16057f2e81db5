/*
 * Checks which crests a profile owns and is offered, and the repairs applied to older profiles.
 * The tests build a profile on small crest, level and village tables, set its members directly and
 * call the code under test. Random draws use std::rand, so seeding it repeats a result. A repair
 * raises its flag when it is done; for 1_4_0 and 1_5_0 the tests show that a raised flag keeps
 * later calls from changing the repaired values.
 */
#include "KingdomTables.h"
#include "ProfileFixture.h"

#include "Config/CrestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/Settings.h"

#include <cstdlib>
#include <set>

using namespace kingdom;

namespace {

// Kind 1 crests 1, 2, 4, 6, 8 (offered once every village is completed); 3 and 5 of other kinds.
const char* const kCrests = "id,image,kind,v1,value\r\n1,c1.png,1,0,0\r\n2,c2.png,1,0,0\r\n3,c3.png,5,0,0\r\n"
                            "4,c4.png,1,0,0\r\n5,c5.png,3,0,2\r\n6,c6.png,1,0,0\r\n8,c8.png,1,0,0\r\n";
// The exp column is the experience at which a level starts. Level 5 starts at 100, the number the
// level repair test relies on.
const char* const kLevels = "level,x,exp,amount,currency\r\n1,a,0,0,-1\r\n2,b,10,0,-1\r\n3,c,30,0,-1\r\n4,d,60,0,-1\r\n"
                            "5,e,100,0,-1\r\n6,f,150,0,-1\r\n";

class ProfileCrestsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The 1_5_0 repair reads and writes notification switches in Settings, so the object has
        // to exist before a test runs it.
        Settings::Create();
    }
    void TearDown() override
    {
        Settings::Destroy();
        ProfileTest::TearDown();
    }

    Profile* create()
    {
        // The configuration is in place before the profile is created. Village 7 is the one
        // village defined here.
        loadConfig({{"Config/coat_of_arms.csv", kCrests}, {"Config/levels.csv", kLevels},
                    {"Config/village.csv", villages({villageRow(7, {{38, "3"}})})}});
        Profile::Create();
        return Profile::GetInstance();
    }

    static std::vector<int> ids(const std::vector<const CrestDefinition*>& crests)
    {
        std::vector<int> result;
        for (const CrestDefinition* crest : crests)
            result.push_back(crest->miId);
        return result;
    }
};

} // namespace

TEST_F(ProfileCrestsTest, UnlockedCrestsAndAllVillagesCompleted)
{
    Profile* profile = create();
    // Id 99 has no definition. It counts as unlocked, but it is left out of the definitions, which
    // come back in id order as 2 and 6.
    profile->UnlockedCrests = {6, 99, 2};
    EXPECT_EQ(ids(profile->GetUnlockedCrestDefinitions()), (std::vector<int>{2, 6}));
    EXPECT_TRUE(profile->IsCrestUnlocked(99));
    EXPECT_FALSE(profile->IsCrestUnlocked(1));
    // Adds the configured ids to the set without dropping the unknown 99.
    profile->UnlockAllCrests();
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{1, 2, 3, 4, 5, 6, 8, 99}));

    // With no village recorded the condition holds, as nothing falls short of status 3. Statuses 3
    // and 4 pass, and a single 2 makes it fail.
    profile->Villages.clear();
    EXPECT_TRUE(profile->AreAllVillagesAtLeastStatus3());
    profile->Villages = {{1, 3}, {2, 4}};
    EXPECT_TRUE(profile->AreAllVillagesAtLeastStatus3());
    profile->Villages[5] = 2;
    EXPECT_FALSE(profile->AreAllVillagesAtLeastStatus3());
}

TEST_F(ProfileCrestsTest, OffersAreUpToThreeLockedCrestsOfKindOneAfterEveryVillage)
{
    Profile* profile = create();
    profile->Villages = {{1, 3}, {2, 4}, {3, 1}};
    EXPECT_TRUE(profile->GetCrestOffers().empty());
    profile->Villages[3] = 3;
    // Crest 2 is owned, which leaves 1, 4, 6 and 8 as four candidates for three places.
    profile->UnlockedCrests = {2};

    std::srand(5);
    const std::vector<int> offered = ids(profile->GetCrestOffers());
    ASSERT_EQ(offered.size(), 3u);
    const std::set<int> distinct(offered.begin(), offered.end());
    EXPECT_EQ(distinct.size(), 3u);
    for (int id : offered)
        EXPECT_TRUE(id == 1 || id == 4 || id == 6 || id == 8) << id;
    std::srand(5);
    EXPECT_EQ(ids(profile->GetCrestOffers()), offered); // a seeded run repeats

    // The draw is shuffled: over a few seeds more than one crest comes first.
    std::set<int> firsts;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::srand(seed);
        firsts.insert(profile->GetCrestOffers().front()->miId);
    }
    EXPECT_GT(firsts.size(), 1u);

    // Only 6 and 8 are still locked, so the offer shrinks to two. Sets are compared because the
    // draw may return them in either order.
    profile->UnlockedCrests = {1, 2, 4};
    std::srand(5);
    const std::vector<int> fewer = ids(profile->GetCrestOffers());
    EXPECT_EQ(std::set<int>(fewer.begin(), fewer.end()), (std::set<int>{6, 8}));
}

TEST_F(ProfileCrestsTest, TheOldCoatIconNamesTheCurrentCrest)
{
    Profile* profile = create();
    profile->UnlockedCrests = {2, 4, 6};
    profile->CurrentCrest = Config::GetInstance()->GetCrestDefinition(2);
    // The icon has the image of crest 4 while crest 2 is current; the icon decides, so the repair
    // replaces 2 with 4.
    profile->CoatIconName = "c4.png";
    profile->ApplyFixFor1_5_0();
    ASSERT_NE(profile->CurrentCrest, nullptr);
    EXPECT_EQ(profile->CurrentCrest->miId, 4);
    EXPECT_TRUE(profile->HasAppliedFixVersion1_5_0);

    // Once done it never runs again.
    profile->CoatIconName = "c6.png";
    profile->ApplyFixFor1_5_0();
    EXPECT_EQ(profile->CurrentCrest->miId, 4);
}

TEST_F(ProfileCrestsTest, WithoutAMatchACrestIsDrawnAndTheNotificationSwitchFollows)
{
    Profile* profile = create();
    profile->UnlockedCrests = {1, 4, 6, 8};
    // No crest has this image, so the repair falls back to a random unlocked crest.
    profile->CoatIconName = "coat_kvlogo.png";
    Settings::GetInstance()->meNotificationCastleBonusDrop = 1;
    std::srand(11);
    // The repair takes one std::rand value modulo the four unlocked ids in ascending order.
    // Computing the index here avoids a fixed number that could differ between C libraries.
    const int expected = std::vector<int>{1, 4, 6, 8}[static_cast<std::size_t>(std::rand()) % 4];
    // Computing the expected crest used up the first value, so the generator is seeded again to
    // give the repair the same one.
    std::srand(11);
    profile->ApplyFixFor1_5_0();
    ASSERT_NE(profile->CurrentCrest, nullptr);
    EXPECT_EQ(profile->CurrentCrest->miId, expected);
    // The village switch is derived from the castle switch: 1 gives 1 here, and 2 gives 0 in the
    // next test.
    EXPECT_EQ(Settings::GetInstance()->meNotificationVillageBonusDrop, 1);
}

TEST_F(ProfileCrestsTest, AProfileWithoutCrestsKeepsNoneAndTheRepairIsDone)
{
    Profile* profile = create();
    // Without a definition for 99 there is no crest to draw, so the current crest stays null, yet
    // the flag goes up.
    profile->UnlockedCrests = {99};
    Settings::GetInstance()->meNotificationCastleBonusDrop = 2;
    profile->ApplyFixFor1_5_0();
    EXPECT_EQ(profile->CurrentCrest, nullptr);
    EXPECT_TRUE(profile->HasAppliedFixVersion1_5_0);
    EXPECT_EQ(Settings::GetInstance()->meNotificationVillageBonusDrop, 0);
}

TEST_F(ProfileCrestsTest, TheLevelRepairWaitsForTheLastVillageToBeCompleted)
{
    Profile* profile = create();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(7);
    profile->Level = 5;
    profile->ActiveVillageLevelIncrease = 4;
    profile->ExpCurrent = 12;
    profile->LastActiveVillageID = 7;
    // State 1 is short of completed, so the repair stays pending and changes neither the level
    // increase nor the experience.
    village->meVillageState = 1;
    profile->ApplyVersionFixes();
    EXPECT_FALSE(profile->HasAppliedFixVersion1_4_0);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 4);
    EXPECT_EQ(profile->ExpCurrent, 12u);

    // At the next load the village is completed: its level goes, experience starts the level.
    village->meVillageState = 3;
    // The level increase drops from 4 to 1, and the experience moves from 12 to 100, where level 5
    // starts.
    profile->ApplyVersionFixes();
    EXPECT_TRUE(profile->HasAppliedFixVersion1_4_0);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 1);
    EXPECT_EQ(profile->miCurrentLevelExperience, 100u);
    EXPECT_EQ(profile->ExpCurrent, 100u);

    // Another run of the repair would pull 120 back to 100; the raised flag prevents that.
    profile->ExpCurrent = 120;
    village->meVillageState = 4;
    profile->ApplyVersionFixes();
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 1);
    EXPECT_EQ(profile->ExpCurrent, 120u);

    // Without a definition of the last village nothing happens and the flag stays down.
    profile->HasAppliedFixVersion1_4_0 = false;
    profile->LastActiveVillageID = 40;
    profile->ApplyFixFor1_4_0();
    EXPECT_FALSE(profile->HasAppliedFixVersion1_4_0);
}

TEST_F(ProfileCrestsTest, TheOneTimeVillageFlagsAreReadFromTheSavedVillagesOnce)
{
    Profile* profile = create();
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    save->writeSave("VillageDefs/villageDefSave2.mrw",
                    "{\"VillageDefinition\": {\"BuildingsHistory\": [3, 66, 8]}}", -1, true);
    save->writeSave("VillageScenes/villageSceneSave7.mrw", "{\"VillageInfo\": {\"VillageLocked\": true}}", -1, true);
    profile->LastActiveVillageID = 7;
    // A value of -1 means not known yet and makes the repair read the saves; 0 and 1 are settled
    // answers.
    profile->IsPortalBuiltInAnyVillage = -1;
    profile->IsSettlementBuiltInSecondVillage = -1;
    profile->HasAppliedFixVersion1_3_0 = false;
    profile->ApplyVersionFixes();
    // The history 3, 66, 8 of village 2 yields a settlement but no portal. The lock comes from the
    // scene save of village 7, the last active one.
    EXPECT_EQ(profile->IsPortalBuiltInAnyVillage, 0);
    EXPECT_EQ(profile->IsSettlementBuiltInSecondVillage, 1);
    EXPECT_TRUE(profile->IsLastActiveVillageLocked);
    EXPECT_TRUE(profile->HasAppliedFixVersion1_3_0);

    // Known flags are kept: a later save that says otherwise changes nothing.
    save->writeSave("VillageDefs/villageDefSave2.mrw", "{\"VillageDefinition\": {\"BuildingsHistory\": [17]}}", -1, true);
    save->writeSave("VillageScenes/villageSceneSave7.mrw", "{\"VillageInfo\": {\"VillageLocked\": false}}", -1, true);
    profile->ApplyVersionFixes();
    EXPECT_EQ(profile->IsPortalBuiltInAnyVillage, 0);
    EXPECT_TRUE(profile->IsLastActiveVillageLocked);
    // Back at -1, the portal is looked up again although the 1_3_0 flag is up, and the history 17
    // now yields 1. The settlement keeps its 1 from the save that has since been overwritten.
    profile->IsPortalBuiltInAnyVillage = -1;
    profile->ApplyVersionFixes();
    EXPECT_EQ(profile->IsPortalBuiltInAnyVillage, 1);
    EXPECT_EQ(profile->IsSettlementBuiltInSecondVillage, 1);
}
