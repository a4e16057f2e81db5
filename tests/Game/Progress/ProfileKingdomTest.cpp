/*
 * Covers the kingdom's resources and buildings: how quantities change, what the next building
 * costs, and which actions finished buildings apply to a village. A derived fixture adds a
 * listener that records each resource change as a tuple, so tests can compare stored quantities
 * with what was announced. Its create helper loads a small resource table plus the test's own
 * tables, then makes the profile. Buildings placed in the history decide the next building, whose
 * costs drive the shortfall, affordability and payment checks.
 */
#include "KingdomTables.h"
#include "ProfileFixture.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Progress/ActionConductor.h"

#include <iterator>
#include <tuple>

using namespace kingdom;

namespace {

// Only 7, 8 and 32 are known resources; the tests use 9, 12 and 50 as ids the table lacks.
const char* const kResources = "id,category,name\r\n7,0,r7\r\n8,0,r8\r\n32,0,influence";

// Extends the profile fixture with a record of resource changes and with the destruction of the
// action conductor that one test creates.
class ProfileKingdomTest : public ProfileTest
{
protected:
    using Change = std::tuple<int, int, int>;
    // Each tuple is resource id, new count, old count, in the order announced.
    std::vector<Change> mChanges;

    void SetUp() override
    {
        // The base set-up comes first because it creates the hub this listener registers with.
        ProfileTest::SetUp();
        auto listener = std::make_unique<MRWEventListenerFunctional>([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (const auto* data = dynamic_cast<const ResourceCountChangedData*>(event.GetData()))
                mChanges.emplace_back(data->miResourceId, data->miNewCount, data->miOldCount);
            return false;
        });
        registerForEvent(listener.get(), kMRWEventResourceCountChanged);
        // Handing the listener to the base list lets the base tear-down release it before the hub
        // goes.
        mListeners.push_back(std::move(listener));
    }

    void TearDown() override
    {
        ActionConductor::Destroy();
        ProfileTest::TearDown();
    }

    Profile* create(const std::map<std::string, std::string>& tables = {})
    {
        std::map<std::string, std::string> all = tables;
        // emplace does nothing when the key exists, so a test may bring its own resource table.
        all.emplace("Config/resource_def.csv", kResources);
        loadConfig(all);
        Profile::Create();
        return Profile::GetInstance();
    }
};

} // namespace

// Resource 32 reads and writes Influence directly: 40 + 5 - 15 = 30, with no entry in the map and
// no change announced. The village count still follows the two changes, 5 - 15 = -10, while the
// plain AddInfluence is not counted.
TEST_F(ProfileKingdomTest, InfluenceStandsForResource32WithoutAnEntry)
{
    Profile* profile = create();
    profile->AddInfluence(40, false);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(32), 40);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(7), 0);
    profile->ChangeKingdomResourceQuantity(32, 5, true);
    profile->ChangeKingdomResourceQuantity(32, -15, true);
    EXPECT_EQ(profile->GetInfluence(), 30);
    EXPECT_EQ(profile->KingdomResources.count(32), 0u);
    EXPECT_TRUE(mChanges.empty());
    EXPECT_EQ(profile->ResourcesCountInCurrentVillage, -10);
}

TEST_F(ProfileKingdomTest, ChangesCreateEntriesTellTheirListenersAndCount)
{
    Profile* profile = create();
    profile->ChangeKingdomResourceQuantity(7, 4, true);
    profile->ChangeKingdomResourceQuantity(7, -3, true);
    // The false flag silences the announcement, but the change still counts for the village: 4 - 3
    // + 2 = 3.
    profile->ChangeKingdomResourceQuantity(7, 2, false);
    // A change of zero still creates the entry and is announced as 0 from 0.
    profile->ChangeKingdomResourceQuantity(8, 0, true);
    EXPECT_EQ(profile->KingdomResources, (std::map<int, int>{{7, 3}, {8, 0}}));
    EXPECT_EQ(mChanges, (std::vector<Change>{{7, 4, 0}, {7, 1, 4}, {8, 0, 0}}));
    EXPECT_EQ(profile->ResourcesCountInCurrentVillage, 3);

    // The plain addition tells nobody and counts nothing.
    profile->AddKingdomResourceQuantity(7, 5);
    // Resource 9 is not in the table; the plain addition makes an entry for it all the same.
    profile->AddKingdomResourceQuantity(9, 2);
    EXPECT_EQ(profile->KingdomResources, (std::map<int, int>{{7, 8}, {8, 0}, {9, 2}}));
    EXPECT_EQ(mChanges.size(), 3u);
    EXPECT_EQ(profile->ResourcesCountInCurrentVillage, 3);
}

// Two different checks stop the program: an existing entry falling below zero (2 - 3) and a
// missing entry that would start negative. EXPECT_DEATH runs its statement in a child process, so
// this profile still holds 2 afterwards.
TEST_F(ProfileKingdomTest, NegativeQuantitiesStopTheProgram)
{
    Profile* profile = create();
    profile->ChangeKingdomResourceQuantity(7, 2, false);
    EXPECT_DEATH(profile->ChangeKingdomResourceQuantity(7, -3, false), "iter->second >= 0");
    EXPECT_DEATH(profile->ChangeKingdomResourceQuantity(8, -1, false), "change >= 0");
}

TEST_F(ProfileKingdomTest, TheNextBuildingsShortfallAndWhetherItCanBePaid)
{
    // 1 leads to 2, which needs 3 of resource 7 and 2 of 8; 3 also needs resource 50, unknown.
    Profile* profile = create({{"Config/castle.csv",
                                castles({castleRow(1, 1, {{10, "2;3"}}), castleRow(2, 1, {{17, "1"}, {20, "7;3;8;2"}}),
                                         castleRow(3, 1, {{17, "1"}, {20, "50;1"}})})}});
    // Before a building is placed there is nothing to be short of, yet nothing can be afforded
    // either.
    EXPECT_EQ(profile->GetResourceShortfall(7), 0);
    EXPECT_FALSE(profile->CanAffordNextKingdomBuilding());
    profile->AddKingdomBuilding(1);
    ASSERT_NE(profile->mpNextKingdomBuilding, nullptr);
    EXPECT_EQ(profile->mpNextKingdomBuilding->GetId(), 2);

    profile->AddKingdomResourceQuantity(7, 1);
    // 3 needed and 1 held leaves 2 missing; a resource the building does not ask for, such as 12,
    // has no shortfall.
    EXPECT_EQ(profile->GetResourceShortfall(7), 2);
    EXPECT_EQ(profile->GetResourceShortfall(8), 2);
    EXPECT_EQ(profile->GetResourceShortfall(12), 0);
    EXPECT_FALSE(profile->CanAffordNextKingdomBuilding());
    profile->AddKingdomResourceQuantity(7, 9);
    EXPECT_EQ(profile->GetResourceShortfall(7), 0); // never negative
    // Plenty of 7 does not help while 8 is still missing.
    EXPECT_FALSE(profile->CanAffordNextKingdomBuilding());
    profile->AddKingdomResourceQuantity(8, 2);
    EXPECT_TRUE(profile->CanAffordNextKingdomBuilding());

    profile->PayKingdomBuilding(profile->mpNextKingdomBuilding);
    // Payment takes 3 of the 10 and both of the 2; an entry that reaches 0 stays in the map.
    EXPECT_EQ(profile->KingdomResources, (std::map<int, int>{{7, 7}, {8, 0}}));
    EXPECT_EQ(mChanges, (std::vector<Change>{{7, 7, 10}, {8, 0, 2}}));
    profile->AddKingdomBuilding(2);
    // 3 names a resource the configuration lacks.
    EXPECT_EQ(profile->mpNextKingdomBuilding->GetId(), 3);
    // A cost in an unknown resource can never be met, and paying it announces no change.
    EXPECT_FALSE(profile->CanAffordNextKingdomBuilding());
    profile->PayKingdomBuilding(profile->mpNextKingdomBuilding);
    EXPECT_EQ(mChanges.size(), 2u);
}

// Ids are inserted in sorted position and repeats are kept, so placing 2 twice leaves two entries.
TEST_F(ProfileKingdomTest, TheHistoryStaysSortedWhateverThePlacingOrder)
{
    Profile* profile = create();
    for (int id : {5, 2, 9, 2, 1})
        profile->AddKingdomBuilding(id);
    EXPECT_EQ(profile->KingdomBuildingsHistory, (std::vector<int>{1, 2, 2, 5, 9}));
}

TEST_F(ProfileKingdomTest, AVillageGetsOnlyTheActionsListedForIt)
{
    // Village-side switches, one flag each: 32 painting, 33 swapping, 66 and 29 two features.
    Profile* profile = create(
        {{"Config/village.csv", villages({villageRow(3), villageRow(4)})},
         {"Config/castle.csv", castles({castleRow(1, 1, {{22, "3;32;1;0;4;33;1;0;3;66;1;0"}}),
                                        castleRow(2, 1, {{22, "4;29;0;0"}}), castleRow(5, 1, {{22, "3;29;1;0"}})})}});
    ActionConductor::Create();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(3);
    VillageDefinition* other = Config::GetInstance()->GetVillageDefinition(4);
    auto flags = [](const VillageDefinition* of) {
        return std::vector<bool>(std::begin(of->mbFeatureFlags), std::end(of->mbFeatureFlags));
    };
    // Building 8 has no row in the castle table, and the pass must get over it.
    profile->KingdomBuildingsHistory = {1, 2, 5, 8};
    profile->ApplyKingdomBuildingsToVillage(3);
    EXPECT_EQ(flags(village), std::vector<bool>(4, false)); // the village's state is not loaded yet
    village->mbSaved = true;
    other->mbSaved = true;
    profile->ApplyKingdomBuildingsToVillage(3);
    // Village 12 does not exist either; neither case may show a message box.
    profile->ApplyKingdomBuildingsToVillage(12);
    // Village 3 gets 32, 66 and 29; 33 was listed for village 4 alone. Village 4 is loaded as well
    // and stays unchanged, so applying is limited to the village asked for.
    EXPECT_EQ(flags(village), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(flags(other), std::vector<bool>(4, false));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}
