/*
 * Tests how rows of the entity and resource tables become definitions, and what those definitions
 * then answer about price, experience, building ground, effects and graphics. Most tests build
 * rows in memory, pass them to the fixture's load and query the Config it returns; message boxes
 * are compared to see which faulty rows were reported. Resources also depend on the puzzle table,
 * from whose pieces they take their group. The last test loads the tables in Resources instead and
 * checks the links between them.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A whole entities row of `type`; `columns` replaces single fields.
std::string entityRow(int id, int type, const std::map<int, std::string>& columns = {})
{
    // A neutral row of 24 columns, numbered 0 to 23, in which -1 mostly stands for an empty list
    // or no id. A key in columns must stay within that range, since the index is not checked.
    // Tests rely on some of these values: experience 5 in column 7, price 10 in column 8 and
    // duration 60 in column 13.
    std::vector<std::string> fields = {std::to_string(id), "0", std::to_string(type), "name", "gfx", "1", "0", "5",
                                       "10", "-1", "-1", "-1", "-1", "60", "-1", "-1", "-1", "0",
                                       "0", "0", "1", "0", "0", "-1"};
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

std::string entities(const std::vector<std::string>& rows)
{
    // The header is shorter than the rows, which does no harm because it is skipped. Breaks go in
    // front of the rows, so the text ends without one.
    std::string text = "id,mode,type";
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

std::vector<std::string> shownMessages()
{
    // Joins title and message and keeps the order of showing, so one comparison checks the texts,
    // their number and their sequence.
    std::vector<std::string> messages;
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        messages.push_back(box.title + ": " + box.message);
    return messages;
}

// Four cases in one table: a full row, one with negative price drop and recovery, one that ends
// after the name, and a repeat of id 1.
const char* const kResources = "id,category,name,icon,t4,t5,v6,v7,exp,order,moves,max,drop,recovery,value\r\n"
                               "1,1,res_a,res_a.png,x,y,6,7,10,3,2,10,1.5,0.5,4\r\n"
                               "2,0,res_b,res_b.png,x,y,0,0,0,1,0,10,-2,-1,0\r\n"
                               "3,0,res_c\r\n"
                               "1,0,res_repeat,res_r.png,x,y,0,0,0,0,0,1,0,0,0\r\n";

} // namespace

TEST_F(PuzzleTableTest, EntityColumnsAndTheirLists)
{
    // A -1 is skipped in the lists, but not alike in each. In columns 12 and 15 it stands alone
    // and the next group begins right after it. In column 14 it counts as the first half of a pair
    // and takes its partner along: "31;2;-1;9;1;4" gives 31 at 2 and 1 at 4, and the 9 is lost.
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(1, 1, {{9, "-1;4;5"}, {10, "c3;12;-1"}, {11, "7;-1;8"},
                                                           {12, "1;3;1;-1;5;6;7"}, {14, "31;2;-1;9;1;4"},
                                                           {15, "-1;17;101;1"}, {16, "40"}, {21, "2.5"},
                                                           {22, "22"}, {23, "4;7"}, {5, "3"}, {6, "8"}, {13, "90"}}),
                                          entityRow(2, 2, {{18, "2"}, {19, "1"}, {23, "1;2;3"}, {15, "-1"}}),
                                          entityRow(3, 2, {{18, "0"}, {19, "2"}, {1, "2"}}),
                                          entityRow(4, 4)})}});
    const EntityDefinition* building = config->GetBuildingDefinition(1);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->mvBuildOn, (std::vector<std::int32_t>{4, 5}));
    // Column 10 mixes two kinds of requirement: c3 is collection 3, and the plain 12 is entity 12.
    EXPECT_EQ(building->mvRequiredCollections, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(building->mvRequiredEntities, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(building->mvUnlockedEntities, (std::vector<std::int32_t>{7, 8}));
    ASSERT_EQ(building->mvTimedEntries.size(), 2u);
    // The list holds the members in the order first, second, third. The group 5;6;7 settles this,
    // as 1;3;1 reads the same from either end.
    EXPECT_EQ(building->mvTimedEntries[0].miSecond, 3);
    EXPECT_EQ(building->mvTimedEntries[0].miThird, 1);
    EXPECT_EQ(building->mvTimedEntries[0].miFirst, 1);
    EXPECT_EQ(building->mvTimedEntries[1].miSecond, 6);
    EXPECT_EQ(building->mvTimedEntries[1].miThird, 7);
    EXPECT_EQ(building->mvTimedEntries[1].miFirst, 5);
    EXPECT_EQ(building->mmCost, (std::map<std::int32_t, std::int32_t>{{31, 2}, {1, 4}}));
    ASSERT_EQ(building->mvEffects.size(), 1u);
    EXPECT_EQ(building->mvEffects[0].miKind, 17);
    EXPECT_FLOAT_EQ(building->mvEffects[0].mfParameter1, 101.0f);
    EXPECT_FLOAT_EQ(building->mvEffects[0].mfParameter2, 1.0f);
    EXPECT_EQ(building->miFirstColorId, 4);
    EXPECT_EQ(building->miSecondColorId, 7);
    EXPECT_FLOAT_EQ(building->mfInfluenceValue, 2.5f);
    EXPECT_EQ(building->miColumn22Value, 22);
    EXPECT_EQ(building->miUnlockLevel, 3);
    EXPECT_EQ(building->miPriority, 8);
    // The duration of 90 is divided by the factor: 90 / 2 = 45.
    EXPECT_FLOAT_EQ(building->GetDurationFor(2.0f), 45.0f);
    EXPECT_EQ(building->GetPrice(), 10);

    const EntityDefinition* skirted = config->GetWorkerDefinition(2);
    ASSERT_NE(skirted, nullptr);
    EXPECT_TRUE(skirted->mbSkirt);
    EXPECT_TRUE(skirted->mbVoice);
    EXPECT_TRUE(skirted->mvEffects.empty());
    // Column 23 of this row lists three values where building 1 has two; neither colour is taken
    // and both stay -1.
    EXPECT_EQ(skirted->miFirstColorId, -1);
    EXPECT_EQ(skirted->miSecondColorId, -1);
    const EntityDefinition* plain = config->GetWorkerDefinition(3);
    EXPECT_FALSE(plain->mbSkirt);
    EXPECT_FALSE(plain->mbVoice);
    // Comes from column 1, the field after the id.
    EXPECT_EQ(plain->miToolBoardMode, 2);

    // Filing by type: a type-4 row is only among all entities.
    EXPECT_NE(config->GetEntityDefinition(4), nullptr);
    for (int type = 0; type <= 4; ++type)
        EXPECT_EQ(config->GetEntityDefinitionOfType(type, 4), nullptr) << type;
    EXPECT_EQ(config->GetEntityDefinitionOfType(1, 1), building);
    EXPECT_EQ(config->GetEntityDefinitionOfType(2, 2), skirted);
    // Entity 2 exists, but as a worker. Asking for it under another type gives null, so a lookup
    // by type also checks the type.
    EXPECT_EQ(config->GetEntityDefinitionOfType(3, 2), nullptr);
    EXPECT_EQ(config->GetBuildingDefinition(2), nullptr);
    // The index is keyed by column 16 and can hold several buildings per key, hence count and find
    // rather than a plain lookup.
    ASSERT_EQ(config->GetBuildingsBySecondId().count(40), 1u);
    EXPECT_EQ(config->GetBuildingsBySecondId().find(40)->second, building);
    EXPECT_EQ(config->GetEntityDefinition(99), nullptr);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, EntityQuestions)
{
    // The rows differ in one or two columns each. Tools 1 and 2 both have price 0, but tool 2
    // costs 5 of resource 1 and so is not free. Workers 5 and 6 differ only in their price, 1
    // against 0.
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(1, 3, {{8, "0"}, {14, "-1"}}), entityRow(2, 3, {{8, "0"}, {14, "1;5"}}),
                                          entityRow(3, 1, {{21, "0.5"}}), entityRow(4, 1, {{9, "1"}}),
                                          entityRow(5, 2, {{8, "1"}}), entityRow(6, 2, {{8, "0"}})})}});
    EXPECT_TRUE(config->GetToolDefinition(1)->IsFreeTool());
    EXPECT_FALSE(config->GetToolDefinition(2)->IsFreeTool());
    EXPECT_TRUE(config->GetBuildingDefinition(3)->IsBuildingWithBonus());
    EXPECT_FALSE(config->GetBuildingDefinition(4)->IsBuildingWithBonus());
    EXPECT_TRUE(config->GetWorkerDefinition(5)->HasCurrencyPriceOnly());
    EXPECT_FALSE(config->GetWorkerDefinition(6)->HasCurrencyPriceOnly());
    EXPECT_FALSE(config->GetToolDefinition(2)->HasCurrencyPriceOnly());

    const EntityDefinition* free = config->GetBuildingDefinition(3);
    // An id of -1 asks about building on nothing. It is accepted only by the building with an
    // empty list, while the one that lists 1 must stand on 1.
    EXPECT_TRUE(free->CanBeBuiltOn(-1));
    EXPECT_FALSE(free->CanBeBuiltOn(1));
    const EntityDefinition* upgrade = config->GetBuildingDefinition(4);
    EXPECT_TRUE(upgrade->CanBeBuiltOn(1));
    EXPECT_FALSE(upgrade->CanBeBuiltOn(-1));

    // Asked before Profile::Create, so the plain experience from column 7 comes back with no bonus
    // added.
    EXPECT_EQ(free->GetExperienceWithBonus(), 5);
    Profile::Create();
    Profile::GetInstance()->mfBonusExperience = 0.25f;
    EXPECT_EQ(free->GetExperienceWithBonus(), 7); // 5 + ceil(1.25)
}

TEST_F(PuzzleTableTest, RepeatedValuesAreShownOnceAndTheFirstStays)
{
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(8, 1, {{9, "4;4"}, {10, "12;c3;12;c3"}, {11, "7;7"}, {14, "1;5;1;6"}})})}});
    const EntityDefinition* entity = config->GetBuildingDefinition(8);
    EXPECT_EQ(entity->mvBuildOn, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(entity->mvRequiredEntities, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(entity->mvRequiredCollections, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(entity->mvUnlockedEntities, (std::vector<std::int32_t>{7}));
    // A repeated cost neither adds to nor replaces the first: resource 1 stays at 5 and the later
    // 6 is dropped.
    EXPECT_EQ(entity->mmCost.at(1), 5);
    // The boxes follow the columns from left to right, and within column 10 the order of the
    // repeated items, so 12 is reported before c3.
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Entity ooops!: Double build on ID - 4 passed to Entity - 8!",
                                                         "Warning: Duplicate required entity id",
                                                         "Warning: Duplicate required collection id",
                                                         "Warning: Podwojnie podane entity do unlockowania",
                                                         "Warning: Podwojnie podana cena"}));
}

TEST_F(PuzzleTableTest, IncompleteGroupsKeepTheWholeOnes)
{
    struct Case
    {
        int column;
        const char* list;
        std::size_t groups;
    };
    // The first three lists hold one whole group and a remainder, such as 1;3;1 followed by 4;5.
    // "-1;18" has a skipped marker and a remainder, so it yields no group but is reported. A lone
    // -1 is a proper empty list and shows nothing.
    for (const Case& c : {Case{12, "1;3;1;4;5", 1}, Case{14, "1;5;2", 1}, Case{15, "7;1;2;17", 1}, Case{15, "-1;18", 0},
                          Case{14, "-1", 0}})
    {
        // The record is emptied for each case, because the count below is per table.
        engine::clearShownMessageBoxes();
        Config* config = load({}, {{"Config/entities.csv", entities({entityRow(1, 1, {{c.column, c.list}})})}});
        const EntityDefinition* entity = config->GetEntityDefinition(1);
        // Picks the container that the column under test fills.
        const std::size_t groups = c.column == 12   ? entity->mvTimedEntries.size()
                                   : c.column == 14 ? entity->mmCost.size()
                                                    : entity->mvEffects.size();
        EXPECT_EQ(groups, c.groups) << c.list;
        // The columns after the list are still read.
        EXPECT_EQ(entity->miSecondId, -1) << c.list;
        EXPECT_EQ(entity->miGraphicKind, 0) << c.list;
        // One operand has to be a std::string, otherwise the comparison would be between two
        // pointers and not between texts.
        const bool reported = c.groups == 1 || c.list == std::string("-1;18");
        ASSERT_EQ(engine::getShownMessageBoxes().size(), reported ? 1u : 0u) << c.list;
        if (reported)
        {
            EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Config error");
        }
        // Frees the single Config instance so that the next case can load its own table.
        Config::Destroy();
    }
}

TEST_F(PuzzleTableTest, RepeatedEntityIdLeavesNothingBehind)
{
    // The rejected second row for id 5 is a building with second id 9, whereas the accepted first
    // row is a worker. A trace of the rejected row would therefore show up among the buildings or
    // under key 9.
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(5, 2, {{3, "first"}}), entityRow(5, 1, {{3, "second"}, {16, "9"}}),
                                          entityRow(6, 1, {{16, "9"}}), entityRow(7, 1, {{16, "9"}})})}});
    EXPECT_EQ(config->GetEntityDefinition(5)->msNameKey, "first");
    EXPECT_EQ(config->GetBuildingDefinition(5), nullptr);
    EXPECT_NE(config->GetWorkerDefinition(5), nullptr);
    const auto shared = config->GetBuildingsBySecondId().equal_range(9);
    std::vector<int> ids;
    for (auto it = shared.first; it != shared.second; ++it)
        ids.push_back(it->second->miId);
    // Sorted so that the check does not depend on the order among buildings with an equal key.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{6, 7}));
}

TEST_F(PuzzleTableTest, BrokenStrictEntityFieldsStop)
{
    mBundle.write("Config/puzzle_def.csv", table({}));
    // One broken field per case: a collection mark without a number, a decimal, a whole number and
    // the second of two colours. The column number is reused in the expected message.
    for (const auto& broken : std::vector<std::pair<int, std::string>>{{10, "cx"}, {21, "much"}, {22, "x"}, {23, "4;y"}})
    {
        mBundle.write("Config/entities.csv", entities({entityRow(1, 1, {{broken.first, broken.second}})}));
        Config::Create();
        Config* config = Config::GetInstance();
        // Runs outside the death check and passes, since the entity table is only read in the
        // dynamic pass.
        config->LoadStaticConfigs();
        EXPECT_DEATH(config->LoadDynamicConfigs(), "Config/entities.csv row 1 column " + std::to_string(broken.first))
            << broken.second;
        // The parent process never ran the failing load, but its instance must go before the next
        // Config::Create.
        Config::Destroy();
    }
}

TEST_F(PuzzleTableTest, ResourceColumnsAndRepeatedIds)
{
    Config* config = load({}, {{"Config/resource_def.csv", kResources}});
    const ResourceDefinition* resource = config->GetResourceDefinition(1);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetId(), 1);
    EXPECT_EQ(resource->miId, -1); // the base record is not filled
    EXPECT_EQ(resource->miCategory, 1);
    EXPECT_EQ(resource->msResourceNameKey, "res_a");
    EXPECT_EQ(resource->msIconImage, "res_a.png");
    EXPECT_EQ(resource->miColumn6Value, 6);
    EXPECT_EQ(resource->miColumn7Value, 7);
    EXPECT_EQ(resource->miExperience, 10);
    EXPECT_EQ(resource->miDisplayOrder, 3);
    EXPECT_EQ(resource->miMineMoves, 2);
    EXPECT_EQ(resource->miMaxTradePrice, 10);
    // The current price starts at the maximum, in both its whole and its fractional form.
    EXPECT_EQ(resource->miCurrentTradePrice, 10);
    EXPECT_FLOAT_EQ(resource->mfCurrentTradePrice, 10.0f);
    EXPECT_FLOAT_EQ(resource->mfPriceDrop, 1.5f);
    EXPECT_FLOAT_EQ(resource->mfPriceRecovery, 0.5f);
    EXPECT_EQ(resource->miCategoryValue, 4);
    // No puzzle piece refers to this resource, so it belongs to no group.
    EXPECT_EQ(resource->miPuzzleGroupId, -1);

    const ResourceDefinition* negative = config->GetResourceDefinition(2);
    // A negative drop or recovery in the table, here -2 and -1, is raised to 0; otherwise a sale
    // would push the price up.
    EXPECT_FLOAT_EQ(negative->mfPriceDrop, 0.0f);
    EXPECT_FLOAT_EQ(negative->mfPriceRecovery, 0.0f);
    const ResourceDefinition* shortRow = config->GetResourceDefinition(3);
    EXPECT_EQ(shortRow->msResourceNameKey, "res_c");
    EXPECT_TRUE(shortRow->msIconImage.empty());
    EXPECT_EQ(shortRow->miMaxTradePrice, 0);
    // Three and not four: the repeated id 1 is left out, and the checks above have shown that the
    // first row's values stayed.
    EXPECT_EQ(config->GetResourceDefinitions().size(), 3u);
    EXPECT_EQ(config->GetResourceDefinition(4), nullptr);

    EXPECT_EQ(resource->GetExperienceWithBonus(), 10);
    Profile::Create();
    Profile::GetInstance()->mfBonusExperience = 0.25f;
    // The bonus is rounded up before it is added: 10 * 0.25 = 2.5 becomes 3.
    EXPECT_EQ(resource->GetExperienceWithBonus(), 13);
}

TEST(ResourceTradePriceTest, SalesLowerAndBoardsRaiseThePrice)
{
    ResourceDefinition resource;
    resource.SetMaxTradePrice(10);
    resource.SetPriceDrop(1.5f);
    resource.SetPriceRecovery(0.5f);
    // Unit prices fall by the drop as the sale goes on: 10, 8.5 and 7, with 8.5 counted as 9. Only
    // a sum is computed; the two LowerPrice calls further down still start from 10.
    EXPECT_EQ(resource.GetSellValue(3), 26); // 10 + 9 + 7
    EXPECT_EQ(resource.GetSellValue(1), 10);
    // Zero or negative amounts bring nothing.
    EXPECT_EQ(resource.GetSellValue(0), 0);
    EXPECT_EQ(resource.GetSellValue(-2), 0);

    resource.LowerPrice();
    resource.LowerPrice();
    EXPECT_FLOAT_EQ(resource.mfCurrentTradePrice, 7.0f);
    EXPECT_EQ(resource.miCurrentTradePrice, 7);
    resource.RaisePrice();
    EXPECT_FLOAT_EQ(resource.mfCurrentTradePrice, 7.5f);
    // The fractional price is the one that is kept exact. Its whole form drops the fraction, so
    // 7.5 shows as 7 and a second recovery of 0.5 is needed to reach 8.
    EXPECT_EQ(resource.miCurrentTradePrice, 7);
    resource.RaisePrice();
    EXPECT_FLOAT_EQ(resource.mfCurrentTradePrice, 8.0f);
    EXPECT_EQ(resource.miCurrentTradePrice, 8);
    // Ten steps of 0.5 from 8 would end at 13, so this reaches the upper limit of 10.
    for (int board = 0; board < 10; ++board)
        resource.RaisePrice();
    EXPECT_FLOAT_EQ(resource.mfCurrentTradePrice, 10.0f);
    EXPECT_EQ(resource.miCurrentTradePrice, 10);

    // 10, 9, 7, 6, 4, 3, 1 and then nothing more once the price is down to 0.
    EXPECT_EQ(resource.GetSellValue(20), 40);
    // Eight drops of 1.5 would take 10 down to -2; the price stops at 0, and from there a sale
    // brings nothing.
    for (int sale = 0; sale < 8; ++sale)
        resource.LowerPrice();
    EXPECT_FLOAT_EQ(resource.mfCurrentTradePrice, 0.0f);
    EXPECT_EQ(resource.miCurrentTradePrice, 0);
    EXPECT_EQ(resource.GetSellValue(5), 0);
}

TEST(ResourceTradePriceTest, WithoutADropEveryUnitBringsTheSame)
{
    ResourceDefinition resource;
    // No drop is set, and the default of 0 keeps the price level: 5 units at 4 make 20.
    resource.SetMaxTradePrice(4);
    EXPECT_EQ(resource.GetSellValue(5), 20);
    resource.LowerPrice();
    EXPECT_EQ(resource.miCurrentTradePrice, 4);
}

TEST_F(PuzzleTableTest, WorkerEffectQueries)
{
    // Column 15 holds groups of kind and two parameters. Worker 1 has two of kind 17, worker 2 has
    // neither 17 nor 18, and entity 3 has a matching effect but is a building.
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(1, 2, {{15, "7;100;1;18;100.7;2.9;17;101;1;17;102;5"}}),
                                          entityRow(2, 2, {{15, "39;4;0"}}), entityRow(3, 1, {{15, "17;1;1"}})})}});
    // The first effect of kind 17 wins, so 102 with 5 is ignored.
    EXPECT_EQ(config->GetPuzzleNumberModifiedByWorker(1), std::make_pair(101, 1));
    // Taken from the effect of kind 18. Its parameters are decimals, and their fractions are cut
    // off: 100.7 and 2.9 become 100 and 2.
    EXPECT_EQ(config->GetPuzzleResourceNumberModifiedByWorker(1), std::make_pair(100, 2));
    // The pair -1 and 0 is the answer for a worker without a fitting effect.
    EXPECT_EQ(config->GetPuzzleNumberModifiedByWorker(2), std::make_pair(-1, 0));
    EXPECT_EQ(config->GetPuzzleResourceNumberModifiedByWorker(2), std::make_pair(-1, 0));
    // The caller must pass the id of a worker. A building fails even though it has an effect of
    // kind 17, and the unknown id 9 below ends in the same assertion.
    EXPECT_DEATH(config->GetPuzzleNumberModifiedByWorker(3),
                 "GetPuzzleNumberModifiedByWorker.*workerDef->GetEntityType\\(\\) == EntityType::ENTITY_WORKER");
    EXPECT_DEATH(config->GetPuzzleResourceNumberModifiedByWorker(9),
                 "GetPuzzleResourceNumberModifiedByWorker.*workerDef->GetEntityType\\(\\) == EntityType::ENTITY_WORKER");
}

TEST_F(PuzzleTableTest, ResourcesTakeTheGroupOfTheirPieces)
{
    // Column 13 names the resource of a piece. Pieces 1 and 2 agree on group 100 for resource 1,
    // and piece 3 contradicts them with 101. Piece 5 has no resource, and piece 6 names resource
    // 7, which is not in the table.
    Config* config = load({puzzleRow(1, 100, {{13, "1"}}), puzzleRow(2, 100, {{13, "1"}}), puzzleRow(3, 101, {{13, "1"}}),
                           puzzleRow(4, 102, {{13, "2"}}), puzzleRow(5, 103, {{13, "-1"}}), puzzleRow(6, 104, {{13, "7"}})},
                          {{"Config/resource_def.csv", kResources}});
    // The group of the first piece stays; the later, different one is only reported. The missing
    // resource 7 brings no message.
    EXPECT_EQ(config->GetResourceDefinition(1)->miPuzzleGroupId, 100);
    EXPECT_EQ(config->GetResourceDefinition(2)->miPuzzleGroupId, 102);
    EXPECT_EQ(config->GetResourceDefinition(3)->miPuzzleGroupId, -1);
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Config error: Config error #1337.NOTCOOL: Puzzle with id 3 has "
                                                         "different group id (101) than resource connected to this puzzle (100)"}));

    const ResourceDefinition* resource = config->GetResourceDefinition(1);
    EXPECT_EQ(resource->GetActivePuzzleId(), 0);
    // The resource asks its group each time, so a change in the group shows through it at once.
    // Before this call the answer is 0, the same as for a resource without a group.
    config->GetPuzzleGroup(100)->SetActivePuzzle(2);
    EXPECT_EQ(resource->GetActivePuzzleId(), 2);
    EXPECT_EQ(config->GetResourceDefinition(3)->GetActivePuzzleId(), 0);
}

TEST_F(PuzzleTableTest, EntityGraphicsAndTheirDescriptions)
{
    // One item and no animation, which is enough to be accepted as a building description.
    const std::string description = R"(<object name="hall" width="10" height="10"><items>
<item image="hall_base.png" puzzleGroupId="-1" scaleX="1" scaleY="1"/></items></object>)";
    // Entity 2 points to a file that exists but has a different root element, so it counts as not
    // parsed. The three rows share graphic kind 2 in column 17, and a worker may use the same
    // description as a building.
    Config* config = load({}, {{"Config/entities.csv",
                                entities({entityRow(1, 1, {{4, "hall"}, {17, "2"}}), entityRow(2, 1, {{4, "lost"}, {17, "2"}}),
                                          entityRow(3, 2, {{4, "hall"}, {17, "2"}})})},
                               {"Buildings_xml/hall.xml", description},
                               {"Buildings_xml/lost.xml", "<notes/>"}});
    const ObjectDescription* hall = config->GetBuildingObjectDescription("hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->mvItems.size(), 1u);
    EXPECT_EQ(config->GetBuildingObjectDescription("lost"), nullptr);

    EntityGraphicalRepresentation* started = config->CreateEntityGraphicalRepresentation(config->GetEntityDefinition(1), true);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->GetEntity(), config->GetEntityDefinition(1));
    // The hall has no animated layer, so there is nothing to start.
    EXPECT_FALSE(started->AreAnimationsRunning());
    EntityGraphicalRepresentation* still = config->CreateEntityGraphicalRepresentation(config->GetEntityDefinition(3), false);
    EXPECT_FALSE(still->AreAnimationsRunning());
    // Has to come before the lost building is requested, since that request adds a message.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    config->CreateEntityGraphicalRepresentation(config->GetEntityDefinition(2), true);
    EXPECT_EQ(shownMessages(),
              (std::vector<std::string>{"XML for building 'lost' not found or not parsed.: Building XML not found!"}));
    // A null entity is answered with null, and no representation is made.
    EXPECT_EQ(config->CreateEntityGraphicalRepresentation(nullptr, true), nullptr);
}

TEST(DemoPackEntitiesTest, TheShippedTablesLoadWithoutAMessage)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
    engine::clearShownMessageBoxes();
    // The event manager is created ahead of Config and destroyed after it.
    MRWEventManager::Create();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();

    EXPECT_NE(config->mpDefaultColor1, nullptr);
    EXPECT_NE(config->mpDefaultColor2, nullptr);
    EXPECT_NE(config->mpDefaultColor3, nullptr);
    EXPECT_NE(config->mpDefaultCoatColor, nullptr);
    EXPECT_FALSE(config->GetCrestDefinitions().empty());

    // Each piece with a resource must name one that exists and has the same group, the rule whose
    // violation the earlier test provokes. Negative ids mean no resource and are skipped.
    for (const auto& entry : config->GetPuzzleDefinitions())
    {
        const int resource = entry.second->miResourceId;
        if (resource >= 0)
        {
            ASSERT_NE(config->GetResourceDefinition(resource), nullptr) << entry.first;
            EXPECT_EQ(config->GetResourceDefinition(resource)->miPuzzleGroupId, entry.second->miGroupId);
        }
    }
    for (int resource : {2, 31, 32, 99})
        EXPECT_NE(config->GetResourceDefinition(resource), nullptr) << resource;

    // These ids must exist and also be filed under the right type, because the lookups for
    // buildings, workers and tools give null for an entity of another type.
    for (int building : {3, 4, 17, 66, 68, 75, 95, 96, 118, 120, 121, 130, 131, 134, 169, 170, 182, 183, 501, 505})
        EXPECT_NE(config->GetBuildingDefinition(building), nullptr) << building;
    for (int worker : {2012, 2116, 2261})
        EXPECT_NE(config->GetWorkerDefinition(worker), nullptr) << worker;
    for (int tool : {1002, 1003, 1018, 1039, 1080, 1098})
        EXPECT_NE(config->GetToolDefinition(tool), nullptr) << tool;

    // Both sets are gathered in one pass over the entities and examined afterwards, so it does not
    // matter which entity supplies an effect.
    std::set<int> kinds;
    std::set<int> dialogsShown;
    for (const auto& entry : config->GetEntityDefinitions())
    {
        for (const EntityEffect& effect : entry.second->mvEffects)
        {
            kinds.insert(effect.miKind);
            // For effects of kind 65 the first parameter is a dialog id stored as a decimal, hence
            // the cast.
            if (effect.miKind == 65)
                dialogsShown.insert(static_cast<int>(effect.mfParameter1));
        }
        // The keys of the cost map are resource ids, so each has to lead to a definition.
        for (const auto& cost : entry.second->mmCost)
            EXPECT_NE(config->GetResourceDefinition(cost.first), nullptr) << entry.first;
    }
    for (int kind : {7, 17, 18, 39, 51, 76, 77, 78})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    // The lessons that follow these dialogs have no other way in: a building shows each.
    for (int dialog : {9, 18, 45})
    {
        // Two conditions per dialog: some entity effect shows it, and the dialog itself is
        // defined.
        EXPECT_EQ(dialogsShown.count(dialog), 1u) << dialog;
        EXPECT_NE(config->GetDialogDefinition(dialog), nullptr) << dialog;
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    Config::Destroy();
    MRWEventManager::Destroy();
    engine::FileUtils::destroyInstance();
}
