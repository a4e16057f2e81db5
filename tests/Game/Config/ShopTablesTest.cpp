/*
 * Checks how the booster, trade offer, update popup and credits tables are read, above all with
 * short, repeated and malformed rows. A test passes the table text to the fixture's load, which
 * runs the config's passes, and then looks at the definitions and lookups that come out. Recorded
 * message boxes show whether the config complained. The puzzle table itself stays empty here, with
 * nothing but its header.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Sorting makes the comparison independent of the lookup's order, while an id listed twice would
// still show up as a difference.
std::vector<int> idsOf(const std::vector<BoosterDefinition*>& boosters)
{
    std::vector<int> ids;
    for (const BoosterDefinition* booster : boosters)
        ids.push_back(booster->miId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(PuzzleTableTest, BoostersOfVillages)
{
    // Tool 301 occurs twice in the first row and id 75 has two rows; in both cases the first one
    // counts. The second row for 75 names village 7, which therefore has no boosters below.
    Config* config = load({}, {{"Config/boosters.csv", "id,tools,currency,price,weight,villages\r\n"
                                                       "75,301;2;301;5;302;1,2,30,1.5,9;2;5\r\n"
                                                       "8,303;4,1,500,2,1;2\r\n"
                                                       "75,304;1,1,1,1,7\r\n"}});
    BoosterDefinition* booster = config->GetBoosterDefinition(75);
    ASSERT_NE(booster, nullptr);
    // Ids are padded with zeros to three digits.
    EXPECT_EQ(booster->msIdText, "075");
    EXPECT_EQ(booster->mmTools, (std::map<int, int>{{301, 2}, {302, 1}}));
    EXPECT_EQ(booster->miPriceCurrency, 2);
    EXPECT_EQ(booster->miPrice, 30);
    // The table says 9;2;5, so the villages are sorted while loading.
    EXPECT_EQ(booster->mvVillageIds, (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(booster->IsOfferedInVillage(5));
    EXPECT_FALSE(booster->IsOfferedInVillage(4));
    EXPECT_FLOAT_EQ(booster->mfWeight, 1.5f);
    EXPECT_EQ(config->GetBoosterDefinition(8)->msIdText, "008");

    EXPECT_EQ(idsOf(config->GetBoostersOfVillage(2)), (std::vector<int>{8, 75}));
    EXPECT_EQ(idsOf(config->GetBoostersOfVillage(9)), (std::vector<int>{75}));
    EXPECT_TRUE(config->GetBoostersOfVillage(7).empty());
    // Booster 75 is offered in three of these villages but is listed once.
    EXPECT_EQ(idsOf(config->GetBoostersOfVillages({1, 2, 5, 9})), (std::vector<int>{8, 75}));

    // The reset brings back the weight from the table, whatever was set at run time.
    booster->mfWeight = 0.0f;
    config->ResetBoosterWeights();
    EXPECT_FLOAT_EQ(booster->mfWeight, 1.5f);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, BoosterToolListOfOddLengthKeepsTheWholePairs)
{
    // The list 301;2;302 holds one whole pair; 302 has no amount, so it is dropped and one message
    // box is shown.
    Config* config = load({}, {{"Config/boosters.csv", "h\r\n75,301;2;302,1,10,1,1\r\n"}});
    EXPECT_EQ(config->GetBoosterDefinition(75)->mmTools, (std::map<int, int>{{301, 2}}));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
}

TEST_F(PuzzleTableTest, TradeOffersCarryEveryValueOver)
{
    // Columns a short row leaves out are taken from the row before: row 8 has just its asked item
    // and gets the given item, duration, group and weight of row 7. The second row with id 7 is
    // ignored, which leaves group 1 empty.
    Config* config = load({}, {{"Config/trade_port.csv", "id,asked,given,duration,group,weight\r\n"
                                                         "5\r\n"
                                                         "7,2;14;30,1;1;500,0,3,0\r\n"
                                                         "8,2;15;40\r\n"
                                                         "9,2;16,1;2;3;4,60,4,2\r\n"
                                                         "7,2;1;1,1;1;1,1,1,1\r\n"}});
    // No row comes before offer 5, so it shows the starting values: kind 4 and zeros. Being found
    // under group 0 proves its group as well.
    const TradeOfferDefinition* first = config->GetTradeOffersOf({0}).front();
    EXPECT_EQ(first->miId, 5);
    EXPECT_EQ(first->msIdText, "005");
    EXPECT_EQ(std::vector<int>({first->miAskedKind, first->miAskedId, first->miAskedAmount, first->miGivenKind,
                                first->miGivenId, first->miGivenAmount, first->miDuration, first->miWeight}),
              (std::vector<int>{4, 0, 0, 4, 0, 0, 0, 0}));

    struct Expected
    {
        int id;
        std::vector<int> values; // asked kind, id, amount, given kind, id, amount, duration, group, weight
    } expected[] = {
        {7, {2, 14, 30, 1, 1, 500, 0, 3, 0}},
        {8, {2, 15, 40, 1, 1, 500, 0, 3, 0}},
        // Items of other than three numbers keep the row before's.
        {9, {2, 15, 40, 1, 1, 500, 60, 4, 2}},
    };
    std::vector<TradeOfferDefinition*> offers = config->GetTradeOffersOf({3, 4});
    ASSERT_EQ(offers.size(), 3u);
    for (const Expected& e : expected)
    {
        const auto found = std::find_if(offers.begin(), offers.end(), [&e](TradeOfferDefinition* o) { return o->miId == e.id; });
        ASSERT_NE(found, offers.end()) << e.id;
        const TradeOfferDefinition& o = **found;
        EXPECT_EQ(std::vector<int>({o.miAskedKind, o.miAskedId, o.miAskedAmount, o.miGivenKind, o.miGivenId,
                                    o.miGivenAmount, o.miDuration, o.miOfferGroup, o.miWeight}),
                  e.values)
            << e.id;
    }
    EXPECT_EQ(config->GetTradeOffersOf({3}).size(), 2u);
    EXPECT_TRUE(config->GetTradeOffersOf({1}).empty());
}

TEST_F(PuzzleTableTest, WhatsNewEntriesAndCredits)
{
    Config* config = load({}, {{"Config/updatepopup.csv", "id,enabled,key\r\n"
                                                          "1,1,Winter\r\n"
                                                          "2,2,Spring\r\n"
                                                          "3\r\n"},
                               {"Config/credits.csv", "name,text\r\n"
                                                      "music,Composed by the team\r\n"
                                                      "music,Second\r\n"
                                                      "art\r\n"}});
    // A flag of 2 does not enable an entry; of the values here, 1 does.
    const std::map<int, UpdatePopupDefinition>& entries = config->GetWhatsNewEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries.at(1).mbEnabled);
    EXPECT_EQ(entries.at(1).msTextKey, "Winter");
    EXPECT_FALSE(entries.at(2).mbEnabled);
    // The flag carries over, the key does not.
    EXPECT_FALSE(entries.at(3).mbEnabled);
    EXPECT_EQ(entries.at(3).msTextKey, "");

    // The first row of a repeated name wins.
    EXPECT_EQ(config->GetCreditsText("music"), "Composed by the team");
    EXPECT_EQ(config->GetCreditsText("nobody"), "");
    // A row without a text gives an empty one and does not take over the text of the row before.
    EXPECT_EQ(config->GetCreditsText("art"), "");
}
