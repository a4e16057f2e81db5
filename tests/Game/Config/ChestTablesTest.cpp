/*
 * Checks the chest, treasure, collection and light tables, mostly for what happens to rows that
 * repeat an id. Each test writes its table through the fixture's load and then compares the lookup
 * by id with the lists by key pair or by order. In the first three tables a repeated id loses the
 * id lookup to the first row but stays in the lists, so the two views differ on purpose. Profile
 * and Settings are created in the tests that depend on them.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Treasure 1 occurs twice under chest 1, mode 1, with weights 2.5 and 9, so the tests can tell
// which of the two rows a lookup returned.
const char* const kTreasures = "id,chest,mode,type,reward,amount,weight\r\n"
                               "1,1,1,1,1,100,2.5\r\n"
                               "2,1,1,4,0,10,1\r\n"
                               "3,2,2,2,5,3,4\r\n"
                               "1,1,1,3,3001,1,9\r\n";

// id, chest, mode, order, name, items, z orders, reward type, reward id, amount, flag, villages
std::string collectionRow(int id, int order, const std::string& items = "a;b;c", const std::string& zOrders = "1;2;3")
{
    // Items, z-orders and villages are lists split at semicolons inside one comma-separated field.
    // The first two must be equally long. Reward type 4 with amount 10 is the kind the bonus test
    // needs.
    return std::to_string(id) + ",1,1," + std::to_string(order) + ",coll_name," + items + "," + zOrders + ",4,0,10,1,1;3";
}

} // namespace

TEST_F(PuzzleTableTest, ChestsOfOneKeyPairAreAllReturned)
{
    // The third row has an empty id and must not appear: the pair 1, 1 yields ids 1 and 2 but
    // nothing with group 102.
    Config* config = load({}, {{"Config/chests.csv", "id,chest,mode,group,threshold\r\n"
                                                     "1,1,1,100,6\r\n"
                                                     "2,1,1,101,8\r\n"
                                                     ",1,1,102,9\r\n"
                                                     "3,1,2,110,4\r\n"
                                                     "1,1,3,140,5\r\n"}});
    const ChestDefinition* first = config->GetChestDefinition(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->miPieceGroupId, 100);
    EXPECT_EQ(first->miChainThreshold, 6);
    EXPECT_EQ(config->GetChestDefinitionsOf(1, 1),
              (std::set<ChestDefinition*>{config->GetChestDefinition(1), config->GetChestDefinition(2)}));
    // The row that repeats id 1 keeps its place under its own key pair.
    ASSERT_EQ(config->GetChestDefinitionsOf(1, 3).size(), 1u);
    EXPECT_EQ((*config->GetChestDefinitionsOf(1, 3).begin())->miPieceGroupId, 140);
    // An unknown pair gives an empty set, whereas an unknown id gives null.
    EXPECT_TRUE(config->GetChestDefinitionsOf(2, 1).empty());
    EXPECT_EQ(config->GetChestDefinition(9), nullptr);
}

TEST_F(PuzzleTableTest, TreasureWeightsStartAtTheBaseAndReset)
{
    Config* config = load({}, {{"Config/treasures.csv", kTreasures}});
    TreasureDefinition* coins = config->GetTreasureDefinition(1);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->miRewardType, 1);
    // The working count starts as the row's weight, while the chance stays at 0 after loading.
    EXPECT_FLOAT_EQ(coins->mfCount, 2.5f);
    EXPECT_FLOAT_EQ(coins->mfChance, 0.0f);
    // Rows 1, 2 and 4 of the table; the last one counts although its id is already taken.
    EXPECT_EQ(config->GetTreasureDefinitionsOf(1, 1).size(), 3u);

    // Clears the counts through the list, so the repeated row is changed as well and the reset has
    // to reach it too.
    for (TreasureDefinition* treasure : config->GetTreasureDefinitionsOf(1, 1))
        treasure->mfCount = 0.0f;
    config->ResetTreasureCounts();
    std::vector<float> counts;
    for (TreasureDefinition* treasure : config->GetTreasureDefinitionsOf(1, 1))
        counts.push_back(treasure->mfCount);
    // Sorted here so that the check does not rest on the order in which the treasures are handed
    // out.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<float>{1.0f, 2.5f, 9.0f}));

    std::vector<std::pair<int, float>> base = config->GetTreasureBaseValues();
    std::sort(base.begin(), base.end());
    // One pair per id: the 9 of the repeated row is restored by the reset but does not show up
    // here.
    EXPECT_EQ(base, (std::vector<std::pair<int, float>>{{1, 2.5f}, {2, 1.0f}, {3, 4.0f}}));
}

TEST_F(PuzzleTableTest, ExperienceRewardsGainTheProfileBonusRoundedUp)
{
    Config* config = load({}, {{"Config/treasures.csv", kTreasures},
                               {"Config/collections.csv", "h\r\n" + collectionRow(1, 1) + "\r\n"
                                                          "2,1,1,2,n,a,1,1,1,10,0,1\r\n"}});
    const TreasureDefinition* experience = config->GetTreasureDefinition(2);
    const CollectionDefinition* collection = config->GetCollectionDefinition(1);
    // No profile has been created yet, and the plain amount is returned.
    EXPECT_EQ(experience->GetAmountWithBonus(), 10);
    EXPECT_FLOAT_EQ(collection->GetRewardAmountWithBonus(), 10.0f);

    Profile::Create();
    Profile::GetInstance()->mfBonusExperience = 0.25f;
    // 10 * 1.25 = 12.5, which goes up to 13. The definition was loaded before the profile existed,
    // so the bonus is applied on each call and not stored.
    EXPECT_EQ(experience->GetAmountWithBonus(), 13);
    // Reward type 1 is not experience and stays at 100; collection 2 below is of type 1 as well
    // and keeps its 10.
    EXPECT_EQ(config->GetTreasureDefinition(1)->GetAmountWithBonus(), 100);
    EXPECT_FLOAT_EQ(collection->GetRewardAmountWithBonus(), 13.0f);
    EXPECT_FLOAT_EQ(config->GetCollectionDefinition(2)->GetRewardAmountWithBonus(), 10.0f);
}

TEST_F(PuzzleTableTest, CollectionsByKeyPairAndByOrder)
{
    Config* config = load({}, {{"Config/collections.csv", "h\r\n" + collectionRow(1, 30) + "\r\n" + collectionRow(2, 10) +
                                                              "\r\n" + collectionRow(3, 20) + "\r\n" + collectionRow(2, 5)}});
    const CollectionDefinition* first = config->GetCollectionDefinition(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetItems(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(first->GetZOrders(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(first->GetVillageIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(first->GetName(), "coll_name");
    EXPECT_TRUE(first->GetFlag());

    std::vector<int> ids = config->GetCollectionIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    // The first row with id 2 has order 10 and the later one order 5, so the first one answers.
    EXPECT_EQ(config->GetCollectionDefinition(2)->GetOrder(), 10);
    // The row that lost id 2 still counts among the chest's collections and in the list.
    EXPECT_EQ(config->GetCollectionDefinitionsOf(1, 1).size(), 4u);
    std::vector<int> orders;
    for (const CollectionDefinition* collection : config->GetCollectionDefinitions())
        orders.push_back(collection->GetOrder());
    // Not sorted by the test: the list itself must come in ascending order, though the rows were
    // written as 30, 10, 20, 5.
    EXPECT_EQ(orders, (std::vector<int>{5, 10, 20, 30}));
}

TEST_F(PuzzleTableTest, CollectionWithoutAnOrderPerItemStopsNamingItsLine)
{
    // The blank line counts: an editor shows the row on line 3 (counted from 0 at the header).
    EXPECT_DEATH(load({}, {{"Config/collections.csv", "h\r\n" + collectionRow(2, 1) + "\r\n\r\n" + collectionRow(1, 1, "a;b;c", "1;2")}}),
                 "Config/collections.csv row 3 holds 3 collection items but 2 z-orders");
}

TEST_F(PuzzleTableTest, HighEndLightsOnlyOnModelClassFour)
{
    const char* const lights = "id,r,g,b,high\r\n"
                               "5,255,0,0,1\r\n"
                               "5,255,0,0,0\r\n"
                               "6,0,51\r\n";
    Settings::Create();
    // Has to be set before load, as the model class decides which light rows are taken while the
    // table is read.
    Settings::GetInstance()->miModelClass = 3;
    Config* config = load({}, {{"Config/lights.csv", lights}});
    const LightDefinition* red = config->GetLightDefinition(5);
    ASSERT_NE(red, nullptr);
    // Channels are stored as fractions of 255, so 255 becomes 1 and the 51 of light 6 becomes 0.2.
    // Alpha has no column and is 1.
    EXPECT_FLOAT_EQ(red->mColor.r, 1.0f);
    EXPECT_FLOAT_EQ(red->mColor.g, 0.0f);
    EXPECT_FLOAT_EQ(red->mColor.b, 0.0f);
    EXPECT_FLOAT_EQ(red->mColor.a, 1.0f);
    // Channels a row leaves out are 0, not the row before's.
    EXPECT_FLOAT_EQ(config->GetLightDefinition(6)->mColor.r, 0.0f);
    EXPECT_FLOAT_EQ(config->GetLightDefinition(6)->mColor.g, 0.2f);
    EXPECT_EQ(config->GetLightDefinition(7), nullptr);
    // The rows were chosen for model class 3, so the old configuration is dropped and the table
    // read again for class 4.
    Config::Destroy();

    Settings::GetInstance()->miModelClass = 4;
    config = load({}, {{"Config/lights.csv", "id,r,g,b,high\r\n5,0,255,0,1\r\n5,255,0,0,0\r\n"}});
    // Green is the high-end row. It comes first, is accepted on class 4 and then keeps id 5
    // against the red row.
    EXPECT_FLOAT_EQ(config->GetLightDefinition(5)->mColor.g, 1.0f);
    // Settings is shared by the whole process, so it is removed before other tests run.
    Settings::Destroy();
}
