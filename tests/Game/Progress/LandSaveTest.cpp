/*
 * Checks how a land's progress is stored, read back and repaired, and which castle entities its
 * rules allow to be placed or bought. Each test loads a few CSV tables into Config, takes the
 * LandSave of land 1 and changes it directly or feeds it a hand-written entry. Round trips go
 * through CloudSaveManager and a second LandSave, so values left in memory cannot hide a failed
 * read. The repair tests add a land map file and a profile, because rebuilding the castle needs
 * the map's spot types.
 */
#include "KingdomTables.h"
#include "ProfileFixture.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/LandSave.h"

#include <memory>

using namespace kingdom;

namespace {

const char* const kLand = "id,name\r\n1,land_01\r\n";
// Colour kinds 2 and 3 are the castle's roof and walls defaults.
const char* const kCastleColours = "h\r\n1,1,2,3,1,0,2,0\r\n2,4,5,6,1,0,3,0\r\n";

class LandSaveTest : public ProfileTest
{
protected:
    // emplace does not replace an existing key, so a table passed by the test wins over the
    // default. The default slots give the land spots 5 and 6, which is why those two ids appear in
    // the expected spot states.
    Config* loadLand(std::map<std::string, std::string> tables = {})
    {
        tables.emplace("Config/land.csv", kLand);
        tables.emplace("Config/land_slots.csv", csv("header", {spotRow(5, 1), spotRow(6, 2)}));
        return loadConfig(tables);
    }

    // Looked up through Config on each call, so a test that loads new tables gets the save
    // belonging to them. Do not keep the pointer across Config::Destroy.
    LandSave* save() const { return Config::GetInstance()->GetLandDefinition(1)->GetLandSave(); }

    // A second save of the same land, so reading does not start from what was written.
    std::unique_ptr<LandSave> reread() const
    {
        auto copy = std::make_unique<LandSave>(Config::GetInstance()->GetLandDefinition(1));
        EXPECT_EQ(copy->Deserialize(), SaveLoadOperationStatus::Success);
        return copy;
    }

    // Bypasses Serialize, so tests can feed Deserialize text that Serialize would not produce.
    static void writeLandEntry(const std::string& text)
    {
        CloudSaveManager::GetInstance()->writeSave("Land/land_01.mrw", text.c_str(), -1);
    }

    static std::string storedEntry()
    {
        std::string text = CloudSaveManager::GetInstance()->readSave("Land/land_01.mrw");
        // A trailing null character would break both the comparison with BuildSaveText and the
        // text handed to jq.
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }
};

} // namespace

TEST_F(LandSaveTest, EveryMemberSurvivesARoundTripInTheEntrysKeyOrder)
{
    loadLand();
    LandSave* land = save();
    // Spot 3 is filled before spot 1 on purpose: the entry must list spots by id, not by the order
    // of placing. Each placement also raises the decoration's count by one.
    land->AddDecorToSpot(3, 1);
    land->AddDecorToSpot(3, 7);
    land->AddDecorToSpot(1, 2);
    // A count of zero is still an entry, written below as [9,0].
    land->SetDecorCount(9, 0);
    land->SetSpotState(5, 2);
    land->SetSpotState(6, 0);
    land->SetShownContentGating(4, true);
    land->SetShownContentGating(8, false);
    auto drop = std::make_unique<BonusDropInfo>();
    drop->miDropType = 2;
    drop->miCount = 15;
    drop->miParameter = -3;
    drop->mfX = 12.5f;
    drop->mfY = -4.25f;
    land->mvBonusDrops.push_back(std::move(drop));
    land->miCurrentObstacleIndex = 3;
    land->miTravellingToSpot = 6;
    land->mCastleRoofColor = engine::Color3B(10, 20, 30);
    land->mCastleWallsColor = engine::Color3B(0, 255, 7);
    land->UnlockSpotByRunes(11);
    land->UnlockSpotByRunes(12);
    EXPECT_EQ(land->Serialize(), SaveLoadOperationStatus::Success);

    const std::string entry = storedEntry();
    // keys_unsorted returns the keys as they stand in the text, whereas jq's plain keys would sort
    // them and hide a changed order.
    EXPECT_EQ(jq("keys_unsorted", entry),
              "[\"DecorsCounts\",\"SpotsStates\",\"CurrentObstacleIndex\",\"TravellingToSpot\",\"BonusDrops\","
              "\"SpotsDecorsHistory\",\"CastleRoofColor\",\"CastleWallsColor\",\"SpotsUnlockedByRunes\","
              "\"HasShownContentGating\"]");
    EXPECT_EQ(jq(".DecorsCounts", entry), "[[1,1],[2,1],[7,1],[9,0]]");
    EXPECT_EQ(jq(".SpotsDecorsHistory", entry),
              "[{\"DecorSpotID\":1,\"History\":[2]},{\"DecorSpotID\":3,\"History\":[1,7]}]");
    // 12.5 and -4.25 have exact binary forms, so they print without rounding digits.
    EXPECT_EQ(jq(".BonusDrops", entry),
              "[{\"DropType\":2,\"Count\":15,\"PosX\":12.5,\"PosY\":-4.25,\"AdditionalParameter\":-3}]");
    EXPECT_EQ(jq(".CastleRoofColor", entry), "\"10,20,30\"");
    // Looked for in the raw text, since jq -c has already dropped all white space from its output.
    EXPECT_NE(entry.find("\n    \"DecorsCounts\""), std::string::npos); // four-space indentation

    const std::unique_ptr<LandSave> copy = reread();
    EXPECT_TRUE(copy->IsLoaded());
    // Comparing the whole text also covers the members that are not checked one by one below.
    EXPECT_EQ(copy->BuildSaveText(), entry);
    EXPECT_EQ(copy->mmSpotsStates, (std::map<int, int>{{5, 2}, {6, 0}}));
    // The last decoration placed on a spot is its current one: 1 came first, then 7.
    EXPECT_EQ(copy->GetSpotCurrentDecor(3), 7);
    ASSERT_EQ(copy->mvBonusDrops.size(), 1u);
    EXPECT_FLOAT_EQ(copy->mvBonusDrops[0]->mfY, -4.25f);
    EXPECT_TRUE(copy->HasShownContentGating(4));
    EXPECT_FALSE(copy->HasShownContentGating(8));
    EXPECT_TRUE(copy->IsSpotUnlockedByRunes(12));
}

TEST_F(LandSaveTest, ASaveBeforeAnyDecorationReadsBackEmpty)
{
    loadLand();
    save()->Serialize();
    const std::unique_ptr<LandSave> copy = reread();
    EXPECT_TRUE(copy->mmDecorsCounts.empty());
    EXPECT_TRUE(copy->mmSpotsDecorsHistory.empty());
    EXPECT_TRUE(copy->mvBonusDrops.empty());
    EXPECT_EQ(copy->miCurrentObstacleIndex, -1);
    EXPECT_EQ(copy->miTravellingToSpot, -1);
    // The test set no state; the ids come from the land's slot table, and -1 is the state of a
    // spot without one.
    EXPECT_EQ(copy->mmSpotsStates, (std::map<int, int>{{5, -1}, {6, -1}}));
}

TEST_F(LandSaveTest, AMissingEntryMarksTheSpotsAndTextThatIsNotJsonChangesNothing)
{
    loadLand();
    LandSave* land = save();
    land->SetDecorCount(4, 2);
    land->SetSpotState(5, 3);
    // The missing entry resets the spot states, so spot 5 goes from 3 to -1, but the decoration
    // count of 4 set above stays.
    EXPECT_EQ(land->Deserialize(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_FALSE(land->IsLoaded());
    EXPECT_EQ(land->mmSpotsStates, (std::map<int, int>{{5, -1}, {6, -1}}));
    EXPECT_EQ(land->GetDecorCount(4), 2);

    // The outer list is never closed, so the text cannot be parsed. The count must stay 2 and not
    // become 9 from the part that could be read.
    writeLandEntry("{\"DecorsCounts\": [[4, 9]");
    EXPECT_EQ(land->Deserialize(), SaveLoadOperationStatus::Failure);
    EXPECT_FALSE(land->IsLoaded());
    EXPECT_EQ(land->GetDecorCount(4), 2);
}

// A fresh land has no entry until the map first writes it; a later load on demand must not read
// back over the castle the first village's actions unlocked.
TEST_F(LandSaveTest, AFreshLandOnceWrittenIsLoadedAndKeepsItsUnlockedCastle)
{
    loadLand();
    LandSave* land = save();
    EXPECT_EQ(land->Deserialize(), SaveLoadOperationStatus::FileNotFound);
    land->UnlockCastleEntity(1);
    land->Serialize();
    // Writing alone must set the loaded flag, although the only read so far found no entry.
    EXPECT_TRUE(land->IsLoaded());
    // Plays the part of the load on demand: with the flag set the read is skipped and castle
    // entity 1 stays unlocked.
    if (!land->IsLoaded())
        land->Deserialize();
    EXPECT_TRUE(land->IsCastleEntityUnlocked(1));
}

TEST_F(LandSaveTest, StoredColoursAndTheOldBuiltInDefaults)
{
    struct Case
    {
        // Whether the colours table has castle rows; without them only its header line is loaded.
        bool configured;
        const char* roof;
        const char* walls;
        engine::Color3B expectedRoof;
        engine::Color3B expectedWalls;
    };
    // Differs from every stored colour, so a colour that was left alone can be told from one that
    // was read.
    const engine::Color3B initialRoof(1, 2, 3);
    const engine::Color3B initialWalls(4, 5, 6);
    // The pair 169,40,8 and 255,213,179 is ignored when the table has castle colours and used as
    // stored when it has none. The match is exact: walls of 255,213,178 are taken as a real
    // choice. A component above 255, too few components or a word leave the current colour in
    // place, and roof and walls are judged separately.
    const Case cases[] = {
        {true, "169,40,8", "255,213,179", initialRoof, initialWalls},
        {false, "169,40,8", "255,213,179", {169, 40, 8}, {255, 213, 179}},
        {true, "10,20,30", "255,213,178", {10, 20, 30}, {255, 213, 178}},
        {true, "", "256,0,0", initialRoof, initialWalls},
        {true, "1,2", "red", initialRoof, initialWalls},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.roof) + " / " + c.walls);
        loadLand({{"Config/colors.csv", c.configured ? kCastleColours : "h\r\n"}});
        LandSave* land = save();
        // Set before the read, because the ignored cases are recognised by these values still
        // being there.
        land->mCastleRoofColor = initialRoof;
        land->mCastleWallsColor = initialWalls;
        writeLandEntry(std::string("{\"CastleRoofColor\": \"") + c.roof + "\", \"CastleWallsColor\": \"" + c.walls + "\"}");
        EXPECT_EQ(land->Deserialize(), SaveLoadOperationStatus::Success);
        EXPECT_EQ(land->mCastleRoofColor, c.expectedRoof);
        EXPECT_EQ(land->mCastleWallsColor, c.expectedWalls);
        // Each round needs its own colours table, so the loaded configuration is dropped before
        // the next loadLand.
        Config::Destroy();
    }
}

TEST_F(LandSaveTest, ValuesOfTheWrongTypeAreSkipped)
{
    loadLand();
    // Damage is contained at the smallest unit. A pair with a wrong type or length is dropped
    // alone, a bonus drop or a history with a bad field is dropped whole, and a bad item inside a
    // history list costs only that item.
    writeLandEntry("{\"DecorsCounts\": [[1, \"a\"], [2, 3, 4], [5, 6]], \"CurrentObstacleIndex\": \"x\","
                   "\"TravellingToSpot\": 2.5, \"BonusDrops\": [{\"DropType\": \"a\", \"Count\": 1, \"PosX\": 0,"
                   "\"PosY\": 0, \"AdditionalParameter\": 0}, 7, {\"DropType\": 1, \"Count\": 1, \"PosX\": 1,"
                   "\"PosY\": 2, \"AdditionalParameter\": 0}], \"SpotsDecorsHistory\": [{\"DecorSpotID\": \"1\","
                   "\"History\": [1]}, {\"DecorSpotID\": 2, \"History\": [3, \"4\", 5]}], \"SpotsUnlockedByRunes\":"
                   "[1, \"2\", 3], \"HasShownContentGating\": [[1, true], [2, 3], [4]]}");
    LandSave* land = save();
    ASSERT_EQ(land->Deserialize(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(land->mmDecorsCounts, (std::map<int, int>{{5, 6}}));
    // Neither the string "x" nor the fraction 2.5 counts as a whole number, so both members keep
    // -1; 2.5 is not cut to 2.
    EXPECT_EQ(land->miCurrentObstacleIndex, -1);
    EXPECT_EQ(land->miTravellingToSpot, -1);
    ASSERT_EQ(land->mvBonusDrops.size(), 1u);
    // PosY 2 shows that the survivor is the third drop, not the first.
    EXPECT_FLOAT_EQ(land->mvBonusDrops[0]->mfY, 2.0f);
    // The history of spot "1" is lost with its text id, while spot 2 loses only "4" from 3, "4",
    // 5.
    EXPECT_EQ(land->mmSpotsDecorsHistory, (std::map<int, std::vector<int>>{{2, {3, 5}}}));
    EXPECT_EQ(land->msSpotsUnlockedByRunes, (std::set<int>{1, 3}));
    // [2, 3] fails because 3 is not a boolean, and [4] because its second value is missing.
    EXPECT_EQ(land->mmContentGatingShown, (std::map<int, bool>{{1, true}}));
}

TEST_F(LandSaveTest, BrokenStructuresAreSkippedAndTheRestOfTheLandIsKept)
{
    loadLand();
    struct Case
    {
        std::string entry;
        SaveLoadOperationStatus status;
        const char* logLine;
    };
    // Only a root that is not an object fails the whole load; damage inside a member is logged and
    // the load still succeeds. The last case nests 200000 lists to check that depth alone neither
    // stops the load nor fails it.
    const Case cases[] = {
        {"[1, 2]", SaveLoadOperationStatus::Failure, "is not an object"},
        {"{\"SpotsStates\": [{\"SpotId\": 1, \"State\": \"2\"}, {\"SpotId\": 3, \"State\": 4}]}",
         SaveLoadOperationStatus::Success, "skipping a damaged SpotsStates element"},
        {"{\"DecorsCounts\": [7, [3, 4]]}", SaveLoadOperationStatus::Success, "skipping a damaged DecorsCounts element"},
        {"{\"HasShownContentGating\": [true]}", SaveLoadOperationStatus::Success,
         "skipping a damaged HasShownContentGating element"},
        {"{\"BonusDrops\": [{\"DropType\": 1.5, \"Count\": 1, \"PosX\": 0, \"PosY\": 0, \"AdditionalParameter\": 0}]}",
         SaveLoadOperationStatus::Success, "skipping a damaged BonusDrops element"},
        {"{\"DecorsCounts\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
         SaveLoadOperationStatus::Success, "skipping a damaged DecorsCounts element"},
    };
    for (const Case& c : cases)
    {
        // Cut to 60 characters so that the deeply nested entry does not flood the failure output.
        SCOPED_TRACE(c.entry.substr(0, 60));
        writeLandEntry(c.entry);
        LogRecorder log;
        EXPECT_EQ(save()->Deserialize(), c.status);
        // Other lines may be logged as well; one containing the expected text is enough.
        EXPECT_TRUE(std::any_of(LogRecorder::lines().begin(), LogRecorder::lines().end(),
                                [&](const std::string& line) { return line.find(c.logLine) != std::string::npos; }));
    }
    writeLandEntry("{\"SpotsStates\": [{\"SpotId\": 1, \"State\": \"2\"}, {\"SpotId\": 3, \"State\": 4}],"
                   "\"DecorsCounts\": [7, [3, -4], [5, 2000000000]]}");
    ASSERT_EQ(save()->Deserialize(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(save()->GetSpotState(3), 4);
    // Counts are held between 0 and 1000000: -4 becomes 0 and 2000000000 becomes 1000000. The bare
    // 7 is not a pair and is skipped.
    EXPECT_EQ(save()->mmDecorsCounts, (std::map<int, int>{{3, 0}, {5, 1000000}}));
}

TEST_F(LandSaveTest, SpotsHistoriesAndStates)
{
    loadLand();
    LandSave* land = save();
    land->SetSpotState(5, 4);
    // Setting -1 removes the entry instead of storing it, and GetSpotState answers -1 for a spot
    // without an entry.
    land->SetSpotState(5, -1);
    EXPECT_EQ(land->mmSpotsStates.count(5), 0u);
    EXPECT_EQ(land->GetSpotState(5), -1);

    // Indexing the map creates the list, so spot 8 has an entry with nothing in it. It must behave
    // like a spot with no history.
    land->mmSpotsDecorsHistory[8]; // an empty list
    EXPECT_EQ(land->GetSpotCurrentDecor(8), -1);
    EXPECT_FALSE(land->HasSpotHistory(8));
    EXPECT_EQ(land->GetSpotCurrentDecor(9), -1);
    // A spot without an entry gives a null pointer, so callers must test the result before using
    // it.
    EXPECT_EQ(land->GetSpotHistory(9), nullptr);

    land->AddDecorToSpot(4, 10);
    land->AddDecorToSpot(2, 11);
    land->AddDecorToSpot(4, 12);
    land->AddDecorToSpot(2, 10);
    // Decoration 10 stands on spots 4 and 2, and counts add up over the whole land.
    EXPECT_EQ(land->GetDecorCount(10), 2);
    // Walks the spots by id and each history from oldest to newest: 11, 10 from spot 2, then 10,
    // 12 from spot 4. Repeats are kept.
    EXPECT_EQ(land->GetAllSpotHistories(), (std::vector<int>{11, 10, 10, 12}));
    EXPECT_TRUE(land->IsDecorOnAnySpot(12));
    EXPECT_TRUE(land->IsDecorOnAnySpot(10));
    EXPECT_FALSE(land->IsDecorOnAnySpot(11)); // built over
}

TEST_F(LandSaveTest, WhatMayBePlacedOnASpot)
{
    // Entity 1 has no predecessors; entity 2 may only follow 1 or 3.
    loadLand({{"Config/castle.csv", castles({castleRow(1, 1), castleRow(2, 1, {{8, "1;3"}})})}});
    LandSave* land = save();
    const CastleEntityDefinition* fresh = Config::GetInstance()->GetCastleEntityDefinition(1);
    const CastleEntityDefinition* upgrade = Config::GetInstance()->GetCastleEntityDefinition(2);
    land->AddDecorToSpot(7, 3);
    land->AddDecorToSpot(8, 4);
    struct Case
    {
        const CastleEntityDefinition* entity;
        int spot;
        bool expected;
    };
    // An entity without predecessors needs a spot with nothing on it. One with predecessors needs
    // one of them as the spot's current decoration: 3 on spot 7 qualifies, 4 on spot 8 does not,
    // and the bare spot 9 does not either.
    const Case cases[] = {{fresh, 9, true}, {fresh, 7, false}, {upgrade, 9, false}, {upgrade, 7, true}, {upgrade, 8, false}};
    for (const Case& c : cases)
        EXPECT_EQ(land->CanPlaceOnSpot(c.entity, c.spot), c.expected) << c.entity->GetId() << " on " << c.spot;
}

TEST_F(LandSaveTest, PlacedDecorationsLeaveCastlePartsAndUnknownIdsOut)
{
    loadLand({{"Config/castle.csv", castles({castleRow(1, 1, {{19, "1"}}), castleRow(2, 1), castleRow(3, 1)})}});
    LandSave* land = save();
    land->SetDecorCount(1, 4);
    land->SetDecorCount(2, 2);
    land->SetDecorCount(3, 1);
    land->SetDecorCount(99, 5);
    // 2 + 1 from entities 2 and 3. The four of entity 1 are castle parts, and id 99 has no
    // definition.
    EXPECT_EQ(land->GetPlacedDecorationCount(), 3);
}

TEST_F(LandSaveTest, AvailableDecorationsAndWhetherOneCanBeBought)
{
    // 10 to 13 in land 1, ordered 3, 1, 3, 2; 14 (waiting for level 9) and 15 (priced in runes)
    // come in order 1 after 11.
    loadLand({{"Config/castle.csv",
               castles({castleRow(10, 1, {{5, "3"}, {6, "3"}, {7, "50"}}), castleRow(11, 1, {{5, "1"}, {7, "500"}}),
                        castleRow(12, 1, {{5, "3"}, {20, "7;2"}}), castleRow(13, 1, {{5, "2"}}),
                        castleRow(14, 1, {{4, "9"}}), castleRow(15, 1, {{6, "2"}, {7, "1"}}), castleRow(16, 2)})},
              {"Config/resource_def.csv", csv("id,category,name", {"7,0,r7"})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    LandSave* land = save();
    // 13 is missing here on purpose, and 16 is unlocked although it belongs to land 2; neither may
    // show up in the list.
    for (int id : {10, 11, 12, 14, 15, 16})
        land->UnlockCastleEntity(id);
    land->SetDecorCount(12, 0); // placed and taken away again
    land->SetDecorCount(13, 1); // never unlocked
    // Rebuilds the list from the unlocks and counts set above, so it has to run before
    // GetAvailableDecors is read.
    land->RefreshAvailableDecors();
    std::vector<int> available;
    for (const CastleEntityDefinition* decoration : land->GetAvailableDecors())
        available.push_back(decoration->GetId());
    // Sorted by the order column, with equal orders staying in id order: 11, 14 and 15 have order
    // 1, 10 and 12 have order 3. Entity 14 is listed even though its level is not reached, so
    // being available does not mean being buyable.
    EXPECT_EQ(available, (std::vector<int>{11, 14, 15, 10, 12}));
    EXPECT_FALSE(land->HasDecor(12));

    // Without the price test 10 qualifies at once; with it nothing is paid for yet.
    EXPECT_TRUE(land->HasBuyableDecor(false));
    EXPECT_FALSE(land->HasBuyableDecor(true));
    // 60 covers the price of 50 for entity 10. It is taken back below so that the gold and rune
    // checks stand alone.
    profile->AddInfluence(60, false);
    EXPECT_TRUE(land->HasBuyableDecor(true)); // 10, paid in influence
    profile->AddInfluence(-60, false);
    profile->SetGold(100);
    profile->SetRunes(100);
    EXPECT_FALSE(land->HasBuyableDecor(true)); // 11 costs 500, 12 lacks resource 7, 15 is priced in runes
    // Entity 12 asks for two of resource 7. Its default price of 100 is already met by the amount
    // set above, so the resource was the one thing missing.
    profile->AddKingdomResourceQuantity(7, 2);
    EXPECT_TRUE(land->HasBuyableDecor(true));
}

TEST_F(LandSaveTest, PlacingNeedsTheLevelVillagesCollectionsAndDecorations)
{
    // Entity 20 needs level 3, two completed villages, decoration 21 placed and collection 4
    // complete; the prefix c marks a collection in the list.
    loadLand({{"Config/castle.csv",
               castles({castleRow(20, 1, {{4, "3"}, {14, "2"}, {9, "21;c4"}}), castleRow(21, 1)})}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    LandSave* land = save();
    const CastleEntityDefinition* entity = Config::GetInstance()->GetCastleEntityDefinition(20);
    // Level and village count are set to exactly the required values, so the first check also
    // proves that equality is enough. After that each requirement is broken alone and restored
    // before the next, so every refusal has one cause.
    profile->Level = 3;
    profile->miCompletedVillagesCount = 2;
    profile->FoundCollectionItems[4] = {true, true, true, true, true};
    land->SetDecorCount(21, 1);
    EXPECT_TRUE(land->CanPlaceDecor(entity));
    land->SetDecorCount(21, 0);
    EXPECT_FALSE(land->CanPlaceDecor(entity));
    land->SetDecorCount(21, 1);
    // One missing item out of five makes the collection incomplete.
    profile->FoundCollectionItems[4][2] = false;
    EXPECT_FALSE(land->CanPlaceDecor(entity));
    profile->FoundCollectionItems[4][2] = true;
    profile->miCompletedVillagesCount = 1;
    EXPECT_FALSE(land->CanPlaceDecor(entity));
    profile->miCompletedVillagesCount = 2;
    profile->Level = 2;
    EXPECT_FALSE(land->CanPlaceDecor(entity));
}

TEST_F(LandSaveTest, ScriptedActionsOfTheLand)
{
    // The action lists are read in groups of three, starting with the action id and its parameter.
    // 68 with 4 unlocks castle entity 4, 67 with 1 unlocks the castle menu, and 9 is one of the
    // ignored actions.
    loadLand({{"Config/village.csv",
               villages({villageRow(1, {{35, "68;4;0;9;1;0"}, {36, "67;1;0"}}), villageRow(2, {{35, "68;4;0"}})})}});
    LandSave* land = save();
    VillageDefinition* first = Config::GetInstance()->GetVillageDefinition(1);
    VillageDefinition* second = Config::GetInstance()->GetVillageDefinition(2);

    // Every list is applied twice for the same village; the repeat must change nothing and show no
    // message box.
    land->ApplyVillageUnlockActions(first);
    land->ApplyVillageUnlockActions(first);
    land->ApplyVillageCompletionActions(first);
    land->ApplyVillageCompletionActions(first);
    EXPECT_TRUE(land->IsCastleEntityUnlocked(4));
    EXPECT_TRUE(land->IsCastleMenuUnlocked());
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    // Another village unlocking the same entity is reported and still answers true.
    land->ApplyVillageUnlockActions(second);
    EXPECT_TRUE(boxShown("LandSave::runAction kMRWEventUnlockCastleEntity already unlocked ( CastleEntityId id = 4)", "Oops"));

    engine::clearShownMessageBoxes();
    // The parameter works as a switch: 1 unlocked the menu above, 0 locks it again.
    EXPECT_TRUE(land->runAction(67, 0.0f));
    EXPECT_FALSE(land->IsCastleMenuUnlocked());
    // These ids are known but not handled by the land: they answer false and stay silent, unlike
    // the unsupported ones below, which also show a box.
    for (int ignored : {9, 13, 19, 22, 29, 36, 39, 46, 51, 52, 65, 66, 81})
        EXPECT_FALSE(land->runAction(ignored, 1.0f)) << ignored;
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    for (int unsupported : {12, 20, 37, 69})
    {
        EXPECT_FALSE(land->runAction(unsupported, 1.0f));
        EXPECT_TRUE(boxShown("LandSave::runAction Unsupported action call ( action id = " + std::to_string(unsupported) + ")",
                             "Oops"))
            << unsupported;
    }
}

// Castle parts 1 (type 1) -> 7 (type 1) -> 8 (type 3) and 9 (type 4, no spot) -> 11; 2 is a decoration.
class CastleRepairTest : public LandSaveTest
{
protected:
    // The map offers two spots of type 1 (40 and 41), one of type 2 (30), one of type 3 (50) and
    // none of type 4. That lets the tests see that the first matching spot is taken and what
    // happens to a part without a spot.
    void loadCastle()
    {
        mBundle.write("Land/land_01.json", landMap({{30, 2}, {40, 1}, {41, 1}, {50, 3}}));
        loadLand({{"Config/castle.csv",
                   castles({castleRow(1, 1, {{19, "1"}, {13, "1"}, {10, "7;2;9"}}),
                            castleRow(7, 1, {{19, "1"}, {13, "1"}, {10, "8"}}), castleRow(8, 1, {{19, "1"}, {13, "3"}}),
                            castleRow(9, 1, {{19, "1"}, {13, "4"}, {10, "11"}}), castleRow(11, 1, {{19, "1"}, {13, "1"}}),
                            castleRow(2, 1, {{13, "2"}})})}});
        Profile::Create();
    }
};

TEST_F(CastleRepairTest, HistoriesWithoutCastlePartsAreLeftAlone)
{
    loadCastle();
    LandSave* land = save();
    land->AddDecorToSpot(30, 2);
    // Neither spot 31 nor entity 99 is defined, so the repair must also pass over unknown ids
    // without touching them.
    land->AddDecorToSpot(31, 99);
    const std::string before = land->BuildSaveText();
    land->ApplyFixFor1_5_0();
    EXPECT_EQ(land->BuildSaveText(), before);
}

TEST_F(CastleRepairTest, TheCastleIsRebuiltFromItsFirstPart)
{
    loadCastle();
    // The profile's current land must not decide which map is read.
    Profile::GetInstance()->CurrentLand = 5; // no such land: the land's own map serves
    LandSave* land = save();
    // An old save: three parts on a spot of their own, beside a decoration.
    land->AddDecorToSpot(60, 1);
    land->AddDecorToSpot(60, 2);
    land->AddDecorToSpot(61, 7);
    land->AddDecorToSpot(62, 8);
    land->AddDecorToSpot(30, 2);
    // Three parts are removed, so there are three rounds. Part 1 queues 7 and 9, then 7 queues 8
    // behind 9, and 9 uses up the last round.
    land->ApplyFixFor1_5_0();
    // 1 and 7 on the first spot of type 1, 2 stays; the third and last round takes 9, whose type
    // has no spot, so 8 waits in vain.
    EXPECT_EQ(land->mmSpotsDecorsHistory, (std::map<int, std::vector<int>>{{30, {2}}, {40, {1, 7}}, {60, {}}, {61, {}}, {62, {}}}));
    // 1 and 7 were each removed once and placed once. 8 was removed and not placed, so its count
    // is 0 but the entry remains.
    EXPECT_EQ(land->mmDecorsCounts, (std::map<int, int>{{1, 1}, {2, 2}, {7, 1}, {8, 0}}));
}

TEST_F(CastleRepairTest, PlacementsStopAtTheNumberOfRemovedParts)
{
    loadCastle();
    LandSave* land = save();
    // Puts each part on a spot of its own, 71 to 81, none of which is in the land map.
    for (int part : {1, 7, 8, 9, 11})
        land->AddDecorToSpot(70 + part, part);
    land->ApplyFixFor1_5_0();
    // Five rounds: 1, 7, 9 (no spot), 8, 11 is not reached since 9 queued nothing.
    EXPECT_EQ(land->GetSpotHistory(40) != nullptr ? *land->GetSpotHistory(40) : std::vector<int>{}, (std::vector<int>{1, 7}));
    // Spot 50 is the map's only spot of type 3, the type part 8 asks for.
    EXPECT_EQ(land->GetSpotCurrentDecor(50), 8);
    // 11 stood on spot 81 before the repair, so a count of 0 shows that it was removed and not
    // placed again.
    EXPECT_EQ(land->GetDecorCount(11), 0);
    EXPECT_EQ(land->GetDecorCount(9), 0);
}

TEST_F(CastleRepairTest, AMissingLandMapIsARefusalThatKeepsTheCastle)
{
    loadCastle();
    std::remove((mBundle.path() + "/Land/land_01.json").c_str());
    // Without this the file lookup could still answer with the remembered path of the file just
    // deleted.
    engine::FileUtils::getInstance()->purgeFullPathCache();
    LandSave* land = save();
    land->AddDecorToSpot(61, 7);
    // The snapshot shows that the map is checked before any part is removed: a refusal may not
    // leave a half-emptied castle.
    const std::string before = land->BuildSaveText();
    LogRecorder log;
    land->ApplyFixFor1_5_0();
    EXPECT_EQ(land->BuildSaveText(), before);
    EXPECT_TRUE(log.has("LandSave::ApplyFixFor1_5_0 refused: the land map Land/land_01.json is missing or damaged"));
}

TEST_F(CastleRepairTest, TheRepairRunsOnlyWhileTheProfileSaysItWasNotApplied)
{
    loadCastle();
    Profile* profile = Profile::GetInstance();
    LandSave* land = save();
    land->AddDecorToSpot(61, 7);
    // Written and read back so that the save counts as loaded before the profile works on it.
    land->Serialize();
    ASSERT_EQ(land->Deserialize(), SaveLoadOperationStatus::Success);
    VillageValues values;
    values.miId = 3;
    values.miLandId = 1;
    VillageDefinition village(values);
    // The active village is a local object tied to land 1. The pointer has to be cleared at the
    // end of the test, before the object goes out of scope.
    profile->mpActiveVillage = &village;
    profile->HasAppliedFixVersion1_5_0 = true;
    const std::string before = land->BuildSaveText();
    profile->RefreshKingdomBuildingsHistory();
    EXPECT_EQ(land->BuildSaveText(), before);
    // The history is filled from the land even when the repair is skipped, here with the single
    // placed part 7.
    EXPECT_EQ(profile->KingdomBuildingsHistory, (std::vector<int>{7}));

    profile->HasAppliedFixVersion1_5_0 = false;
    profile->RefreshKingdomBuildingsHistory();
    // One removed part allows one round, and that round starts with part 1, so 7 on spot 61 cannot
    // survive and the text must differ.
    EXPECT_NE(land->BuildSaveText(), before) << "the first run repairs";
    profile->mpActiveVillage = nullptr;
}
