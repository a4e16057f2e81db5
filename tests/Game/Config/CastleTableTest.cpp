/*
 * Loads small castle tables written by the tests themselves and checks what the configuration
 * makes of them: prices, list columns, lookups by id and by land, message boxes and the stops on
 * bad input. castleRow builds a full row and swaps single columns, castles joins rows under a
 * header, and the fixture's load puts the files in place and returns the Config to question.
 * Tolerated mistakes are read back through shownMessages, fatal ones through death tests. Column
 * keys count from 0 in the order of castleRow's list, so moving a field there shifts the meaning
 * of the keys.
 */
#include "PuzzleTableFixture.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Progress/LandSave.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A whole castle row; `columns` replaces single fields, a key -n cuts the row to n fields.
std::string castleRow(int id, int land, const std::map<int, std::string>& columns = {})
{
    // There are 23 fields, columns 0 to 22. Both kinds of key index this list directly, so a
    // replacement key must lie in 0 to 22 and a cut in -1 to -23.
    std::vector<std::string> fields = {std::to_string(id), std::to_string(land), "castle_name", "castle_gfx", "1", "1",
                                       "1", "100", "-1", "-1", "-1", "0", "60", "0", "-1", "1", "0", "-1", "-1", "0",
                                       "-1", "0", "-1"};
    std::size_t count = fields.size();
    for (const auto& column : columns)
    {
        // The map runs in ascending key order, so a cut comes before the replacements. It lowers
        // the count but leaves the vector whole, so a replacement beyond the cut still has a field
        // to write to. {-8, ""} gives columns 0 to 7, ending with the price of 100.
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

std::string castles(const std::vector<std::string>& rows)
{
    // Each row brings its line break in front, so the text ends without one. The header is row 0
    // and the first castle row 1, which is the numbering the stop messages use.
    std::string text = "id,land,name";
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

std::vector<std::string> shownMessages()
{
    // Title and text are joined so that one vector comparison covers the wording, the order and
    // the number of boxes.
    std::vector<std::string> messages;
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        messages.push_back(box.title + ": " + box.message);
    return messages;
}

const char* const kLand = "id,name\r\n1,land_01\r\n";

} // namespace

TEST_F(PuzzleTableTest, CastlePriceGrowsWithTheLandsBuiltCastles)
{
    Config* config = load({}, {{"Config/land.csv", kLand},
                               {"Config/castle.csv", castles({castleRow(1, 1), castleRow(2, 1, {{16, "1"}}),
                                                              castleRow(3, 1), castleRow(4, 9)})}});
    // Set after loading and still reflected below, so the price is worked out when it is asked
    // for, not stored by the table reader.
    config->miCastlePriceStep = 25;
    LandSave* save = config->GetLandDefinition(1)->GetLandSave();
    save->SetDecorCount(1, 2);
    save->SetDecorCount(3, 1);
    save->SetDecorCount(2, 1);  // fixed price: not counted
    save->SetDecorCount(99, 5); // no such castle: not counted
    EXPECT_EQ(save->CountBuiltCastles(), 3);
    // The row's price is 100 and three castles count on land 1 (two of id 1, one of id 3), so 100
    // + 3 * 25 = 175.
    EXPECT_EQ(config->GetCastleEntityDefinition(1)->GetPrice(), 175);
    // Column 16 is 1 in this row, which fixes the price: the step is not added to it, just as the
    // castle is not counted for the others.
    EXPECT_EQ(config->GetCastleEntityDefinition(2)->GetPrice(), 100);
    EXPECT_EQ(config->GetCastleEntityDefinition(4)->GetPrice(), 100); // its land is missing
    // Column 12 holds 60, and 60 / 4 = 15.
    EXPECT_FLOAT_EQ(config->GetCastleEntityDefinition(1)->GetDurationFor(4.0f), 15.0f);
}

TEST_F(PuzzleTableTest, CastleColumnsAndLists)
{
    // The lists mix real values with -1 in different places. In column 18 a -1 is dropped alone,
    // so 3;1.5;2 behind it still forms a triple. In columns 20 and 22 a -1 takes the next value
    // with it: 5;2 | 5;4 | -1;9 | 6;1 and 1;7;0.5;2 | -1;9 | 1;8;1.5;3 | 4;1;1;1. Skipping more or
    // less would shift the groups that follow.
    Config* config = load({}, {{"Config/castle.csv",
                                castles({castleRow(42, 1, {{9, "c3;12;-1"}, {8, "-1;4;5"}, {10, "7;-1"},
                                                           {11, "30"}, {13, "13"}, {14, "14"}, {17, "6"},
                                                           {18, "-1;3;1.5;2"}, {19, "19"}, {20, "5;2;5;4;-1;9;6;1"},
                                                           {21, "2.25"}, {22, "1;7;0.5;2;-1;9;1;8;1.5;3;4;1;1;1"}}),
                                         castleRow(7, 1, {{-8, ""}}), castleRow(123, 2, {{17, "-1"}}),
                                         castleRow(7, 2)})}});
    const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(42);
    ASSERT_NE(castle, nullptr);
    // The text form of the id is padded with zeros to three digits: 42 gives 042, 7 gives 007, and
    // 123 stays as it is.
    EXPECT_EQ(castle->msIdText, "042");
    // Column 9 feeds two lists. The c in c3 sends 3 to the collections, the bare 12 goes to the
    // entities, and -1 goes to neither.
    EXPECT_EQ(castle->mvRequiredCollections, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(castle->mvRequiredEntities, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(castle->mvBuildOn, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(castle->mvUnlockedEntities, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(castle->GetBonusValue(), 30);
    EXPECT_EQ(castle->miValue1, 13);
    EXPECT_EQ(castle->miSecondId, 14);
    EXPECT_EQ(castle->miValue3, 6);
    EXPECT_EQ(castle->miValue2, 19);
    EXPECT_DOUBLE_EQ(castle->mdValue, 2.25);
    ASSERT_EQ(castle->mvEntries.size(), 1u);
    EXPECT_EQ(castle->mvEntries[0].miValue, 3);
    EXPECT_FLOAT_EQ(castle->mvEntries[0].mfValue1, 1.5f);
    EXPECT_FLOAT_EQ(castle->mvEntries[0].mfValue2, 2.0f);
    // Entity 5 is given twice, first with 2 and then with 4. The first count stays, and the second
    // causes the one message box checked below.
    EXPECT_EQ(castle->mmRequirements, (std::map<std::int32_t, std::int32_t>{{5, 2}, {6, 1}}));
    EXPECT_EQ(castle->GetRequiredEntityCount(5), 2);
    // The 9 stood behind a -1 and was skipped with it, so it reads as an entity that is not
    // required: 0, not an error.
    EXPECT_EQ(castle->GetRequiredEntityCount(9), 0);
    // Groups with the same leading number are collected in row order, so key 1 holds both 7 and 8.
    // An unknown key gives null, not an empty list.
    const std::vector<CastleEntry>* grouped = castle->FindGroupedEntries(1);
    ASSERT_NE(grouped, nullptr);
    ASSERT_EQ(grouped->size(), 2u);
    EXPECT_EQ((*grouped)[0].miValue, 7);
    EXPECT_FLOAT_EQ((*grouped)[0].mfValue1, 0.5f);
    EXPECT_FLOAT_EQ((*grouped)[0].mfValue2, 2.0f);
    EXPECT_EQ((*grouped)[1].miValue, 8);
    EXPECT_FLOAT_EQ((*grouped)[1].mfValue1, 1.5f);
    EXPECT_FLOAT_EQ((*grouped)[1].mfValue2, 3.0f);
    ASSERT_NE(castle->FindGroupedEntries(4), nullptr);
    EXPECT_EQ(castle->FindGroupedEntries(-1), nullptr);
    EXPECT_EQ(castle->FindGroupedEntries(9), nullptr);
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Warning: Podwojnie podana cena"}));

    // Eight fields: everything after them keeps its starting value.
    CastleEntityDefinition* short7 = config->GetCastleEntityDefinition(7);
    EXPECT_EQ(short7->msIdText, "007");
    EXPECT_EQ(short7->miLandId, 1);
    EXPECT_EQ(short7->miPrice, 100);
    EXPECT_TRUE(short7->mvBuildOn.empty());
    EXPECT_TRUE(short7->mvEntries.empty());
    EXPECT_TRUE(short7->mmRequirements.empty());
    EXPECT_TRUE(short7->mmGroupedEntries.empty());
    EXPECT_EQ(short7->miValue3, 0);
    EXPECT_EQ(short7->miDuration, -1);
    EXPECT_FALSE(short7->mbFixedPrice);

    EXPECT_EQ(config->GetCastleEntityDefinition(123)->msIdText, "123");
    // This row does reach column 17, but its -1 is stored as 0, the same value the short row
    // keeps.
    EXPECT_EQ(config->GetCastleEntityDefinition(123)->miValue3, 0);

    // Listed by land in table order; the repeated 7 keeps the first row and joins no list.
    const std::vector<CastleEntityDefinition*>* land1 = config->GetCastleEntitiesOfLand(1);
    ASSERT_NE(land1, nullptr);
    // Pointers are compared, so the land's list must hold the very objects the id lookup returns.
    EXPECT_EQ(*land1, (std::vector<CastleEntityDefinition*>{config->GetCastleEntityDefinition(42), short7}));
    ASSERT_NE(config->GetCastleEntitiesOfLand(2), nullptr);
    EXPECT_EQ(config->GetCastleEntitiesOfLand(2)->size(), 1u);
    EXPECT_EQ(config->GetCastleEntitiesOfLand(3), nullptr);
    EXPECT_EQ(config->GetCastleEntityDefinition(8), nullptr);
}

TEST_F(PuzzleTableTest, CastleListDuplicatesShowTheEntityMessages)
{
    // Boxes are expected in column order: 8, then 9, then 10. Within column 9 the second 12 comes
    // before the second c3, so the entity message precedes the collection one. The texts are
    // compared whole, spelling and language included.
    load({}, {{"Config/castle.csv", castles({castleRow(1, 1, {{8, "4;4"}, {9, "12;c3;12;c3"}, {10, "7;7"}})})}});
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Entity ooops!: Double build on ID - 4 passed to Entity - 1!",
                                                         "Warning: Duplicate required entity id",
                                                         "Warning: Duplicate required collection id",
                                                         "Warning: Podwojnie podane entity do unlockowania"}));
}

TEST_F(PuzzleTableTest, CastleIncompleteGroupsKeepTheWholeOnes)
{
    // Groups take three values in column 18, two in column 20 and four in column 22. That leaves
    // 4;5, then 3, then 5;6 over, and these must not become entries, which is why key 5 is looked
    // up below.
    Config* config =
        load({}, {{"Config/castle.csv", castles({castleRow(1, 1, {{18, "1;2;3;4;5"}, {20, "1;2;3"}, {22, "1;2;3;4;5;6"}}),
                                                 castleRow(2, 1, {{18, "-1"}, {20, "-1"}, {22, "-1"}})})}});
    const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(1);
    ASSERT_EQ(castle->mvEntries.size(), 1u);
    EXPECT_EQ(castle->mvEntries[0].miValue, 1);
    EXPECT_EQ(castle->mmRequirements, (std::map<std::int32_t, std::int32_t>{{1, 2}}));
    ASSERT_NE(castle->FindGroupedEntries(1), nullptr);
    EXPECT_EQ(castle->FindGroupedEntries(1)->size(), 1u);
    EXPECT_EQ(castle->FindGroupedEntries(5), nullptr);
    const std::vector<std::string> messages = shownMessages();
    ASSERT_EQ(messages.size(), 3u); // one per list; lone -1 lists say nothing
    EXPECT_NE(messages[0].find("column 18"), std::string::npos);
    EXPECT_NE(messages[1].find("column 20"), std::string::npos);
    EXPECT_NE(messages[2].find("column 22"), std::string::npos);

    const CastleEntityDefinition* empty = config->GetCastleEntityDefinition(2);
    EXPECT_TRUE(empty->mvEntries.empty());
    EXPECT_TRUE(empty->mmRequirements.empty());
    EXPECT_TRUE(empty->mmGroupedEntries.empty());
}

TEST_F(PuzzleTableTest, CastleOfGraphicKindTwoReadsItsDescription)
{
    // Column 15 selects the graphic kind and column 3 names the XML file. Both files exist, so the
    // null result for castle_02 comes from its kind, not from a missing file.
    Config* config = load({}, {{"Config/castle.csv", castles({castleRow(1, 1, {{3, "castle_01"}, {15, "2"}}),
                                                              castleRow(2, 1, {{3, "castle_02"}})})},
                               {"Buildings_xml/castle_01.xml", R"(<object name="keep"/>)"},
                               {"Buildings_xml/castle_02.xml", R"(<object name="unread"/>)"}});
    ASSERT_NE(config->GetBuildingObjectDescription("castle_01"), nullptr);
    EXPECT_EQ(config->GetBuildingObjectDescription("castle_01")->msName, "keep");
    EXPECT_EQ(config->GetBuildingObjectDescription("castle_02"), nullptr);
    // Castles are static: clearing the dynamic tables keeps their descriptions.
    config->ClearDynamicConfigs();
    EXPECT_NE(config->GetBuildingObjectDescription("castle_01"), nullptr);
}

TEST_F(PuzzleTableTest, CastleStrictColumnStops)
{
    // The row is otherwise valid, so the stop can only come from the changed column. The expected
    // text is a pattern searched for in the dying process's error output, and it must name file,
    // row and column.
    EXPECT_DEATH(load({}, {{"Config/castle.csv", castles({castleRow(1, 1, {{16, "yes"}})})}}),
                 "Config/castle.csv row 1 column 16");
    // A c announces a collection id, so a number has to follow it.
    EXPECT_DEATH(load({}, {{"Config/castle.csv", castles({castleRow(1, 1, {{9, "cx"}})})}}),
                 "Config/castle.csv row 1 column 9");
}
