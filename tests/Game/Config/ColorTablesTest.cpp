/*
 * Checks the colour, coat colour and crest tables and how an entity picks its two paint colours
 * from them. One shared table covers start colours, defaults, unlock keys and a repeated id, and
 * idsOf reduces the returned lists to ids so that content and order are compared together. Colours
 * and coat colours share a row layout but keep separate unlock states and choose their defaults
 * differently. Some tests destroy the configuration and load again, since a changed file has no
 * effect until it is read.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// id, red, green, blue, unlocked at start, order, default kind, unlock key
const char* const kColors = "id,r,g,b,start,order,default,key\r\n"
                            "1,10,20,30,1,30,1,0\r\n"
                            "2,300,0,0,1,10,1,0\r\n"
                            "3,0,0,255,1,20,2,5\r\n"
                            "4,1,1,1,0,15,3,7\r\n"
                            "5,2,2,2,0,25,0,7\r\n"
                            "4,9,9,9,1,5,3,7\r\n";

std::vector<int> idsOf(const std::vector<const ColorDefinition*>& colors)
{
    // Keeps the order of the list, which the tests rely on: unlocked colours have to come sorted
    // by their order column, not by id or row.
    std::vector<int> ids;
    for (const ColorDefinition* color : colors)
        ids.push_back(color->miId);
    return ids;
}

} // namespace

TEST_F(PuzzleTableTest, ColourTableDefaultsOrderAndRepeatedIds)
{
    Config* config = load({}, {{"Config/colors.csv", kColors},
                               {"Config/coat_colors.csv", "h\r\n7,1,2,3,1,2,2,0\r\n8,4,5,6,0,1,1,0\r\n"}});
    // Colours 1 and 2 are both of kind 1, and the first row wins. Colour 4 becomes the default of
    // kind 3 even though it is still locked.
    EXPECT_EQ(config->mpDefaultColor1, config->GetColorDefinition(1));
    EXPECT_EQ(config->mpDefaultColor2, config->GetColorDefinition(3));
    EXPECT_EQ(config->mpDefaultColor3, config->GetColorDefinition(4));
    // The channel is cut to one byte: 300 - 256 = 44.
    EXPECT_EQ(config->GetColorDefinition(2)->mColor, engine::Color3B(44, 0, 0));
    EXPECT_EQ(config->GetColorDefinition(3)->miUnlockKey, 5);
    EXPECT_EQ(config->GetColorDefinition(9), nullptr);
    // The repeated 4 keeps the first row and enters no list, though it is unlocked at start.
    EXPECT_EQ(config->GetColorDefinition(4)->mColor, engine::Color3B(1, 1, 1));
    // Orders 10, 20 and 30. Colours 4 and 5 are missing because they are locked at the start.
    EXPECT_EQ(idsOf(config->GetUnlockedColors()), (std::vector<int>{2, 3, 1}));

    // The coat table takes only kind 1 as its default.
    EXPECT_EQ(config->mpDefaultCoatColor->miId, 8);
    EXPECT_EQ(idsOf(config->GetUnlockedCoatColors()), (std::vector<int>{7}));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, ColourDefaultsOfKindsOneOneTwo)
{
    Config* config = load({}, {{"Config/colors.csv", "h\r\n1,0,0,0,0,0,1,0\r\n2,0,0,0,0,0,1,0\r\n3,0,0,0,0,0,2,0\r\n"}});
    EXPECT_EQ(config->mpDefaultColor1->miId, 1);
    // The second colour of kind 1 must not move into the second slot, which waits for kind 2. With
    // no row of kind 3 the third default stays null, so users of it have to check.
    EXPECT_EQ(config->mpDefaultColor2->miId, 3);
    EXPECT_EQ(config->mpDefaultColor3, nullptr);
}

TEST_F(PuzzleTableTest, UnlockingColoursByKey)
{
    Config* config = load({}, {{"Config/colors.csv", kColors}, {"Config/coat_colors.csv", kColors}});
    // Key 7 belongs to colours 4 and 5, both locked. Key 99 belongs to none and also answers
    // false, while key 5 is true because colour 3 is unlocked from the start.
    EXPECT_FALSE(config->IsColorWithKeyUnlocked(7));
    EXPECT_FALSE(config->IsColorWithKeyUnlocked(99));
    EXPECT_TRUE(config->IsColorWithKeyUnlocked(5));

    config->UnlockColorsWithKey(7);
    // Colours 4 and 5 have orders 15 and 25, so they slot in between 10, 20 and 30 and are not
    // appended at the end.
    const std::vector<int> unlocked = {2, 4, 3, 5, 1};
    EXPECT_EQ(idsOf(config->GetUnlockedColors()), unlocked);
    // A second call with the same key must not list the colours twice.
    config->UnlockColorsWithKey(7);
    EXPECT_EQ(idsOf(config->GetUnlockedColors()), unlocked);
    EXPECT_TRUE(config->IsColorWithKeyUnlocked(7));
    config->UnlockColorsWithKey(99);
    EXPECT_EQ(idsOf(config->GetUnlockedColors()), unlocked);

    // The coat colours are unlocked on their own.
    EXPECT_FALSE(config->IsCoatColorWithKeyUnlocked(7));
    config->UnlockCoatColorsWithKey(7);
    EXPECT_TRUE(config->IsCoatColorWithKeyUnlocked(7));
    EXPECT_EQ(idsOf(config->GetUnlockedCoatColors()), unlocked);
}

TEST_F(PuzzleTableTest, ShortColourRowIsSkippedAndABrokenOneStops)
{
    // Row 1 has seven of the eight fields. It is dropped with one message box, and the kind 1
    // default passes to the next row.
    Config* config = load({}, {{"Config/colors.csv", "h\r\n1,0,0,0,1,0,1\r\n2,0,0,0,1,0,1,0\r\n"}});
    EXPECT_EQ(config->GetColorDefinition(1), nullptr);
    EXPECT_EQ(config->mpDefaultColor1->miId, 2);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    Config::Destroy();

    // All eight fields are there this time, but column 1 is not a number, which stops the program
    // instead of skipping the row.
    mBundle.write("Config/colors.csv", "h\r\n1,red,0,0,1,0,1,0\r\n");
    // Done by hand, not through load, so that reading the tables is the one step inside the death
    // check.
    Config::Create();
    EXPECT_DEATH(Config::GetInstance()->LoadStaticConfigs(), "Config/colors.csv row 1 column 1");
}

TEST_F(PuzzleTableTest, CrestRowsCarryTheirColumnsOver)
{
    // Row 2 stops after the image and takes 3, 4 and 17 from row 1. Row 3 holds nothing but its id
    // and so takes the image of row 2 as well. Reordering such rows in the file changes their
    // values.
    Config* config = load({}, {{"Config/coat_of_arms.csv", "id,image,kind,value,unlock\r\n"
                                                           "1,crest_01.png,3,4,17\r\n"
                                                           "2,crest_02.png\r\n"
                                                           "3\r\n"
                                                           "1,crest_06.png,5,0,0\r\n"}});
    const CrestDefinition* second = config->GetCrestDefinition(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->msImageName, "crest_02.png");
    EXPECT_EQ(second->miUnlockKind, 3);
    EXPECT_EQ(second->miValue1, 4);
    EXPECT_EQ(second->miUnlockValue, 17);
    EXPECT_EQ(config->GetCrestDefinition(3)->msImageName, "crest_02.png");
    EXPECT_EQ(config->GetCrestDefinition(1)->msImageName, "crest_01.png");
    // The repeated id 1 adds no fourth crest, and the first image stays.
    EXPECT_EQ(config->GetCrestDefinitions().size(), 3u);
    EXPECT_EQ(config->GetCrestDefinition(4), nullptr);
}

TEST_F(PuzzleTableTest, PaintColoursOfAnEntity)
{
    // The same entity is asked throughout while the configuration comes and goes, so its colours
    // must be looked up on each call.
    EntityDefinition entity;
    // Without a configuration, and then without a colour table, the built-in colours.
    EXPECT_EQ(entity.GetPrimaryColor(), engine::Color3B(169, 40, 8));
    EXPECT_EQ(entity.GetSecondaryColor(), engine::Color3B(255, 213, 179));
    load({});
    EXPECT_EQ(entity.GetPrimaryColor(), engine::Color3B(169, 40, 8));
    EXPECT_EQ(entity.GetSecondaryColor(), engine::Color3B(255, 213, 179));
    Config::Destroy();

    // Written straight to the bundle, so the plain load below finds the table.
    mBundle.write("Config/colors.csv", kColors);
    load({});
    // The kinds are crossed: the primary colour takes the default of kind 2 and the secondary that
    // of kind 1.
    EXPECT_EQ(entity.GetPrimaryColor(), engine::Color3B(0, 0, 255)); // kind 2
    EXPECT_EQ(entity.GetSecondaryColor(), engine::Color3B(10, 20, 30)); // kind 1
    // An id of its own takes precedence over the defaults. Colour 5 is locked, which does not
    // matter for painting.
    entity.miFirstColorId = 5;
    entity.miSecondColorId = 2;
    EXPECT_EQ(entity.GetPrimaryColor(), engine::Color3B(2, 2, 2));
    EXPECT_EQ(entity.GetSecondaryColor(), engine::Color3B(44, 0, 0));
    // No colour has id 40. The result is the built-in pair, not the defaults of the table,
    // although a table is loaded.
    entity.miFirstColorId = entity.miSecondColorId = 40;
    EXPECT_EQ(entity.GetPrimaryColor(), engine::Color3B(169, 40, 8));
    EXPECT_EQ(entity.GetSecondaryColor(), engine::Color3B(255, 213, 179));
}
