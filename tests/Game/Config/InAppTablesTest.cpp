/*
 * Loads offer and promotion tables from CSV text and checks how their fields become records and
 * how those records are looked up. Offers sit in one full table, and a second, active selection is
 * built from item ids; the lookup by id sees just the active ones, so tests activate items first
 * or go through the full table. Promotions are found by a pair of keys, and their id lists are
 * compared without regard to order.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Content = InAppDefinition::Content;

// id, key, available, mode, contents, price, linked, pictures, second pictures, flag 2,
// column 10, flag 3, flag 4, order, items, second text, product
const char* const kOffers = "h\r\n"
                            "31,offer_paint,1,3,1;2;500;3;7;1,1.99,0,pic_a;pic_b,-1,1,25,0,1,5,100;101,second,kv.paint\r\n"
                            "33,offer_none,0,12,-1,2.99,31,pic_c,-1;x,0,0,1,0,0,102\r\n"
                            "34,offer_dash,1,11,-1;5;6;7,3.99\r\n"
                            "35,offer_kind1,1,3,1;7;2;1;9;3;1;7;4\r\n"
                            "31,repeated,1,1,-1,0,0,p,p,0,0,0,0,0,100\r\n";

} // namespace

TEST_F(PuzzleTableTest, OfferColumnsListsAndCarriedValues)
{
    Config* config = load({}, {{"Config/inapps.csv", kOffers}});
    // An offer becomes active when one of its items in column 14 is listed. Here 100 brings in 31
    // and 102 brings in 33; the 7 occurs among contents, not items, and activates nothing.
    config->RebuildActiveInApps({100, 102, 7});
    const InAppDefinition* paint = config->GetInAppDefinition(31);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->msTextKey, "offer_paint");
    EXPECT_EQ(paint->GetMode(), 3);
    // The field holds triples of kind, id and amount, but Content stores id, amount and kind. So
    // 1;2;500 becomes {2, 500, 1} and 3;7;1 becomes {7, 1, 3}.
    EXPECT_EQ(paint->GetContents(), (std::vector<Content>{{2, 500, 1}, {7, 1, 3}}));
    EXPECT_TRUE(paint->HasContentOfKind(3));
    EXPECT_FALSE(paint->HasContentOfKind(5));
    EXPECT_EQ(paint->GetPriceText(), "1.99");
    EXPECT_EQ(paint->GetStringList(), (std::vector<std::string>{"pic_a", "pic_b"}));
    EXPECT_TRUE(paint->mvSecondStringList.empty());
    EXPECT_TRUE(paint->IsAvailable());
    EXPECT_TRUE(paint->GetSecondFlag());
    EXPECT_EQ(paint->miColumn10Value, 25);
    EXPECT_FALSE(paint->mbThirdFlag);
    EXPECT_TRUE(paint->mbFourthFlag);
    EXPECT_EQ(paint->GetOrder(), 5);
    EXPECT_EQ(paint->GetItemIds(), (std::vector<int>{100, 101}));
    EXPECT_EQ(paint->msSecondText, "second");
    EXPECT_EQ(paint->msProductId, "kv.paint");

    const InAppDefinition* none = config->GetInAppDefinition(33);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetContents().empty());
    EXPECT_EQ(none->GetLinkedOfferId(), 31);
    // Only a field that is exactly -1 means no pictures.
    EXPECT_EQ(none->mvSecondStringList, (std::vector<std::string>{"-1", "x"}));
    // The row ends after column 14: the texts after it carry over, the order does not reset.
    EXPECT_EQ(none->msProductId, "kv.paint");
    EXPECT_EQ(none->GetOrder(), 0);

    // Offers 34 and 35 are in the table but not active; the repeated 31 was dropped.
    EXPECT_EQ(config->GetInAppDefinition(34), nullptr);
    // Item 101 belongs to offer 31, which is already active through item 100, so the count must
    // stay at 2.
    config->SetActiveInAppsForItem(101);
    EXPECT_EQ(config->GetActiveInAppDefinitions().size(), 2u);
    const InAppDefinition* dash = config->GetAllInAppDefinitions().at(34).get();
    // A leading -1 empties the contents whatever follows it; the 5;6;7 is ignored.
    EXPECT_TRUE(dash->GetContents().empty());
    // Lists start empty in a short row, single values carry over.
    EXPECT_TRUE(dash->GetItemIds().empty());
    EXPECT_TRUE(dash->GetStringList().empty());
    EXPECT_EQ(dash->GetLinkedOfferId(), 31);
    EXPECT_EQ(dash->msTextKey, "offer_dash");
    EXPECT_EQ(config->GetAllInAppDefinitions().at(31)->msTextKey, "offer_paint");
}

TEST_F(PuzzleTableTest, ActiveOffersFollowTheirItems)
{
    Config* config = load({}, {{"Config/inapps.csv", kOffers}});
    // Loading fills the full table but activates nothing, so even a valid id gives null until
    // items are set.
    EXPECT_EQ(config->GetInAppDefinition(31), nullptr);
    config->SetActiveInAppsForItem(102);
    ASSERT_NE(config->GetInAppDefinition(33), nullptr);
    EXPECT_EQ(config->GetInAppDefinition(31), nullptr);
    EXPECT_TRUE(config->HasActiveInAppOfMode({31, 33}, 12));
    // Offer 31 has mode 3 but is not active, so being in the id list is not enough.
    EXPECT_FALSE(config->HasActiveInAppOfMode({31, 33}, 3));

    // Rebuilding starts over: 33 goes, 31 comes.
    config->RebuildActiveInApps({101});
    EXPECT_EQ(config->GetInAppDefinition(33), nullptr);
    EXPECT_NE(config->GetInAppDefinition(31), nullptr);
    config->RebuildActiveInApps({});
    EXPECT_TRUE(config->GetActiveInAppDefinitions().empty());

    // Works on the full table, since no offer is active by now. Offers 31 and 35 contribute 2, 7
    // and 7, 9, 7, which come out sorted and without repeats.
    EXPECT_EQ(config->GetItemIdsOfMode3InApps(), (std::vector<int>{2, 7, 9}));
}

TEST_F(PuzzleTableTest, AvailabilityOverrideDecidesOnceSet)
{
    Config* config = load({}, {{"Config/inapps.csv", kOffers}});
    InAppDefinition* none = config->GetAllInAppDefinitions().at(33).get();
    EXPECT_FALSE(none->IsAvailable());
    // The override hides the 0 in the table's available column, and resetting it brings that 0
    // back.
    none->SetAvailabilityOverride(1);
    EXPECT_TRUE(none->IsAvailable());
    none->ResetAvailabilityOverride();
    EXPECT_FALSE(none->IsAvailable());
}

TEST_F(PuzzleTableTest, BrokenOfferListsStopNamingTheField)
{
    // Contents must come in threes; five numbers leave the second triple without its amount. The
    // other load has a word in the item list.
    EXPECT_DEATH(load({}, {{"Config/inapps.csv", "h\r\n1,k,1,3,1;2;500;3;7\r\n"}}), "Config/inapps.csv row 1 column 4");
    EXPECT_DEATH(load({}, {{"Config/inapps.csv", "h\r\n1,k,1,3,-1,0,0,p,p,0,0,0,0,1,5;x\r\n"}}),
                 "Config/inapps.csv row 1 column 14");
}

TEST_F(PuzzleTableTest, PromotionsByTwoKeys)
{
    Config* config = load({}, {{"Config/promos.csv", "first,second,ids,more\r\n"
                                                     "-1,5,1;2,3\r\n"
                                                     "3,5,2;1,3\r\n"
                                                     "3,6,x;4\r\n"
                                                     "3,5,9,9\r\n"}});
    // The default promotion is the row whose first key is -1. The ordinary lookup does not fall
    // back to it, so (4, 5) gives null although (-1, 5) exists.
    const PromoDefinition* fallback = config->GetDefaultPromoDefinition(5);
    const PromoDefinition* third = config->GetPromoDefinition(3, 5);
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(fallback->miFirstKey, -1);
    // The later row with keys 3 and 5 holds 9 and is dropped. In the row below, x is skipped and 4
    // kept, whereas a word in an offer's item list stops the load.
    EXPECT_EQ(third->mvFirstIds, (std::vector<int>{2, 1}));
    EXPECT_EQ(config->GetPromoDefinition(3, 6)->mvFirstIds, (std::vector<int>{4}));
    EXPECT_TRUE(config->GetPromoDefinition(3, 6)->mvSecondIds.empty());
    EXPECT_EQ(config->GetPromoDefinition(4, 5), nullptr);
    EXPECT_EQ(config->GetPromoDefinition(3, 7), nullptr);
    EXPECT_EQ(config->GetDefaultPromoDefinition(6), nullptr);
    EXPECT_TRUE(ArePromoListsEqual(fallback, third));
}

TEST(PromoListsTest, ComparedAsSetsWithinEachPair)
{
    const PromoDefinition empty(1, 1, {}, {});
    // A list that starts with -1 counts as empty, even with 7 after it, so this equals the
    // promotion with two empty lists.
    const PromoDefinition dashes(2, 1, {-1}, {-1, 7});
    const PromoDefinition a(1, 1, {3, 1, 2}, {5});
    const PromoDefinition sameAsA(2, 2, {1, 2, 3}, {5});
    const PromoDefinition otherSecond(2, 2, {1, 2, 3}, {6});
    const PromoDefinition shorter(2, 2, {1, 2}, {5});
    const PromoDefinition swapped(2, 2, {5}, {1, 2, 3});
    struct Case
    {
        const PromoDefinition* first;
        const PromoDefinition* second;
        bool equal;
    } cases[] = {
        {&empty, &empty, true}, {&empty, &dashes, true},     {&a, &sameAsA, true},    {&a, &otherSecond, false},
        {&a, &shorter, false},  {&a, &swapped, false},       {&a, nullptr, false},    {nullptr, nullptr, false},
        {&empty, &a, false},
    };
    // Iterating by reference is required: the address of c minus the start of the array gives the
    // index of the failing case. The table also fixes that null equals nothing, not even another
    // null, and that first and second lists are not interchangeable.
    for (const Case& c : cases)
        EXPECT_EQ(ArePromoListsEqual(c.first, c.second), c.equal) << (&c - cases);
}
