/*
 * Feeds small CSV texts through the configuration loader, checks the land, land spot and dialog
 * records that come out, then loads the demo pack's tables. The fixture's load takes puzzle rows
 * and a map from file path to text; spotRow and rows build such text, and the Config getters read
 * the result back. Errors take two forms: a malformed number or list stops the process and so runs
 * under EXPECT_DEATH, while a land spot or dialog row with too few fields is dropped with a
 * message box that the test inspects. The demo test has no fixture and handles the singletons
 * itself.
 */
#include "PuzzleTableFixture.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Progress/LandSave.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A whole land_slots row; `columns` replaces single fields, a key -n cuts the row to n fields.
std::string spotRow(int id, int village, int key, const std::map<int, std::string>& columns = {})
{
    // Fifteen fields, numbered 0 to 14, make a complete row. The list columns 4, 6 and 7 hold -1,
    // which adds no entry; an empty text in 4 or 7 would stop the load instead.
    std::vector<std::string> fields = {std::to_string(id), std::to_string(village), std::to_string(key), "0", "-1",
                                       "icon", "-1", "-1", "-1", "0", "0", "0", "name", "second", "0"};
    std::size_t count = fields.size();
    for (const auto& column : columns)
    {
        // A cut changes the number of fields joined, not the vector: {-14, ""} writes fields 0 to
        // 13 and leaves out the last. Keys index the vector directly, so a replaced column must
        // lie in 0 to 14 and a cut must be 15 at most.
        if (column.first < 0)
            count = static_cast<std::size_t>(-column.first);
        else
            fields[static_cast<std::size_t>(column.first)] = column.second;
    }
    std::string row;
    for (std::size_t i = 0; i < count; ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

std::string rows(const std::vector<std::string>& lines)
{
    // The header counts as row 0, so the first entry of lines is row 1 in the loader's messages.
    // No line break follows the last row, which must therefore be read up to the end of the text.
    std::string text = "header";
    for (const std::string& line : lines)
        text += "\r\n" + line;
    return text;
}

std::vector<int> sorted(std::vector<int> values)
{
    // The parameter is a copy, so the configuration's own list keeps its order. This lets a test
    // compare contents where the order is not part of what it checks.
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

TEST_F(PuzzleTableTest, LandCellLists)
{
    // Column 2 fills mvCells and column 3 mvSecondCells. A list that starts with -1 gives no
    // cells, even when items follow as in "-1;7;7", and an empty or absent column gives none
    // either. The last row repeats id 1 with one cell in column 2; the expected name land_01 and
    // count 0 show that the first row wins.
    Config* config = load({}, {{"Config/land.csv", rows({"1,land_01,-1,3;1.5;2;4;0.5;1", "2,empty,", "3,short",
                                                         "4,dashed,-1;7;7,-1", "1,repeat,1;1;1"})}});
    struct Case
    {
        int land;
        const char* name;
        std::size_t cells, secondCells;
    };
    const Case cases[] = {{1, "land_01", 0, 2}, {2, "empty", 0, 0}, {3, "short", 0, 0}, {4, "dashed", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.land);
        const LandDefinition* land = config->GetLandDefinition(c.land);
        ASSERT_NE(land, nullptr);
        EXPECT_EQ(land->msName, c.name);
        EXPECT_EQ(land->mvCells.size(), c.cells);
        EXPECT_EQ(land->mvSecondCells.size(), c.secondCells);
    }
    // Items are taken in threes, so "3;1.5;2;4;0.5;1" becomes the cells (3, 1.5, 2) and (4, 0.5,
    // 1).
    const std::vector<LandCell>& cells = config->GetLandDefinition(1)->mvSecondCells;
    EXPECT_EQ(cells[0].miValue, 3);
    EXPECT_FLOAT_EQ(cells[0].mfValue1, 1.5f);
    EXPECT_FLOAT_EQ(cells[0].mfValue2, 2.0f);
    EXPECT_EQ(cells[1].miValue, 4);
    EXPECT_FLOAT_EQ(cells[1].mfValue1, 0.5f);
    EXPECT_FLOAT_EQ(cells[1].mfValue2, 1.0f);
    EXPECT_EQ(config->GetLandDefinition(9), nullptr);
}

TEST_F(PuzzleTableTest, LandCellListOfFourItemsStops)
{
    // Four items leave a remainder of 1 when divided by three, which breaks the grouping into
    // cells. EXPECT_DEATH runs the load in a child process and matches its error output as a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(load({}, {{"Config/land.csv", rows({"1,land,3;1.5;2;4"})}}), "cellParts.size\\(\\)%3 == 0");
    // Here the count is right and the first item is not a number, so the message names the cell
    // instead. Columns count from 0, which makes the list column 2.
    EXPECT_DEATH(load({}, {{"Config/land.csv", rows({"1,land,x;1;1"})}}), "Config/land.csv row 1 column 2");
}

TEST_F(PuzzleTableTest, EveryLandOwnsASaveThatTheDynamicClearResets)
{
    // The roof colour comes from the colour row with id 1 and the wall colour from the row with id
    // 2, in both cases from the three fields after the id.
    Config* config = load({}, {{"Config/land.csv", rows({"1,a", "2,b"})},
                               {"Config/colors.csv", "h\r\n1,1,2,3,1,0,2,0\r\n2,4,5,6,1,0,3,0\r\n"}});
    for (int id : {1, 2})
    {
        LandDefinition* land = config->GetLandDefinition(id);
        ASSERT_NE(land->GetLandSave(), nullptr);
        EXPECT_EQ(land->GetLandSave()->GetLand(), land);
        EXPECT_EQ(land->GetLandSave()->mCastleRoofColor, engine::Color3B(1, 2, 3));
        EXPECT_EQ(land->GetLandSave()->mCastleWallsColor, engine::Color3B(4, 5, 6));
        // Puts an entry into the save, so that the empty map expected after the clear proves a
        // reset. The lands themselves must outlive that clear, because they are looked up again
        // below.
        land->GetLandSave()->SetDecorCount(7, 3);
    }
    config->ClearDynamicConfigs();
    for (int id : {1, 2})
        EXPECT_TRUE(config->GetLandDefinition(id)->GetLandSave()->mmDecorsCounts.empty()) << id;
}

TEST_F(PuzzleTableTest, LandSaveColoursFallBackWithoutDefaults)
{
    // No colour table is supplied, so the save takes its built-in roof and wall colours.
    Config* config = load({}, {{"Config/land.csv", rows({"1,a"})}});
    const LandSave* save = config->GetLandDefinition(1)->GetLandSave();
    EXPECT_EQ(save->mCastleRoofColor, engine::Color3B(169, 40, 8));
    EXPECT_EQ(save->mCastleWallsColor, engine::Color3B(255, 213, 179));
}

TEST_F(PuzzleTableTest, LandSpotColumnsLinksAndLookups)
{
    // Column 8 names the parent spot: 10, 11 and 12 all point to spot 5. Spots 10 and 12 share key
    // 100, so the parent lists 100 once, beside 110. The second row for spot 5 brings key 60 and
    // village 6, and neither may be found later.
    Config* config = load({}, {{"Config/land_slots.csv",
                                rows({spotRow(5, 1, 50), spotRow(10, -1, 100, {{8, "5"}, {7, "4;-1;6"}, {4, "3;-1;2"}}),
                                      spotRow(11, 2, 110, {{8, "5"}, {6, "0;1;269;270;-5;12"}}),
                                      spotRow(12, 3, 100, {{8, "5"}}),
                                      spotRow(20, 4, 200, {{3, "7"}, {5, ""}, {9, "9"}, {10, "10"}, {11, "2"},
                                                           {12, "village_four"}, {13, "more"}, {14, "14"}}),
                                      spotRow(5, 6, 60), ",1,2,3", spotRow(30, 7, 300, {{-14, ""}})})}});
    const LandSpotDefinition* parent = config->GetLandSpotDefinitionBySpotId(5);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(sorted(parent->mvChildSpotKeys), (std::vector<int>{100, 110}));

    const LandSpotDefinition* spot10 = config->GetLandSpotDefinitionBySpotId(10);
    // The -1 inside "4;-1;6" is dropped before the values are numbered, so 6 sits at index 1. An
    // index outside the list answers -1.
    EXPECT_EQ(spot10->mvIndexedValues, (std::vector<std::int32_t>{4, 6}));
    EXPECT_EQ(spot10->GetIndexedValue(0), 4);
    EXPECT_EQ(spot10->GetIndexedValue(1), 6);
    EXPECT_EQ(spot10->GetIndexedValue(3), -1);
    EXPECT_EQ(spot10->GetIndexedValue(-1), -1);
    EXPECT_EQ(spot10->mIdSet, (std::set<std::int32_t>{2, 3}));
    // Ids from 1 to 269 are kept in the order written. Of "0;1;269;270;-5;12" the values 0, 270
    // and -5 fall out, which tests both edges of the range.
    EXPECT_EQ(config->GetLandSpotDefinitionBySpotId(11)->mvIds, (std::vector<std::int32_t>{1, 269, 12}));

    // An empty text column keeps every later column in place.
    const LandSpotDefinition* spot20 = config->GetLandSpotDefinitionBySpotId(20);
    EXPECT_EQ(spot20->msText, "");
    EXPECT_EQ(spot20->miValue1, 7);
    EXPECT_EQ(spot20->miValue2, 9);
    EXPECT_EQ(spot20->miValue3, 10);
    // The column holds 2, so a value other than 1 also sets the flag.
    EXPECT_TRUE(spot20->mbFlag);
    EXPECT_EQ(spot20->msName, "village_four");
    EXPECT_EQ(spot20->msSecondText, "more");
    EXPECT_EQ(spot20->miValue5, 14);
    EXPECT_EQ(spot20->miValue4, 0);

    // By key and by village; a repeated key or spot id keeps the first row.
    EXPECT_EQ(config->GetLandSpotDefinition(100), spot10);
    EXPECT_EQ(config->GetLandSpotDefinition(200), spot20);
    EXPECT_EQ(config->GetLandSpotDefinitionOfVillage(4), spot20);
    EXPECT_EQ(config->GetLandSpotDefinitionOfVillage(1), parent);
    // The one row with village 6 repeats spot id 5 and was dropped, so it left no entry under its
    // village or its key.
    EXPECT_EQ(config->GetLandSpotDefinitionOfVillage(6), nullptr);
    EXPECT_EQ(config->GetLandSpotDefinition(60), nullptr);
    EXPECT_EQ(config->GetLandSpotDefinitionBySpotId(99), nullptr);
    // The five are spots 5, 10, 11, 12 and 20. Spot 12 still counts although its key 100 answers
    // spot 10.
    EXPECT_EQ(config->GetLandSpotDefinitions().size(), 5u);

    // The short row is refused with a message; the row without an id is no spot.
    EXPECT_EQ(config->GetLandSpotDefinitionBySpotId(30), nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    // Row numbers follow the file, so the skipped row without an id counts as row 7 and the short
    // one is row 8.
    EXPECT_NE(engine::getShownMessageBoxes()[0].message.find("Config/land_slots.csv: row 8 has 14 fields"),
              std::string::npos);
}

TEST_F(PuzzleTableTest, LandSpotEmptyListCellStops)
{
    // An empty list cell is an error, unlike the empty text column accepted above. The second case
    // shows that a gap between two separators, as in "4;;6", is refused too.
    EXPECT_DEATH(load({}, {{"Config/land_slots.csv", rows({spotRow(1, 1, 1, {{4, ""}})})}}),
                 "Config/land_slots.csv row 1 column 4");
    EXPECT_DEATH(load({}, {{"Config/land_slots.csv", rows({spotRow(1, 1, 1, {{7, "4;;6"}})})}}),
                 "Config/land_slots.csv row 1 column 7");
}

TEST_F(PuzzleTableTest, DialogLinesInRowOrder)
{
    // Rows with the same id add lines to one dialog even when other rows stand between them, as
    // the two rows for 7 do. The row without an id is skipped silently, whereas the four-field row
    // for 9 is reported.
    Config* config = load({}, {{"Config/dialogs.csv", rows({"7,2116,1,dlg_7_a,bld_well.png,0.5,1,0", "8,2001,2,dlg_8,,,0,1",
                                                            ",2001,1,skipped,,,0,0", "7,2001,3,dlg_7_b,,2,0,0",
                                                            "9,2001,1,short"})}});
    const DialogDefinition* seven = config->GetDialogDefinition(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->miId, 7);
    ASSERT_EQ(seven->mvLines.size(), 2u);
    const DialogLine& first = seven->mvLines[0];
    EXPECT_EQ(first.miCharacterId, 2116);
    EXPECT_EQ(first.miValue1, 1);
    EXPECT_EQ(first.msTextKey, "dlg_7_a");
    EXPECT_EQ(first.msPictureName, "bld_well.png");
    EXPECT_FLOAT_EQ(first.mfPictureScale, 0.5f);
    EXPECT_TRUE(first.mbShowOnce);
    EXPECT_FALSE(first.mbLightText);
    EXPECT_EQ(seven->mvLines[1].msTextKey, "dlg_7_b");
    EXPECT_EQ(seven->mvLines[1].miValue1, 3);

    const DialogDefinition* eight = config->GetDialogDefinition(8);
    ASSERT_EQ(eight->mvLines.size(), 1u);
    // An empty scale field reads 1, not 0, so the picture keeps its full size.
    EXPECT_FLOAT_EQ(eight->mvLines[0].mfPictureScale, 1.0f);
    EXPECT_EQ(eight->mvLines[0].msPictureName, "");
    EXPECT_TRUE(eight->mvLines[0].mbLightText);

    EXPECT_EQ(config->GetDialogDefinition(9), nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_NE(engine::getShownMessageBoxes()[0].message.find("row 5 has 4 fields"), std::string::npos);
}

// The demo pack's kingdom tables load without a message and hold what the map and the
// tutorials ask for.
TEST(DemoKingdomTablesTest, LoadCleanlyWithTheRecordsTheGameNames)
{
    // The bundle path must be set before the tables load, and message boxes left by earlier tests
    // must be cleared, or the check for an empty list would count them.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
    engine::clearShownMessageBoxes();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    ASSERT_NE(config->GetLandDefinition(1), nullptr);
    EXPECT_EQ(config->GetLandDefinition(1)->msName, "land_01");
    EXPECT_EQ(config->GetLandSpotDefinition(1), config->GetLandSpotDefinitionOfVillage(1));
    EXPECT_NE(config->GetLandSpotDefinition(2), nullptr);
    for (int village : {1, 2, 3, 4, 5, 7})
        EXPECT_NE(config->GetLandSpotDefinitionOfVillage(village), nullptr) << village;
    for (int castle : {1, 7})
    {
        ASSERT_NE(config->GetCastleEntityDefinition(castle), nullptr) << castle;
        EXPECT_EQ(config->GetCastleEntityDefinition(castle)->miLandId, 1);
    }
    EXPECT_NE(config->GetBuildingObjectDescription("castle_01"), nullptr);
    // The castle and its upgrade are castle parts on the castle's spot; once the castle
    // stands, the upgrade is the one kingdom building it leads to.
    const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(1);
    const CastleEntityDefinition* upgrade = config->GetCastleEntityDefinition(7);
    for (const CastleEntityDefinition* part : {castle, upgrade})
    {
        EXPECT_TRUE(part->IsCastlePart()) << part->GetId();
        EXPECT_EQ(part->GetSpotType(), 1) << part->GetId();
    }
    EXPECT_FALSE(castle->IsKingdomBuilding());
    EXPECT_TRUE(upgrade->IsKingdomBuilding());
    EXPECT_EQ(upgrade->GetPredecessors(), (std::vector<std::int32_t>{1}));
    std::vector<std::int32_t> offered;
    // Follow-up ids without a castle entity are passed over. Of those found, kingdom buildings are
    // collected, and one that is a castle part must have spot type 1; other follow-ups may have
    // any spot type.
    for (int next : castle->GetFollowUps())
        if (const CastleEntityDefinition* followUp = config->GetCastleEntityDefinition(next))
        {
            if (followUp->IsKingdomBuilding())
                offered.push_back(next);
            EXPECT_FALSE(followUp->IsCastlePart() && followUp->GetSpotType() != 1) << next;
        }
    EXPECT_EQ(offered, (std::vector<std::int32_t>{7}));
    EXPECT_NE(upgrade->GetVillageActions(1), nullptr);
    for (int dialog : {2, 47, 163, 164, 245, 2012})
        EXPECT_NE(config->GetDialogDefinition(dialog), nullptr) << dialog;

    Config::Destroy();
    engine::FileUtils::destroyInstance();
}
