/*
 * Exercises the state a VillageDefinition keeps during play: resource amounts, entity counts and
 * costs, unlocking, the buy lists, buildable and researchable counts, playlist, bonus drops and
 * active puzzles. A test builds small CSV tables as strings, loads them through the fixture, acts
 * on the village and compares getters with expected values. Free workers, influence, owned
 * workers, tools, gold and level sit in the Profile singleton, so tests set them there and see the
 * village follow. Side effects are read from two other places: the events a listener copies into
 * `posted`, and the message boxes the platform layer records.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Joins the rows with CRLF and puts no line break after the last one. With no rows the result is
// the header alone, which is how loadVillage({}) gets a table without any limits.
std::string csv(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

// Copies of an event's name and numbers, so a test can inspect them after the callback has
// returned without holding on to the event or its data.
struct Posted
{
    std::string name;
    // In the order resource id, new count, old count: {7, 8, 5} means resource 7 went from 5 to 8.
    // An event without such data is stored as {0, 0, 0}.
    std::array<int, 3> values;
};

// Entities: buildings 101-104, workers 201-202, tools 301, an unknown type 401, decorations
// 501-505 and the excluded worker 2012. Resources 7, 8, 31, 32 and 99.
class VillageTest : public PuzzleTableTest
{
protected:
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        Profile::Create();
        profile = Profile::GetInstance();
    }

    void TearDown() override
    {
        // The veto is static and may hold a lambda set by a test. Left in place, it would decide
        // entity requirements in the tests that follow.
        VillageDefinition::sVillageSceneVeto = nullptr;
        // The listener captures `this` and writes into `posted`, so it has to leave the event
        // manager before the fixture object goes away.
        unregisterFromAllEvents(&listener);
        PuzzleTableTest::TearDown();
    }

    // A limits row gives an entity's availability in its fourth column: "101,x,y,2" allows two of
    // building 101. An entity without a row has availability 0 and cannot be unlocked. Leaves
    // `config` pointing at the loaded tables and returns village 1.
    VillageDefinition* loadVillage(const std::vector<std::string>& limits)
    {
        // The third column is the type (1 building, 2 worker, 3 tool), the sixth the unlock level
        // and the seventh the priority: 102 is a building with level 3 and priority 1.
        std::vector<std::string> entityRows = {"101,0,1,a,g,0,5", "102,0,1,b,g,3,1", "103,0,1,c,g,0,5",
                                               "104,0,1,d,g,0,2", "201,0,2,w,g,0,2", "202,0,2,w2,g,0,1",
                                               "301,0,3,t,g,0,1", "401,0,4,odd,g,0,1", "2012,0,2,portal,g,0,0"};
        // Decorations carry type 1 like the buildings, so type alone does not tell the two apart.
        for (int i = 1; i <= 5; ++i)
            entityRows.push_back(std::to_string(500 + i) + ",0,1,deco,g,0,0");
        config = load({}, {{"Config/entities.csv", csv("id,mode,type", entityRows)},
                           {"Config/resource_def.csv", csv("id,category,name", {"7,0,r7", "8,0,r8", "31,0,fw",
                                                                                 "32,0,inf", "99,0,r99"})},
                           {"Config/village.csv", csv("id", {"1,1,v1", "2,1,v2"})},
                           {"Config/villages_def.csv", csv("id,a,b", limits)},
                           {"Config/collections.csv", "h\r\n4242,1,1,1,coll_name,a;b;c,1;2;3,4,0,10,1,1;3"}});
        // Registered after the load, so whatever the load posts stays out of `posted` and a test
        // starts with an empty list.
        registerForEvent(&listener, kMRWEventResourceCountChanged);
        registerForEvent(&listener, kMRWEventNewEntityUnlocked);
        return config->GetVillageDefinition(1);
    }

    // Reads through `config`, which is null until loadVillage has run.
    EntityDefinition* entity(int id) { return config->GetEntityDefinition(id); }

    Config* config = nullptr;
    Profile* profile = nullptr;
    std::vector<Posted> posted;
    // The cast gives null for an event that carries other data or none. Such an event is still
    // recorded by name, with zeros, instead of being dropped, which is how the unlock events are
    // checked.
    MRWEventListenerFunctional listener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* data = dynamic_cast<const ResourceCountChangedData*>(event.GetData());
        posted.push_back({event.GetName(), data ? std::array<int, 3>{{data->miResourceId, data->miNewCount, data->miOldCount}}
                                                : std::array<int, 3>{{0, 0, 0}}});
        return false;
    }};
};

} // namespace

// Ids 31 and 32 are answered from the profile's FreeWorkers and Influence, while ids such as 7 and
// 8 live in the village's own map. Changes to either kind post the same event.
TEST_F(VillageTest, ResourcesOfTheVillageAndOfTheProfile)
{
    VillageDefinition* village = loadVillage({});
    profile->FreeWorkers = 4;
    profile->Influence = 20;
    EXPECT_EQ(village->GetResourceQuantity(31), 4);
    EXPECT_EQ(village->GetResourceQuantity(32), 20);
    // The map's zero entries for 31 and 32 are never read.
    EXPECT_EQ(village->GetResources().at(31), 0);
    EXPECT_EQ(village->GetResources().at(32), 0);
    // Both 99 and 7 have rows in the resource table, yet before any change 99 already answers with
    // an entry and 7 does not.
    EXPECT_NE(village->HasResourceEntry(99), nullptr);
    EXPECT_EQ(village->HasResourceEntry(7), nullptr);

    // Emptied first, so the refresh line found below must come from this one change of influence.
    LifecycleLog::Clear();
    // Influence goes from 20 to 30, and the profile's maximum is expected to stand at 30 with it.
    village->ChangeResourceQuantity(32, 10, true);
    EXPECT_EQ(profile->GetInfluence(), 30);
    EXPECT_EQ(profile->GetMaxInfluence(), 30);
    EXPECT_NE(std::find(LifecycleLog::Lines().begin(), LifecycleLog::Lines().end(), "TopBar::Refresh 64 0"),
              LifecycleLog::Lines().end());
    village->ChangeResourceQuantity(7, 5, true);
    village->ChangeResourceQuantity(7, 3, true);
    village->ChangeResourceQuantity(31, -1, true);
    // Four changes give four events in call order, the profile's ids included: {31, 3, 4} is one
    // worker taken from four.
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].values, (std::array<int, 3>{{32, 30, 20}}));
    EXPECT_EQ(posted[1].values, (std::array<int, 3>{{7, 5, 0}}));
    EXPECT_EQ(posted[2].values, (std::array<int, 3>{{7, 8, 5}}));
    EXPECT_EQ(posted[3].values, (std::array<int, 3>{{31, 3, 4}}));
    for (const Posted& event : posted)
        EXPECT_EQ(event.name, "MRWEventType::kMRWEventResourceCountChanged");
    EXPECT_EQ(village->GetResourceQuantity(7), 8);
    // The total counts 5 + 3 of resource 7. The 10 influence and the worker taken leave it alone.
    EXPECT_EQ(profile->GetResourceTotal(), 8);

    posted.clear();
    // 1234 has no resource row, so it gets no entry and posts nothing: the three calls here leave
    // two events.
    village->SetResourceQuantity(1234, 5, true, true);
    EXPECT_EQ(village->GetResources().count(1234), 0u);
    village->SetResourceQuantity(7, 2, true, true);
    village->SetResourceQuantity(8, 4, true, false);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].values, (std::array<int, 3>{{7, 2, 8}}));
    EXPECT_EQ(posted[1].values, (std::array<int, 3>{{8, 4, 0}}));
    // Setting 7 from 8 to 2 lowers the total from 8 to 2. The 4 of resource 8 are not added,
    // because its last argument is false, although its event is still posted.
    EXPECT_EQ(profile->GetResourceTotal(), 2);
    EXPECT_TRUE(village->HasResources({{7, 2}, {8, 4}}));
    EXPECT_FALSE(village->HasResources({{7, 3}}));

    // A reset removes the entries for 7 and 8 rather than setting them to 0; just the two ids
    // answered by the profile remain in the map.
    village->ResetResources();
    EXPECT_EQ(village->GetResources(), (std::map<int, int>{{31, 0}, {32, 0}}));
}

TEST_F(VillageTest, ResetResourcesSeedsThePiecesOfItsSets)
{
    // Village 1 uses farm set 1, which holds pieces 11 and 12. Column 13 gives a piece's resource:
    // 7 is defined and gets a zero entry, 55 is not and gets none, while both pieces become
    // collectibles with count 0. Village 2 names set 9, which has no rows.
    config = load({puzzleRow(11, 110, {{13, "7"}}), puzzleRow(12, 120, {{13, "55"}})},
                  {{"Config/resource_def.csv", csv("id,category,name", {"7,0,r7"})},
                   {"Config/farm.csv", "set,piece\r\n1,11,x,1,1,1,1\r\n1,12,x,1,1,1,1"},
                   {"Config/village.csv", csv("id", {"1,1,v1,x,V.xml,1", "2,1,v2,x,V.xml,9,9,9"})}});
    VillageDefinition* village = config->GetVillageDefinition(1);
    EXPECT_EQ(village->GetResources(), (std::map<int, int>{{7, 0}, {31, 0}, {32, 0}}));
    EXPECT_EQ(village->GetCollectibles(), (std::map<int, int>{{11, 0}, {12, 0}}));
    // Missing piece sets leave the tables empty, quietly.
    const GameRuleset* missing = config->GetVillageDefinition(2)->GetGameRuleset();
    EXPECT_TRUE(missing->mFarmPuzzleInfos.empty() && missing->mMinePuzzleInfos.empty() && missing->mSeaPuzzleInfos.empty());
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// A death test runs its statement in a child process, so a stopped change does not reach this
// process and resource 7 still holds 2 for the later check.
TEST_F(VillageTest, NegativeResultsStop)
{
    VillageDefinition* village = loadVillage({});
    village->ChangeResourceQuantity(7, 2, false);
    // 8 has no entry, so its first change must not be negative. 7 has one, and there the result
    // counts: 2 - 3 = -1 stops with a different message.
    EXPECT_DEATH(village->ChangeResourceQuantity(8, -1, false), "ChangeResourceQuantity.*by >= 0");
    EXPECT_DEATH(village->ChangeResourceQuantity(7, -3, false), "ChangeResourceQuantity.*iter->second >= 0");
    EXPECT_DEATH(village->ChangeResourceQuantity(31, -1, false), "FreeWorkers >= 0");
}

TEST_F(VillageTest, EntityCountsAndCosts)
{
    VillageDefinition* village = loadVillage({"101,x,y,2", "201,x,y,5", "301,x,y,5"});
    // Counts stay between 0 and the availability: 3 asked with a limit of 2 gives 2, and taking 5
    // away from 2 gives 0.
    village->AddEntityCount(101, 3);
    EXPECT_EQ(village->GetEntityCount(101), 2);
    village->AddEntityCount(101, -5);
    EXPECT_EQ(village->GetEntityCount(101), 0);
    // Worker and tool counts are not kept by the village, so these two calls change nothing even
    // though the limits allow 5 of each.
    village->AddEntityCount(201, 1);
    village->AddEntityCount(301, 1);
    EXPECT_EQ(village->GetEntityCount(201), 0);
    EXPECT_EQ(village->GetEntityCount(301), 0);
    EXPECT_EQ(village->GetEntityCount(9999), 0);

    EntityDefinition* worker = entity(201);
    worker->mmCost = {{7, 4}, {31, 1}};
    // The worker's count is read from the profile, and it raises the price: with 2 owned, the next
    // one costs 4 * 3 = 12 of resource 7. The free worker it takes stays at 1. A resource outside
    // the cost, or a null entity, gives -1.
    profile->AddWorkers(201, 2);
    EXPECT_EQ(village->GetEntityCount(201), 2);
    EXPECT_EQ(village->GetEntityCost(7, worker), 12);
    EXPECT_EQ(village->GetEntityCost(31, worker), 1);
    EXPECT_EQ(village->GetEntityCost(8, worker), -1);
    EXPECT_EQ(village->GetEntityCost(7, nullptr), -1);

    EXPECT_FALSE(village->CanAffordEntity(worker)); // 7 has no entry yet
    village->ChangeResourceQuantity(7, 12, false);
    EXPECT_FALSE(village->CanAffordEntity(worker)); // no free worker
    profile->FreeWorkers = 1;
    EXPECT_TRUE(village->CanAffordEntity(worker));
    EXPECT_FALSE(village->CanAffordEntity(entity(104))); // no cost at all
    // Takes the raised price, 12 of resource 7, and the one free worker, so both end at 0.
    village->PayEntityCost(worker);
    EXPECT_EQ(village->GetResourceQuantity(7), 0);
    EXPECT_EQ(profile->GetFreeWorkers(), 0);

    // The override's unlock level wins; the level increase is added, never below 0.
    EntityDefinition* building = entity(102);
    EXPECT_EQ(village->GetEntityUnlockLevel(building), 3);
    village->mmEntityOverrides[102] = std::make_unique<EntityOverride>(*building);
    village->mmEntityOverrides[102]->miUnlockLevel = 6;
    // The increase applies to the level requirement and not to the unlock level: 6 - 10 = -4 is
    // raised to 0, while GetEntityUnlockLevel still says 6.
    profile->ActiveVillageLevelIncrease = -10;
    EXPECT_EQ(village->GetEntityUnlockLevel(building), 6);
    EXPECT_EQ(village->GetEntityLevelRequirement(building), 0);
    EXPECT_EQ(village->GetEntityLevelRequirement(nullptr), -1);
}

TEST_F(VillageTest, UnlockingEntities)
{
    VillageDefinition* village = loadVillage({"101,x,y,1", "102,x,y,1", "201,x,y,1", "301,x,y,1", "501,x,y,1"});
    EXPECT_FALSE(village->UnlockEntity(entity(103))); // availability 0
    EXPECT_FALSE(village->UnlockEntity(nullptr));
    EXPECT_TRUE(village->UnlockEntity(entity(301)));
    EXPECT_EQ(profile->GetToolCount(301), 1);
    // A repeated unlock still returns true and is listed a second time, as the two 301 entries
    // below show, but the profile gets no second tool.
    EXPECT_TRUE(village->UnlockEntity(entity(301)));
    EXPECT_EQ(profile->GetToolCount(301), 1); // the tool was not new

    EntityDefinition* source = entity(101);
    // One id of each kind: 9999 has no definition and is skipped, 501 is a decoration and is
    // answered with a message box, 103 has availability 0. That leaves worker 201 and building 102
    // to be unlocked, in list order.
    source->mvUnlockedEntities = {9999, 501, 201, 102, 103};
    entity(501)->mfInfluenceValue = 10.0f;
    village->UnlockDependentEntities(source, false);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "You are trying to unlock decoration via building 101");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Oops!");
    // Not marked: nothing is flagged and nothing posted.
    EXPECT_TRUE(posted.empty());
    // Unlocking a worker makes the profile know it with a count of 0; it offers the worker but
    // hands none out.
    EXPECT_TRUE(profile->HasWorker(201));
    EXPECT_EQ(profile->GetWorkerCount(201), 0);
    EXPECT_EQ(village->GetUnlockedEntities(), (std::vector<int>{301, 301, 201, 102}));
    EXPECT_EQ(village->GetWorkersOffered(), (std::vector<EntityDefinition*>{entity(201)}));
    EXPECT_EQ(village->GetBuildingsOffered(), (std::vector<EntityDefinition*>{entity(102)}));

    // Marked: only a newly unlocked one sets the flag and posts.
    source->mvUnlockedEntities = {102, 104};
    // 104 has no limits row, so its availability of 0 has to be raised before it can be unlocked.
    village->SetEntityAvailabilityCount(104, 1);
    village->UnlockDependentEntities(source, true);
    EXPECT_TRUE(entity(104)->mbUnlocked);
    EXPECT_FALSE(entity(102)->mbUnlocked);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "MRWEventType::kMRWEventNewEntityUnlocked");
    // The flagged building 104 counts as new for type 1. Worker 201 was unlocked without marking,
    // so type 2 has nothing new.
    EXPECT_TRUE(village->HasNewEntityOfType(1));
    EXPECT_FALSE(village->HasNewEntityOfType(2));
}

TEST_F(VillageTest, DecorationsFollowTheMaximumInfluence)
{
    VillageDefinition* village = loadVillage({"501,x,y,1", "502,x,y,1", "503,x,y,1", "504,x,y,1", "505,x,y,1"});
    // With a maximum of 25, the values 10, 20 and 20 are covered and unlock. The next one above
    // it, 30, unlocks as well, so the player has one decoration ahead; 40 stays locked.
    const float values[] = {30, 10, 40, 20, 20};
    for (int i = 0; i < 5; ++i)
        entity(501 + i)->mfInfluenceValue = values[i];
    profile->MaxInfluence = 25;
    village->UnlockDecorationsByInfluence(true);
    EXPECT_TRUE(village->GetUnlockedEntities().empty()); // influence not unlocked yet
    profile->InfluenceUnlocked = true;
    village->UnlockDecorationsByInfluence(true);
    std::vector<int> unlocked = village->GetUnlockedEntities();
    // Sorted because the check is about which decorations unlock, not about their order.
    std::sort(unlocked.begin(), unlocked.end());
    EXPECT_EQ(unlocked, (std::vector<int>{501, 502, 504, 505}));
    EXPECT_FALSE(entity(503)->mbUnlocked);
    EXPECT_FALSE(posted.empty());
}

// The offered lists hold unlocked entities with copies left to get, in ascending priority, where
// an override replaces the entity's own priority.
TEST_F(VillageTest, BuyListsAreSortedAndFiltered)
{
    VillageDefinition* village = loadVillage(
        {"101,x,y,1", "102,x,y,1", "103,x,y,1", "104,x,y,1", "201,x,y,1", "202,x,y,1", "2012,x,y,1", "301,x,y,1"});
    for (int id : {101, 102, 103, 104})
        village->UnlockEntity(entity(id));
    // One built of one available takes 104 out of the list. With priority 2 it would otherwise
    // stand between 102 and 103.
    village->AddEntityCount(104, 1); // built out
    village->mmEntityOverrides[101] = std::make_unique<EntityOverride>(*entity(101));
    village->mmEntityOverrides[101]->miPriority = 0;
    // A count of 0 is enough for a worker to be offered. 2012 has priority 0 and would come first,
    // but it is missing from the list expected below.
    profile->AddWorkers(201, 0);
    profile->AddWorkers(202, 0);
    profile->AddWorkers(2012, 0);
    village->PreprocessEntities();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()); // type 4 has no availability here

    // Priorities: 101 override 0, 102 1, 103 5 (ties keep their order).
    EXPECT_EQ(village->GetBuildingsOffered(), (std::vector<EntityDefinition*>{entity(101), entity(102), entity(103)}));
    EXPECT_EQ(village->GetWorkersOffered(), (std::vector<EntityDefinition*>{entity(202), entity(201)}));

    // Availability is what brings 401 into the pass; its type 4 then fits no list and ends in the
    // message box.
    village->SetEntityAvailabilityCount(401, 1);
    village->PreprocessEntities();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "VillageDefinition::PreprocessEntities - unknown entity type");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Oops!");
}

// The cases build on each other: an arrange step changes the state left by the one before, so
// their order matters and none can be run alone.
TEST_F(VillageTest, RequirementsAndBuildableCounts)
{
    VillageDefinition* village = loadVillage({"101,x,y,2", "102,x,y,2", "103,x,y,2", "104,x,y,2"});
    EntityDefinition* upgrade = entity(102);
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool met;
    };
    // 9999 and 777 have no definition and tool 301 is not a building, so none of them blocks the
    // upgrade. A build-on rule needs more of the base than of the upgrade: one 103 carries the
    // first 102, and with one of each there is no room for another.
    const Case cases[] = {
        {"nothing required", [] {}, true},
        {"required building missing", [&] { upgrade->mvRequiredEntities = {101, 9999, 301}; }, false},
        {"required building built", [&] { village->AddEntityCount(101, 1); }, true},
        {"collection incomplete", [&] { upgrade->mvRequiredCollections = {777, 4242}; }, false},
        {"collection complete", [&] { profile->FoundCollectionItems[4242] = {true, true, true, true, true}; }, true}, // 777 does not exist
        {"built on 103 without one", [&] { upgrade->mvBuildOn = {9999, 103, 101}; }, false},
        {"one 103 for none yet", [&] { village->AddEntityCount(103, 1); }, true},
        {"as many as 103", [&] { village->AddEntityCount(102, 1); }, false},
        {"scene vetoes", [&] {
             // Two of 103 against one of 102 lifts the limit of the case before, and then the veto
             // is set for id 102.
             village->AddEntityCount(103, 1);
             VillageDefinition::sVillageSceneVeto = [](const EntityDefinition* e) { return e->miId == 102; };
         }, false},
    };
    for (const Case& c : cases)
    {
        c.arrange();
        EXPECT_EQ(village->AreEntityRequirementsMet(upgrade), c.met) << c.name;
    }
    VillageDefinition::sVillageSceneVeto = nullptr;

    // Buildable: 101 affordable, 102 level-locked, 103 priced in coins, 104 neither.
    entity(101)->mmCost = {{7, 1}};
    entity(102)->mmCost = {{7, 1}};
    entity(102)->mvBuildOn.clear();
    entity(102)->mvRequiredEntities.clear();
    // A price of 5 in currency 1 is met by the 5 Gold set below.
    entity(103)->miPrice = 5;
    entity(103)->miPriceCurrency = 1;
    entity(104)->miPrice = 0;
    for (int id : {101, 102, 103, 104})
        village->UnlockEntity(entity(id));
    // Counts clamp at 0, so -5 clears them whatever they were. 103 stood at 2 of 2 and would
    // otherwise count as built out.
    village->AddEntityCount(103, -5);
    village->AddEntityCount(101, -5);
    village->AddEntityCount(102, -5);
    village->PreprocessEntities();
    village->ChangeResourceQuantity(7, 1, false);
    profile->Gold = 5;
    std::set<int> ids;
    // With the last argument true the level counts, and 102, which needs level 3, falls out. With
    // false it is counted too, giving 3. Building 104 has neither cost nor price and is in neither
    // result.
    EXPECT_EQ(village->CountBuildableEntities(1, &ids, true), 2);
    EXPECT_EQ(ids, (std::set<int>{101, 103}));
    EXPECT_EQ(village->CountBuildableEntities(1, &ids, false), 3);
    // A type without offers gives 0 and also empties the set, so ids from the call before do not
    // linger.
    EXPECT_EQ(village->CountBuildableEntities(4, &ids, false), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(village->CountAllBuildableEntities(), 2);
    EXPECT_TRUE(village->HasLevelLockedBuilding());
    // Level 3 equals what 102 asks for, which is enough to lift the lock.
    profile->Level = 3;
    EXPECT_FALSE(village->HasLevelLockedBuilding());
}

// Ids 17 and 170 both need level 9 and are affordable, as the count of 2 without the level check
// shows, yet HasLevelLockedBuilding does not report them.
TEST_F(VillageTest, LevelLockIgnoresTheTwoStarterBuildings)
{
    config = load({}, {{"Config/entities.csv", csv("id,mode,type", {"17,0,1,a,g,9,0", "170,0,1,b,g,9,0"})},
                       {"Config/resource_def.csv", csv("id,category,name", {"7,0,r7"})},
                       {"Config/village.csv", csv("id", {"1,1,v1"})},
                       {"Config/villages_def.csv", csv("id,a,b", {"17,x,y,1", "170,x,y,1"})}});
    VillageDefinition* village = config->GetVillageDefinition(1);
    for (int id : {17, 170})
    {
        village->UnlockEntity(config->GetEntityDefinition(id));
        config->GetEntityDefinition(id)->mmCost = {{7, 1}};
    }
    village->ChangeResourceQuantity(7, 1, false);
    village->PreprocessEntities();
    EXPECT_EQ(village->CountBuildableEntities(1, nullptr, false), 2);
    EXPECT_FALSE(village->HasLevelLockedBuilding());
}

TEST_F(VillageTest, ResearchablePuzzles)
{
    config = load({puzzleRow(11, 110, {{29, "2"}}), puzzleRow(12, 120, {{29, "2"}}), puzzleRow(13, 130),
                   puzzleRow(14, 140, {{29, "2"}})},
                  {{"Config/resource_def.csv", csv("id,category,name", {"7,0,r7"})},
                   {"Config/village.csv", csv("id", {"1,1,v1"})}});
    VillageDefinition* village = config->GetVillageDefinition(1);
    config->GetPuzzleDefinition(12)->mmPrices = {{7, 3}};
    // 11 is listed twice but counted once. 12 costs 3 of resource 7 and there is none yet, 13 has
    // no value in column 29, 14 is already researched 2 of 2 times and 99 has no definition, so 11
    // alone remains until the resource arrives.
    profile->mvPuzzleCollection = {11, 11, 12, 13, 14, 99};
    profile->ResearchedPuzzles[14] = 2;
    std::set<int> ids;
    EXPECT_EQ(village->CountResearchablePuzzles(&ids), 1);
    EXPECT_EQ(ids, (std::set<int>{11}));
    village->ChangeResourceQuantity(7, 3, false);
    EXPECT_EQ(village->CountResearchablePuzzles(nullptr), 2);
}

TEST_F(VillageTest, APlaylistRepeatCountIsBoundedByWhatAPlaylistCanUse)
{
    // A count that would fill gigabytes is cut, with a line naming the row.
    config = load({puzzleRow(11, 110)},
                  {{"Config/village.csv", csv("id", {"1,1,v1,x,V.xml,1,1,1,1,1,1,1,1,1,1,-1,-1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                                     "1,1,1,1,6;6,-1,-1,3;2000000000;4;1"})}});
    // The last column holds pairs of track and repeat count. Track 3 is cut at 1000 entries, and
    // the 4 that follows it in the row is not in the expected list.
    EXPECT_EQ(config->GetVillageDefinition(1)->GetPlaylist(), std::vector<int>(1000, 3));
}

TEST_F(VillageTest, MusicBonusDropsAndActivePuzzles)
{
    config = load({puzzleRow(11, 110), puzzleRow(12, 110)},
                  {{"Config/village.csv", csv("id", {"1,1,v1,x,V.xml,1,1,1,1,1,1,1,1,1,1,-1,-1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                                     "1,1,1,1,6;6,-1,-1,4;1;5;2"})}});
    VillageDefinition* village = config->GetVillageDefinition(1);
    // The pairs "4;1;5;2" become one entry of track 4 and two of track 5. Indexes just outside 0
    // to 2 give track 0.
    EXPECT_EQ(village->GetPlaylist(), (std::vector<int>{4, 5, 5}));
    EXPECT_EQ(village->GetMusicTrack(-1), 0);
    EXPECT_EQ(village->GetMusicTrack(3), 0);
    EXPECT_EQ(village->GetMusicTrack(2), 5);

    auto* drop = new BonusDropInfo(1, 2, engine::Vec2(3.0f, 4.0f), 0, false);
    village->AddBonusDrop(drop);
    // Adding the same pointer again leaves one entry. The test does not delete the drop after
    // handing it over.
    village->AddBonusDrop(drop);
    EXPECT_EQ(village->GetBonusDrops().size(), 1u);

    PuzzleGroup* group = config->GetPuzzleGroup(110);
    ASSERT_NE(group, nullptr);
    group->SetActivePuzzle(12);
    // Takes a snapshot of the active piece of the groups, here 12 of group 110. Reactivating
    // writes the snapshot back, so the group returns to 12 after it was moved to 11.
    village->CollectPuzzleGroups();
    EXPECT_EQ(village->GetActivePuzzles(), (std::vector<int>{12}));
    group->SetActivePuzzle(11);
    village->ReactivateActivePuzzles();
    EXPECT_EQ(group->GetActivePuzzleId(), 12);
}
