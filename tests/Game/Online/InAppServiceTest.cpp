#include "../Progress/PurchaseFixture.h"

#include "Config/EntityDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Online/InAppStoreState.h"
#include "Online/LocalStore.h"

#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// The service over the local store, answering only when told. Offers: 1 and 3 share the
// product "kv.runes" (100 and 300 runes), 2 is 500 gold for 50 runes outside the store, 4 is a
// store offer the store does not list.
class InAppServiceTest : public PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        setUpContent(offer(1, 1, "1;2;100", "4.99", 0, 1, 1, "kv.runes") + offer(2, 2, "1;1;500", "50", 0, 1, 0, "none") +
                         offer(3, 1, "1;2;300", "9.99", 0, 1, 1, "kv.runes") + offer(4, 1, "1;2;10", "1.99", 0, 1, 1, "none"),
                     "");
        auto local = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold);
        store = local.get();
        InApp::SetImplementation(std::move(local));
        for (int type : {kMRWEventStoreStateChanged, kMRWEventRefreshInAppTab, kMRWEventShowInAppConfirmation})
            registerForEvent(&mStates, type);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mStates);
        PurchaseTest::TearDown();
    }

    // "state:N", "refresh" and "confirm:ok" / "confirm:failed" in the order they came.
    Strings takeStates()
    {
        Strings taken;
        taken.swap(mSeen);
        return taken;
    }

    LocalStore* store = nullptr;

private:
    Strings mSeen;
    MRWEventListenerFunctional mStates{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        if (auto* state = dynamic_cast<const MRWEventData<InAppStoreState>*>(event.GetData()))
            mSeen.push_back("state:" + std::to_string(state->GetValue()));
        else if (auto* confirmation = dynamic_cast<const InAppConfirmationData*>(event.GetData()))
            mSeen.push_back(confirmation->mbSuccess ? "confirm:ok" : "confirm:failed");
        else
            mSeen.push_back("refresh");
        return false;
    }};
};

TEST_F(InAppServiceTest, AnOfferOutsideTheStoreIsGrantedAtOnceWithoutAskingTheStore)
{
    profile->Runes = 60;
    InApp::InitializeInApps(false, offerOf(2));
    EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:ok"}));
    EXPECT_EQ(profile->Gold, 500);
    EXPECT_EQ(profile->Runes, 10);
    EXPECT_EQ(store->GetWaitingAnswerCount(), 0u);
    EXPECT_FALSE(store->ArePaymentsInitialized());
}

TEST_F(InAppServiceTest, ARunePriceBelowZeroIsRefusedRatherThanPaidOut)
{
    setUpContent(offer(5, 2, "1;1;500", "-50", 0, 1, 0, "none"), "");
    profile->Runes = 10;
    InApp::InitializeInApps(false, offerOf(5));
    EXPECT_EQ(profile->Runes, 10);
    EXPECT_EQ(profile->Gold, 0);
    EXPECT_EQ(takeStates(), (Strings{"state:0"})) << "nothing to confirm: nothing was bought";
}

TEST_F(InAppServiceTest, AStoreOfferWaitsForTheProductsThenIsBoughtOnceAtTheStorePrice)
{
    InApp::InitializeInApps(true, offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh"}));
    EXPECT_TRUE(InApp::IsProductsRequestPending());

    // Another offer asked for while one waits for the products is refused at once, and says so:
    // dropped, it would leave its screen waiting for an answer that never comes.
    InApp::InitializeInApps(true, offerOf(3));
    EXPECT_EQ(takeStates(), (Strings{"state:1", "confirm:failed"}));
    InApp::InitializeInApps(true, offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"state:1"})) << "the waiting offer again only reports the wait";

    store->DeliverAnswers();
    EXPECT_EQ(takeStates(), (Strings{"state:0", "refresh"}));
    EXPECT_FALSE(InApp::IsProductsRequestPending());
    // Both offers of the shared product carry its price; the unlisted one keeps its own.
    for (int id : {1, 3})
    {
        EXPECT_EQ(offerOf(id)->GetPriceText(), id == 1 ? "$4.99" : "$9.99");
        EXPECT_EQ(offerOf(id)->GetCurrencyCode(), "USD");
    }
    EXPECT_EQ(offerOf(4)->GetPriceText(), "1.99");
    EXPECT_EQ(profile->CurrentInApp, 1);
    EXPECT_EQ(profile->Runes, 0) << "nothing before the store's answer";

    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 100) << "the first offer of the product in the profile's list";
    EXPECT_EQ(takeStates(), (Strings{"confirm:ok"}));
    // Only the offer asked for while the request was on its way was not bought.
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 100);
}

TEST_F(InAppServiceTest, AnOfferAskedForWhileTheProductsAreOnTheirWayIsBoughtWhenTheyArrive)
{
    // A screen starts the store on opening; the player taps the price before the list is in.
    InApp::InitializeInApps(true, nullptr);
    InApp::InitializeInApps(true, offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh", "state:1"}));
    store->DeliverAnswers();
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 100);
    EXPECT_EQ(takeStates(), (Strings{"state:0", "refresh", "confirm:ok"}));

    // A list that never comes refuses the waiting offer, which the player is told of.
    InApp::Destroy();
    auto failing = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold);
    failing->SetProductRequestsFail(true);
    store = failing.get();
    InApp::SetImplementation(std::move(failing));
    InApp::InitializeInApps(true, nullptr);
    InApp::InitializeInApps(true, offerOf(1));
    takeStates();
    store->DeliverAnswers();
    EXPECT_EQ(takeStates(), (Strings{"state:2", "confirm:failed", "refresh"}));
    EXPECT_EQ(profile->Runes, 100);
}

TEST_F(InAppServiceTest, AFailedProductRequestReportsThePurchaseFailedAndTheNextStartAsksAgain)
{
    store->SetProductRequestsFail(true);
    InApp::InitializeInApps(true, offerOf(1));
    store->DeliverAnswers();
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh", "state:2", "confirm:failed", "refresh"}));
    EXPECT_FALSE(InApp::IsProductsRequestPending());
    EXPECT_EQ(profile->Runes, 0);

    store->SetProductRequestsFail(false);
    InApp::InitializeInApps(true, nullptr);
    store->DeliverAnswers();
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh", "state:0", "refresh"}));
    InApp::InitializeInApps(true, offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"state:0"})) << "the products are known now";
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 100);
}

TEST_F(InAppServiceTest, AMisbehavingStoreNeverGrantsTwiceNorGrantsWithoutSuccess)
{
    InApp::InitializeInApps(true, nullptr);
    store->DeliverAnswers();
    takeStates();

    // The same transaction answered twice.
    store->SetAnswerTwice(true);
    InApp::InitializeInApps(true, offerOf(1));
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 100);
    store->SetAnswerTwice(false);

    // Failed and cancelled payments grant nothing and say so.
    for (LocalStore::Outcome outcome : {LocalStore::Outcome::Fail, LocalStore::Outcome::Cancel})
    {
        store->SetPaymentOutcome(outcome);
        InApp::InitializeInApps(true, offerOf(1));
        store->DeliverAnswers();
        EXPECT_EQ(profile->Runes, 100);
    }
    // A store that does not answer keeps the payment; its late answer counts once.
    store->SetPaymentOutcome(LocalStore::Outcome::Never);
    InApp::InitializeInApps(true, offerOf(1));
    store->DeliverAnswers();
    EXPECT_EQ(store->GetPendingPaymentCount(), 1u);
    EXPECT_EQ(profile->Runes, 100);
    store->CompletePendingPayments(true);
    store->CompletePendingPayments(true);
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 200);
    EXPECT_EQ(store->GetPendingPaymentCount(), 0u);

    // An offer the store does not list is refused rather than left waiting.
    store->SetPaymentOutcome(LocalStore::Outcome::Purchase);
    InApp::InitializeInApps(true, offerOf(4));
    store->DeliverAnswers();
    EXPECT_EQ(profile->Runes, 200);
    EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:ok", "state:0", "confirm:failed", "state:0", "confirm:failed",
                                     "state:0", "confirm:ok", "state:0", "confirm:failed"}));
}

TEST_F(InAppServiceTest, AStoreThatListsNothingIsUnavailableAndNoPaymentGoesOut)
{
    setUpContent(offer(2, 2, "1;1;500", "50", 0, 1, 0, "none") + offer(4, 1, "1;2;10", "1.99", 0, 1, 1, "none"), "");
    InApp::InitializeInApps(true, offerOf(4));
    store->DeliverAnswers();
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh", "state:2", "confirm:failed", "refresh"}));
    EXPECT_FALSE(store->ArePaymentsInitialized());
    EXPECT_EQ(store->GetPendingPaymentCount(), 0u);
}

TEST_F(InAppServiceTest, BuyingWithoutAReadyStoreReportsAFailureInsteadOfStopping)
{
    InApp::GetInstance()->MakePayment(offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"confirm:failed"}));
    EXPECT_EQ(store->GetPendingPaymentCount(), 0u);

    // Without any store the products never come: the store reads unavailable.
    InApp::SetImplementation(nullptr);
    InApp::InitializeInApps(true, offerOf(1));
    EXPECT_EQ(takeStates(), (Strings{"state:1", "refresh", "state:2", "confirm:failed", "refresh"}));
}

TEST_F(InAppServiceTest, RestoreReportsTheOwnedProductsAgainAndAFailedRestoreAsSuch)
{
    store->SetNonConsumable("kv.runes");
    InApp::InitializeInApps(true, offerOf(1));
    store->DeliverAnswers();
    store->DeliverAnswers();
    ASSERT_EQ(profile->Runes, 100);

    std::vector<std::tuple<bool, bool, int>> seen;
    InApp::GetInstance()->InitializePayments(
        [&seen](bool success, bool restored, bool, InAppDefinition* offer, const std::string&) {
            seen.emplace_back(success, restored, offer != nullptr ? offer->GetId() : 0);
        });
    InApp::GetInstance()->RestorePurchases();
    store->DeliverAnswers();
    store->SetPaymentOutcome(LocalStore::Outcome::Fail);
    InApp::GetInstance()->RestorePurchases();
    store->DeliverAnswers();
    // Each restore ends with a report without an offer.
    EXPECT_EQ(seen, (std::vector<std::tuple<bool, bool, int>>{{true, true, 1}, {true, true, 0}, {false, true, 0}}));
}

// The runes of offer 1, the bundle of offer 5 (bought for good) and the free restore offer 9,
// over a store that keeps what it sold in its file in the documents directory.
class OwnedProductsTest : public InAppServiceTest
{
protected:
    void SetUp() override
    {
        InAppServiceTest::SetUp();
        restart();
    }

    // A new profile (its save lost the purchases) and a new store over the same file.
    void restart(const std::string& file = "")
    {
        setUpContent(offer(1, 1, "1;2;100", "4.99", 0, 1, 1, "kv.runes") + offer(5, 3, "4;3;2", "9.99", 0, 1, 1, "kv.bundle") +
                         offer(9, 9, "-1", "0", 0, 1, 0, "none"),
                     "");
        auto local = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold, file.empty() ? ownedFile() : file);
        store = local.get();
        InApp::SetImplementation(std::move(local));
        InApp::InitializeInApps(true, nullptr);
        store->DeliverAnswers();
        takeStates();
    }

    void buy(int offerId)
    {
        InApp::InitializeInApps(true, offerOf(offerId));
        store->DeliverAnswers();
    }

    void restore()
    {
        InApp::InitializeInApps(false, offerOf(9));
        store->DeliverAnswers();
    }

    std::string ownedFile() const { return mDocuments.file(LocalStore::kOwnedFileName); }

    static int occurrences(const std::string& text, const std::string& word)
    {
        int found = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++found;
        return found;
    }
};

TEST_F(OwnedProductsTest, ABundleBoughtBeforeARestartIsRestoredOnceAndLaterFailuresStillShow)
{
    buy(5);
    buy(1);
    ASSERT_TRUE(profile->IsNonConsumablePurchased(5));
    takeStates();

    restart();
    ASSERT_FALSE(profile->IsNonConsumablePurchased(5));
    EXPECT_TRUE(store->IsOwned("kv.bundle"));
    EXPECT_FALSE(store->IsOwned("kv.runes")) << "runes are used up";
    restore();
    EXPECT_TRUE(profile->IsNonConsumablePurchased(5));
    EXPECT_EQ(profile->miToolAvailabilityMultiplier, 2);
    EXPECT_EQ(profile->Runes, 0) << "the runes bought before are not restored";
    EXPECT_FALSE(profile->mbRestoreRequested);
    EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:ok"}));
    restore();
    EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:ok"}));
    EXPECT_EQ(occurrences(testsupport::readFile(ownedFile()), "kv.bundle"), 1);
    EXPECT_EQ(occurrences(testsupport::readFile(ownedFile()), "kv.runes"), 0);

    // After the restore has ended, a purchase that fails or is cancelled says so.
    for (LocalStore::Outcome outcome : {LocalStore::Outcome::Fail, LocalStore::Outcome::Cancel})
    {
        store->SetPaymentOutcome(outcome);
        buy(1);
        EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:failed"}));
    }
    EXPECT_EQ(profile->Runes, 0);
}

TEST_F(OwnedProductsTest, ADamagedFileIsSetAsideAndOneThatCannotBeWrittenKeepsTheProductsForTheSession)
{
    mDocuments.write(LocalStore::kOwnedFileName, "<plist><dict><key>Owned</key>");
    std::vector<std::string>& log = captureLog();
    restart();
    EXPECT_EQ(count(log, "cannot be read"), 1);
    EXPECT_FALSE(store->IsOwned("kv.bundle"));
    EXPECT_EQ(testsupport::readFile(ownedFile() + ".damaged"), "<plist><dict><key>Owned</key>");
    buy(5);
    restart();
    EXPECT_TRUE(store->IsOwned("kv.bundle")) << "a fresh file in place of the damaged one";

    // A folder that does not exist: the purchase still counts and a restore reports it.
    restart(mDocuments.file("missing/") + LocalStore::kOwnedFileName);
    buy(5);
    EXPECT_EQ(count(log, "could not be written"), 1);
    EXPECT_TRUE(store->IsOwned("kv.bundle"));
    setUpContent(offer(5, 3, "4;3;2", "9.99", 0, 1, 1, "kv.bundle") + offer(9, 9, "-1", "0", 0, 1, 0, "none"), "");
    InApp::InitializeInApps(true, nullptr);
    takeStates();
    restore();
    EXPECT_TRUE(profile->IsNonConsumablePurchased(5));
    EXPECT_EQ(takeStates(), (Strings{"state:0", "confirm:ok"}));
}

TEST(InAppModes, EachListedModeHasItsTabAndOthersNone)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {9, 3}, {11, 4}, {0, 0}, {10, 0}, {12, 0}, {-1, 0}};
    for (const auto& [mode, tab] : cases)
        EXPECT_EQ(InApp::ConvertInAppModeToTab(mode), tab) << "mode " << mode;
}

TEST_F(InAppServiceTest, AnOffersPicturesMustEachShowOneOfItsContents)
{
    setUpContent("", "", {{"Config/entities.csv", "id,mode,type\r\n301,0,3,t,axe,0,1\r\n"}});
    ASSERT_NE(Config::GetInstance()->GetEntityDefinition(301), nullptr);
    ASSERT_EQ(Config::GetInstance()->GetEntityDefinition(301)->GetGraphicName(), "axe");
    const auto check = [](std::vector<std::string> pictures, std::vector<std::string> second) {
        const InAppDefinition bundle(1, 4, 0, {}, 0, {{2, 50, 1}, {301, 2, 3}}, "", 0, "", true, true, false, false, "k",
                                     std::move(pictures), std::move(second), "p", "");
        return InApp::CheckOfferGraphics(&bundle);
    };
    EXPECT_TRUE(check({"store_runes.png"}, {"axe.png"}));
    EXPECT_TRUE(check({"axe.png", "runes_big.png"}, {}));
    EXPECT_FALSE(check({"runes.png", "axe.png", "extra.png"}, {}));
    EXPECT_FALSE(check({"coins.png", "axe.png"}, {}));
    EXPECT_TRUE(check({}, {}));
}

} // namespace
