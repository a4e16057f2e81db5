/*
 * Checks which offers a Profile lists, how its daily bundle rotates and what level promotions
 * change, using small offer and promotion tables. Tests usually load their tables through
 * setUpContent, set profile fields directly, call the method under test and compare ids in order.
 * Time passes only when a test moves the fixture's clock, so the rotation gives the same bundles
 * on every run. Some list calls also change the profile, which makes the order of the expectations
 * within a test matter.
 */
#include "PurchaseFixture.h"

#include "Config/PromoDefinition.h"

#include <algorithm>

namespace {

// Keeps the order of the list, so comparing its result also checks how the offers are sorted.
// Entries must not be null.
std::vector<int> idsOf(const std::vector<InAppDefinition*>& offers)
{
    std::vector<int> ids;
    for (const InAppDefinition* offer : offers)
        ids.push_back(offer->GetId());
    return ids;
}

constexpr std::int64_t kDay = 86400;
// Divisible by 3, so a rotation of three bundles starts at its day 0.
constexpr std::int64_t kFirstDay = 20001;

} // namespace

class OffersTest : public PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // The lambda reads now at each call, so adding kDay to it is enough to reach the next day.
        TimeManager::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        // The clock holds a pointer to this fixture and has to be dropped before the fixture is
        // destroyed.
        TimeManager::SetClock(nullptr);
        PurchaseTest::TearDown();
    }

    // Three daily bundles shown by order (41, 42, 40), a currency pack and a private offer.
    static std::string bundles()
    {
        // The arguments after the contents are the price, the order and the table's availability
        // flag. A higher order is shown earlier: 41 has 3, 42 has 2 and 40 has 1.
        return offer(1, 1, "1;2;10", "1", 5) + offer(40, 4, "1;1;1", "0", 1) + offer(41, 4, "1;1;2", "0", 3) +
               offer(42, 4, "1;1;3", "0", 2) + offer(50, 10, "1;1;4", "0", 0);
    }

    // A missing bundle gives -1, so it fails an expectation instead of dereferencing null.
    int shownBundle() const { return profile->mpCurrentBundle != nullptr ? profile->mpCurrentBundle->GetId() : -1; }

    // 100 seconds into day 20001, so one added kDay crosses exactly one day boundary.
    std::int64_t now = kFirstDay * kDay + 100;
};

TEST_F(OffersTest, PromotionsSwitchOffersOffAndOnAgain)
{
    // A promotion row holds village, level, offers to switch on and offers to switch off, with -1
    // for none or for no particular village. The general row switches 2 and 3 off, then the row of
    // village 1 switches 2 on again, which puts it behind 1 and 4.
    setUpContent(offer(1, 1, "1;2;1") + offer(2, 1, "1;2;1", "0", 0, 0) + offer(3, 1, "1;2;1") + offer(4, 1, "1;2;1"),
                 "-1,1,-1,2;3\r\n1,1,2,-1\r\n");
    profile->LastActiveVillageID = 1;

    EXPECT_EQ(idsOf(profile->GetCurrentOffers()), (std::vector<int>{1, 4, 2}));
    EXPECT_TRUE(offerOf(2)->IsAvailable()) << "forced on over the table's flag";
    EXPECT_EQ(offerOf(2)->miAvailabilityOverride, 1);
    EXPECT_EQ(offerOf(3)->miAvailabilityOverride, 0);
}

TEST_F(OffersTest, WithoutPromotionsEveryOfferIsCurrentAndKeepsItsAvailability)
{
    // The only row is for level 7, which the profile has not reached, so the override stays at -1
    // and the table's flag decides.
    setUpContent(offer(1, 1, "1;2;1") + offer(2, 1, "1;2;1", "0", 0, 0), "-1,7,1,2\r\n");
    EXPECT_EQ(idsOf(profile->GetCurrentOffers()), (std::vector<int>{1, 2}));
    EXPECT_EQ(offerOf(1)->miAvailabilityOverride, -1);
    EXPECT_FALSE(offerOf(2)->IsAvailable());
}

TEST_F(OffersTest, DailyBundlesSharingAProductAreOneStoreProduct)
{
    setUpContent(offer(1, 1, "1;2;1") + offer(2, 4, "1;1;1", "0", 0, 1, 1, "bundle") +
                     offer(3, 4, "1;1;2", "0", 0, 1, 1, "bundle") + offer(4, 1, "1;2;1", "0", 0, 1, 0) +
                     offer(5, 3, "4;3;1", "0", 0, 1, 1, "bundle"),
                 "");
    // Of the mode 4 offers 2 and 3 with the same product only the first stays. Offer 5 names that
    // product too but is of mode 3, so it is kept.
    EXPECT_EQ(idsOf(profile->GetStoreProducts()), (std::vector<int>{1, 2, 5}));
}

TEST_F(OffersTest, BoughtOrHiddenOffersLeaveTheSpecialOffersAndTheSeenList)
{
    setUpContent(offer(1, 1, "1;2;1", "1", 5) + offer(3, 3, "4;3;1", "1", 2) + offer(5, 1, "1;2;1", "1", 0) +
                     offer(40, 4, "1;1;1", "0", 0),
                 "");
    profile->PurchasedNonConsumableIAPs = {3};
    profile->AlreadySeenSpecialOffers = {3, 5, 40};
    // The call also prunes the seen list: 3 is bought, 5 and 40 have order 0, so all three ids go.
    EXPECT_EQ(idsOf(profile->GetSpecialOffers()), std::vector<int>{1});
    EXPECT_TRUE(profile->AlreadySeenSpecialOffers.empty());

    EXPECT_EQ(idsOf(profile->GetUnseenSpecialOffers()), std::vector<int>{1});
    EXPECT_TRUE(profile->GetUnseenSpecialOffers().empty()) << "handed out once per change";
    // Handing the list out does not mark offer 1 as seen; only the call below does.
    EXPECT_TRUE(profile->HasSpecialOfferToShow());
    profile->MarkSpecialOfferSeen(1);
    EXPECT_FALSE(profile->HasSpecialOfferToShow());
}

TEST_F(OffersTest, ADailyBundleWithAnOrderIsTheLastSpecialOffer)
{
    setUpContent(bundles(), "");
    profile->UpdateDailyBundle(true);
    ASSERT_EQ(shownBundle(), 41);
    // Only the bundle on show joins the list; 42 and 40 have an order too but stay out.
    EXPECT_EQ(idsOf(profile->GetSpecialOffers()), (std::vector<int>{1, 41}));
}

TEST_F(OffersTest, BundleListsAreEqualOnlyWhenBothHoldTheSameIds)
{
    struct Case { std::vector<int> first, second; bool equal; };
    // Two empty lists count as different, and so do the same ids in another order.
    const Case cases[] = {{{}, {}, false}, {{1}, {}, false}, {{1, 2}, {1, 2}, true}, {{1, 2}, {1}, false}, {{1, 2}, {2, 1}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Profile::AreBundleListsEqual(c.first, c.second), c.equal) << c.first.size() << "/" << c.second.size();
}

TEST_F(OffersTest, BundleWithAnEffectIsTheFirstAvailableOneLeadingWithIt)
{
    EXPECT_EQ(profile->FindBundleWithEffect(3), offerOf(3));
    EXPECT_EQ(profile->FindBundleWithEffect(4), offerOf(15));
    EXPECT_EQ(profile->FindBundleWithEffect(1), nullptr);
    offerOf(3)->SetAvailabilityOverride(0);
    EXPECT_EQ(profile->FindBundleWithEffect(3), offerOf(14));
}

TEST_F(OffersTest, PrivateOffersAreTheAvailableOnesOfMode10NotSeenYet)
{
    setUpContent(bundles() + offer(51, 10, "1;1;1") + offer(52, 10, "1;1;1", "0", 0, 0), "");
    profile->AlreadySeenSpecialOffers = {51};
    EXPECT_EQ(idsOf(profile->GetPrivateOffers()), (std::vector<int>{50, 51}));
    EXPECT_EQ(idsOf(profile->GetUnseenPrivateOffers()), std::vector<int>{50});
}

// ---- Daily bundles ----

TEST_F(OffersTest, WithoutAnAvailableDailyBundleNothingChanges)
{
    setUpContent(offer(1, 1, "1;2;1") + offer(40, 4, "1;1;1", "0", 0, 0), "");
    // Offer 1 is no daily bundle, so a rotation that wrote anything here would be noticed.
    profile->mpCurrentBundle = offerOf(1);
    profile->DailyIAPIndex = 4;
    profile->UpdateDailyBundle(true);
    EXPECT_EQ(profile->mpCurrentBundle, offerOf(1));
    EXPECT_EQ(profile->DailyIAPIndex, 4);
    EXPECT_TRUE(profile->CurrentBundleIndeces.empty());
}

TEST_F(OffersTest, TheRotationAdvancesDailyAndRestartsPastItsCandidates)
{
    setUpContent(bundles(), "");
    profile->UpdateDailyBundle(true);
    // Candidates are listed by id, while the order column decides which one is shown first.
    EXPECT_EQ(profile->CurrentBundleIndeces, (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(shownBundle(), 41);
    profile->UpdateDailyBundle(true);
    EXPECT_EQ(shownBundle(), 41) << "same day";
    now += kDay;
    profile->UpdateDailyBundle(true);
    EXPECT_EQ(shownBundle(), 42);
    now += kDay;
    profile->UpdateDailyBundle(true);
    EXPECT_EQ(shownBundle(), 40);

    // Day 20004 lies past the last of the three candidates, so the index returns to 0 and 41 comes
    // back.
    now += kDay;
    std::vector<std::string>& log = captureLog();
    profile->UpdateDailyBundle(true);
    EXPECT_EQ(shownBundle(), 41);
    EXPECT_EQ(profile->DailyIAPIndex, 0);
    EXPECT_GE(count(log, "Reseting bundle indeces!"), 1);
}

TEST_F(OffersTest, ASingleBundleNeverAdvancesAfterItsFirstDay)
{
    setUpContent(offer(40, 4, "1;1;1"), "");
    profile->UpdateDailyBundle(true);
    for (int day = 1; day <= 3; ++day)
    {
        now += kDay;
        profile->UpdateDailyBundle(true);
        EXPECT_EQ(profile->DailyIAPIndex, 0) << "day " << day;
        EXPECT_EQ(shownBundle(), 40);
    }
}

TEST_F(OffersTest, BuyingEveryBundleRestartsBothLists)
{
    setUpContent(bundles(), "");
    profile->UpdateDailyBundle(true);
    for (int id : {40, 41})
        profile->MarkBundleUsed(id, true);
    // Used bundles are skipped on the same day: without 40 and 41 only 42 is left.
    EXPECT_EQ(shownBundle(), 42);
    profile->MarkBundleUsed(42, true);
    EXPECT_TRUE(profile->UsedBundleIndeces.empty());
    EXPECT_EQ(profile->CurrentBundleIndeces, (std::vector<int>{40, 41, 42}));
    EXPECT_EQ(shownBundle(), 41);
}

// ---- Level promotions ----

TEST_F(OffersTest, APromotionNamingADailyBundleRestartsTheRotationOnceAndEqualOnesResetNothing)
{
    // Levels 1 and 2 both name 41, so the second call compares two equal lists.
    setUpContent(bundles(), "-1,1,41,-1\r\n-1,2,41,-1\r\n");
    profile->UpdateDailyBundle(true);
    profile->MarkBundleUsed(41, true);
    takeEvents();

    profile->ApplyLevelPromotions();
    EXPECT_TRUE(profile->UsedBundleIndeces.empty()) << "the promotion forgets what was bought";
    EXPECT_EQ(shownBundle(), 41);
    EXPECT_EQ(count(takeEvents(), "266"), 1);
    EXPECT_EQ(profile->PreviousGlobalLevelPromo, Config::GetInstance()->GetDefaultPromoDefinition(1));

    profile->MarkBundleUsed(41, true);
    takeEvents();
    profile->Level = 2;
    profile->ApplyLevelPromotions();
    EXPECT_EQ(profile->UsedBundleIndeces, std::vector<int>{41});
    EXPECT_TRUE(takeEvents().empty());
    // The remembered promotion moves on even when nothing is reset.
    EXPECT_EQ(profile->PreviousGlobalLevelPromo, Config::GetInstance()->GetDefaultPromoDefinition(2));
}

TEST_F(OffersTest, APromotionOfPrivateOffersMakesThemShowableAgain)
{
    setUpContent(bundles(), "-1,1,50,-1\r\n");
    profile->AlreadySeenSpecialOffers = {1, 50};
    profile->ApplyLevelPromotions();
    EXPECT_EQ(profile->AlreadySeenSpecialOffers, std::set<int>{1});
}

TEST_F(OffersTest, APromotionSwitchingOnAnOrderedOfferFlagsNewSpecialOffers)
{
    struct Case { const char* promos; bool flagged; };
    // Offer 1 has order 5 and sets the flag from a general or a village row. Offer 50 has order 0,
    // and the last row only switches an offer off.
    const Case cases[] = {{"-1,1,1,-1\r\n", true}, {"-1,1,50,-1\r\n", false}, {"1,1,1,-1\r\n", true}, {"-1,1,-1,1\r\n", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.promos);
        setUpContent(bundles(), c.promos);
        profile->LastActiveVillageID = 1;
        profile->mbHasNewSpecialOffers = false;
        profile->ApplyLevelPromotions();
        EXPECT_EQ(profile->mbHasNewSpecialOffers, c.flagged);
    }
}
