/*
 * Drives Profile::HandleInAppTransaction through its offer modes and outcomes, and checks the
 * grants, the events, the confirmation and the saved state. Events come in two batches: some are
 * sent during the call, the rest wait until the confirmation is closed or, without one, until a
 * later frame. The table test covers this path mode by mode, and the tests after it look at web
 * pages, restores, refused payments, popups and malformed contents. The last group calls the
 * bundle methods directly. Since takeEvents empties the recorded events, where it is called
 * decides which batch an expectation sees.
 */
#include "PurchaseFixture.h"

#include "Config/ColorDefinition.h"
#include "Foundation/LocalisationManager.h"

#include <algorithm>

namespace {

using Strings = std::vector<std::string>;

// One call of HandleInAppTransaction with its expected outcome. Both arrange and check may be
// empty and are then skipped.
struct PurchaseCase
{
    const char* name;
    int offerId; // 0: no offer
    bool success, restored, replayed;
    std::function<void(Profile&)> arrange;
    // Sent during the call (the confirmation 258 and 264 among them), then delivered.
    Strings during;
    // Events held back until the confirmation closes or, without one, until frames have run. In
    // the table below this batch ends with 267:1 in every case, failures included.
    Strings delivered;
    // A case with a header also expects 258 during the call, and 264 with the offer id if the
    // transaction succeeded.
    const char* header; // null: no confirmation
    const char* body;
    std::function<void(const Profile&)> check;
};

} // namespace

TEST_F(PurchaseTest, EachModeGrantsCollectsAndConfirmsAsItShould)
{
    const PurchaseCase cases[] = {
        {"mode 1", 1, true, false, false, nullptr, {"258", "264:1"}, {"269:1", "261:32,1", "251:1", "267:1"},
         "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // A change of runes is announced as 261:32,1 and a change of gold as 261:1,1; the
             // mode 2 case changes both and expects both.
             EXPECT_EQ(p.Runes, 100);
             EXPECT_DOUBLE_EQ(p.InappsValueSum, 4.99);
             EXPECT_TRUE(p.IsCrestUnlocked(7));
         }},
        {"mode 1 replayed after an undo", 1, true, false, true, nullptr, {}, {"267:1"}, nullptr, nullptr,
         [](const Profile& p) {
             // A replay grants the runes and the crest again, but it neither counts the money nor
             // asks for a confirmation.
             EXPECT_EQ(p.Runes, 100);
             EXPECT_DOUBLE_EQ(p.InappsValueSum, 0.0) << "the money was spent once";
             EXPECT_TRUE(p.IsCrestUnlocked(7));
         }},
        {"mode 2 at exactly the balance", 2, true, false, false, [](Profile& p) { p.Runes = 50; }, {"258", "264:2"},
         {"269:2", "261:1,1", "261:32,1", "267:1"}, "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // The price may use up the whole balance: 50 runes pay for an offer of 50 and leave
             // 0.
             EXPECT_EQ(p.Gold, 500);
             EXPECT_EQ(p.Runes, 0);
         }},
        {"mode 3", 3, true, false, false, nullptr, {"258", "264:3"}, {"262:1", "269:3", "251:3", "267:1"},
         "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // The first two values come from the bundle's effects, the third from marking it as
             // bought, and the crest is granted beside them.
             EXPECT_EQ(p.miToolAvailabilityMultiplier, 2);
             EXPECT_EQ(p.miExtraGenericChallengeSlots, 1);
             EXPECT_TRUE(p.IsNonConsumablePurchased(3));
             EXPECT_TRUE(p.IsCrestUnlocked(8));
         }},
        {"mode 3 restored", 3, true, true, false, nullptr, {}, {"262:1", "267:1"}, nullptr, nullptr,
         [](const Profile& p) { EXPECT_EQ(p.miToolAvailabilityMultiplier, 2); }},
        {"mode 3 replayed", 3, true, false, true, nullptr, {}, {"267:1"}, nullptr, nullptr,
         [](const Profile& p) {
             // Unlike a restore, which applies the effects again, a replay leaves the multiplier
             // at 1 and marks nothing as bought.
             EXPECT_EQ(p.miToolAvailabilityMultiplier, 1);
             EXPECT_FALSE(p.IsNonConsumablePurchased(3));
             EXPECT_TRUE(p.IsCrestUnlocked(8)) << "only its crests";
         }},
        {"mode 4", 4, true, false, false, [](Profile& p) { p.UpdateDailyBundle(true); }, {"130", "134", "266", "258", "264:4"},
         {"261:1,1", "251:3", "269:4", "251:3", "267:1"}, "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // UpdateDailyBundle in the arrange step puts a bundle on show first. Buying it marks
             // it as used and moves the rotation on, which sends 266 during the call.
             EXPECT_EQ(p.Gold, 300);
             EXPECT_EQ(p.GetToolCount(301), 2);
             EXPECT_TRUE(p.IsToolUnlocked(301));
             EXPECT_EQ(p.UsedBundleIndeces, std::vector<int>{4});
         }},
        {"mode 4 for another bundle on show", 4, true, false, false, [](Profile& p) {
             // The call receives offer 4, but CurrentInApp names 5, and that one is granted,
             // confirmed and marked as used. Daily bundles can share one store product, so the
             // product alone does not tell which bundle was bought.
             p.UpdateDailyBundle(true);
             p.CurrentInApp = 5;
         },
         {"131", "266", "258", "264:5"}, {"261:32,1", "251:3", "269:5", "251:3", "267:1"}, "inapp_purchase_ok_h",
         "inapp_purchase_failed_t",
         [](const Profile& p) {
             EXPECT_EQ(p.Runes, 20);
             EXPECT_EQ(p.Gold, 0);
             EXPECT_EQ(p.UsedBundleIndeces, std::vector<int>{5});
         }},
        {"mode 4 restored", 4, true, true, false, nullptr, {"130", "134"}, {"261:1,1", "267:1"}, nullptr, nullptr,
         [](const Profile& p) { EXPECT_TRUE(p.UsedBundleIndeces.empty()); }},
        {"mode 5", 6, true, false, false, nullptr, {"258", "264:6"}, {"251:3", "269:6", "261:32,1", "267:1"},
         "inapp_rate_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // From here on the offer id differs from the mode: mode 5 is offer 6, mode 6 is offer
             // 7 and mode 7 is offer 8. Each of the three sets its own entry of
             // InAppOneTimeOffers.
             EXPECT_EQ(p.Runes, 10);
             EXPECT_TRUE(p.InAppOneTimeOffers[0]);
         }},
        {"mode 5 restored", 6, true, true, false, nullptr, {}, {"267:1"}, nullptr, nullptr,
         [](const Profile& p) {
             // A restore still gives the 10 runes but leaves the one-time entry unset and sends no
             // 261.
             EXPECT_EQ(p.Runes, 10);
             EXPECT_FALSE(p.InAppOneTimeOffers[0]);
         }},
        {"mode 6", 7, true, false, false, nullptr, {"258", "264:7"}, {"251:3", "269:7", "261:32,1", "267:1"},
         "inapp_rate_ok_h", "inapp_purchase_failed_t", [](const Profile& p) { EXPECT_TRUE(p.InAppOneTimeOffers[1]); }},
        {"mode 7", 8, true, false, false, nullptr, {}, {"251:3", "267:1"}, nullptr, nullptr,
         [](const Profile& p) {
             // Mode 7 only records that the offer was used: no runes and no confirmation.
             EXPECT_TRUE(p.InAppOneTimeOffers[2]);
             EXPECT_EQ(p.Runes, 0);
         }},
        {"mode 9", 9, true, false, false, nullptr, {}, {"267:1"}, nullptr, nullptr,
         [](const Profile& p) { EXPECT_TRUE(p.mbRestoreRequested); }},
        {"mode 11", 10, true, false, false, [](Profile& p) { p.Runes = 40; }, {"258", "264:10"},
         {"269:10", "261:32,1", "315", "267:1"}, "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // The boost costs 30 runes, so 40 leave 10. CurrentXPBonusBoost stores the id of the
             // offer, here 10, and not the size of the bonus.
             EXPECT_EQ(p.Runes, 10);
             EXPECT_EQ(p.CurrentXPBonusBoost, 10);
             EXPECT_TRUE(p.IsXPBonusActive());
         }},
        {"mode 11 refused", 10, true, false, false, [](Profile& p) { p.Runes = 29; }, {}, {"267:1"}, nullptr, nullptr,
         [](const Profile& p) {
             // One rune short of the price: nothing is taken, and -1 shows that no boost is set.
             EXPECT_EQ(p.Runes, 29);
             EXPECT_EQ(p.CurrentXPBonusBoost, -1);
         }},
        {"mode 12 smaller than the current boost", 11, true, false, false, [](Profile& p) { p.CurrentXPBonusBoost = 10; },
         {"258", "264:11"}, {"269:11", "315", "267:1"}, "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) { EXPECT_EQ(p.CurrentXPBonusBoost, 10); }},
        {"mode 12 without a boost", 11, true, false, false, nullptr, {"258", "264:11"}, {"269:11", "315", "267:1"},
         "inapp_purchase_ok_h", "inapp_purchase_failed_t", [](const Profile& p) { EXPECT_EQ(p.CurrentXPBonusBoost, 11); }},
        {"mode 13", 12, true, false, false, [](Profile& p) { p.FreeWorkers = 5; }, {"258", "264:12"},
         {"150:31,155,5", "261:8,1", "267:1"}, "inapp_purchase_ok_h", "inapp_purchase_failed_t",
         [](const Profile& p) {
             // The event carries the new total and then the old one: 5 workers plus 150 make 155.
             // The tool count stays at 0 because this mode grants resources only.
             EXPECT_EQ(p.FreeWorkers, 155);
             EXPECT_EQ(p.GetToolCount(301), 0);
         }},
        {"failed purchase", 1, false, false, false, nullptr, {"258"}, {"267:1"}, "inapp_purchase_failed_h",
         "inapp_purchase_failed_t", [](const Profile& p) { EXPECT_EQ(p.Runes, 0); }},
        {"failed restore of an offer", 3, false, true, false, nullptr, {"258"}, {"267:1"}, "inapp_purchase_failed_h",
         "restore_fail", [](const Profile& p) { EXPECT_FALSE(p.IsNonConsumablePurchased(3)); }},
        {"report without offer", 0, false, false, false, nullptr, {"258"}, {"267:1"}, "inapp_purchase_failed_h",
         "inapp_purchase_failed_t", nullptr},
        {"restore report nobody asked for", 0, true, true, false, nullptr, {}, {"267:1"}, nullptr, nullptr, nullptr},
        {"end of a requested restore", 0, true, true, false, [](Profile& p) { p.mbRestoreRequested = true; }, {"258", "264:-1"},
         {"265", "267:1"}, "inapp_purchase_ok_h", "restore_success",
         [](const Profile& p) { EXPECT_FALSE(p.mbRestoreRequested); }},
        {"failed requested restore", 0, false, true, false, [](Profile& p) { p.mbRestoreRequested = true; }, {"258"},
         {"267:1"}, "inapp_purchase_failed_h", "restore_fail",
         [](const Profile& p) { EXPECT_FALSE(p.mbRestoreRequested); }},
    };
    // An ASSERT that fails in this loop ends the whole test, so the cases after it do not run.
    for (const PurchaseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loads the offers anew, so a case does not build on the purchases of the one before.
        setUpContent(defaultOffers(), "");
        if (c.arrange)
            c.arrange(*profile);
        // Drops what the arrange step sent, such as the events of UpdateDailyBundle, so that the
        // next batch holds only those of the call.
        takeEvents();
        confirmations.clear();
        engine::clearShownMessageBoxes();

        // The offer is looked up after setUpContent, so the pointer belongs to the table just
        // loaded. An id of 0 passes null, as in a store report that names no offer.
        profile->HandleInAppTransaction(c.success, c.restored, c.replayed, c.offerId != 0 ? offerOf(c.offerId) : nullptr,
                                        "store error");
        // Has to be read before the confirmation is closed or a frame runs, because either would
        // add the second batch.
        EXPECT_EQ(takeEvents(), c.during);
        if (c.header != nullptr)
        {
            ASSERT_EQ(confirmations.size(), 1u);
            EXPECT_EQ(confirmations[0].header, c.header);
            EXPECT_EQ(confirmations[0].body, c.body);
            EXPECT_EQ(confirmations[0].button, "ok_button");
            EXPECT_TRUE(confirmations[0].oneButton);
            // Closing delivers the second batch at once, so no frame is needed on this path.
            confirmations[0].close();
        }
        else
        {
            EXPECT_TRUE(confirmations.empty());
            frames(2);
        }
        EXPECT_EQ(takeEvents(), c.delivered);
        if (c.check)
            c.check(*profile);
    }
}

TEST_F(PurchaseTest, FreeOffersOpenTheirPagesOnceAndOnlyWhenNotQuiet)
{
    openSucceeds = false; // the social app link cannot be opened: its web page follows
    profile->HandleInAppTransaction(true, false, false, offerOf(6), "");
    // Failed attempts are recorded too, so the app link comes first and the web page follows as
    // the fallback.
    EXPECT_EQ(opened, (Strings{Profile::kSocialAppUrl, Profile::kSocialPageUrl}));
    opened.clear();
    openSucceeds = true;
    profile->HandleInAppTransaction(true, false, false, offerOf(7), "");
    profile->HandleInAppTransaction(true, false, false, offerOf(8), "");
    EXPECT_EQ(opened, (Strings{Profile::kMicroblogPageUrl, Profile::kRatePageUrl}));
    opened.clear();
    // A restored and a replayed transaction both count as quiet and open no page.
    profile->HandleInAppTransaction(true, true, false, offerOf(6), "");
    profile->HandleInAppTransaction(true, false, true, offerOf(8), "");
    EXPECT_TRUE(opened.empty());
}

TEST_F(PurchaseTest, RestoreOfferAsksTheStoreUnlessReplayed)
{
    profile->HandleInAppTransaction(true, false, true, offerOf(9), "");
    EXPECT_TRUE(storeCalls.empty());
    profile->HandleInAppTransaction(true, false, false, offerOf(9), "");
    // The store is asked whether it can restore before the restore is started.
    EXPECT_EQ(storeCalls, (Strings{"IsRestoreSupported", "RestorePurchases"}));
    EXPECT_TRUE(profile->mbRestoreRequested);
}

TEST_F(PurchaseTest, RefusedRunePaymentOpensTheRuneShopAndGrantsNoCrest)
{
    // Offer 20 costs 50 runes and holds 500 gold (1;1;500) and crest 9 (5;9;0). With 49 runes the
    // payment is refused, so neither may be granted.
    setUpContent(defaultOffers() + offer(20, 2, "1;1;500;5;9;0", "50"), "");
    profile->Runes = 49;
    profile->HandleInAppTransaction(true, false, false, offerOf(20), "");
    EXPECT_EQ(profile->Gold, 0);
    EXPECT_FALSE(profile->IsCrestUnlocked(9));
    EXPECT_TRUE(confirmations.empty());
    EXPECT_NE(scene->GetPopupOfType(10), nullptr) << "the rune shop";
}

TEST_F(PurchaseTest, ClosingTheConfirmationDeliversHidesItAndUnlocksTheShop)
{
    profile->InAppsUnlocked = false;
    // Popup 21 has to survive until the confirmation closes, while popup 30 goes as soon as the
    // transaction has been handled.
    ASSERT_TRUE(scene->TryToAddPopup(21, nullptr, false));
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    frames(30);
    profile->HandleInAppTransaction(true, false, false, offerOf(1), "");
    frames(30);
    EXPECT_EQ(scene->GetPopupOfType(30), nullptr) << "the loading popup goes in every case";
    EXPECT_NE(scene->GetPopupOfType(21), nullptr) << "nothing is delivered before the close";
    EXPECT_FALSE(profile->InAppsUnlocked);
    // Drops 258 and 264, which were sent during the call, so the next batch holds only what
    // closing delivers.
    takeEvents();

    ASSERT_EQ(confirmations.size(), 1u);
    confirmations[0].close();
    EXPECT_EQ(takeEvents(), (Strings{"269:1", "261:32,1", "251:1", "267:1"}));
    EXPECT_TRUE(profile->InAppsUnlocked);
    frames(30);
    EXPECT_EQ(scene->GetPopupOfType(21), nullptr);
    EXPECT_NE(CloudSaveManager::GetInstance()->readSave(Profile::kEntryName).find("\"InappsValueSum\": 4.99"),
              std::string::npos)
        << "saved before the confirmation";
}

TEST_F(PurchaseTest, WithoutConfirmationTheEventsArriveOnTheNextFrameAndTheShopWakesUp)
{
    ASSERT_TRUE(scene->TryToAddPopup(10, nullptr, false));
    frames(30);
    PurchasePopup* shop = popups.back();
    // Forgets the calls made while the popup opened, so the single true expected below can only
    // come from the delivery.
    shop->interactiveCalls.clear();
    profile->InAppsUnlocked = false;
    takeEvents();

    // A restored bundle asks for no confirmation, so the events and the unlocking wait for the
    // next frame.
    profile->HandleInAppTransaction(true, true, false, offerOf(3), "");
    EXPECT_TRUE(takeEvents().empty()) << "not during the call";
    EXPECT_FALSE(profile->InAppsUnlocked);
    frames(2);
    EXPECT_EQ(takeEvents(), (Strings{"262:1", "267:1"}));
    EXPECT_EQ(shop->interactiveCalls, std::vector<bool>{true});
    EXPECT_TRUE(profile->InAppsUnlocked);
}

TEST_F(PurchaseTest, WithoutARunningSceneTheEventsAreDropped)
{
    // Takes the running scene away. The delayed delivery needs one, so both the events and the
    // unlocking are lost, while the effects were already applied during the call.
    engine::Director::getInstance()->purgeDirector();
    scene = nullptr;
    profile->InAppsUnlocked = false;
    takeEvents();
    profile->HandleInAppTransaction(true, true, false, offerOf(3), "");
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_FALSE(profile->InAppsUnlocked);
    EXPECT_EQ(profile->miToolAvailabilityMultiplier, 2) << "the purchase itself stands";
}

TEST_F(PurchaseTest, ResourceOfferOfAnotherKindIsReportedAndTheRestGranted)
{
    profile->HandleInAppTransaction(true, false, false, offerOf(12), "");
    EXPECT_TRUE(boxShown("Resource in apps do not support anything else than resources!", "Too many rewards!"));
    // The content that is no resource is reported in a message box, and the 150 workers of the
    // same offer still arrive.
    EXPECT_EQ(profile->FreeWorkers, 150);
}

TEST_F(PurchaseTest, AContentThatIsNoCurrencyIsRefusedAndTheRestOfThePackGranted)
{
    // The table refuses what the offer's mode cannot grant, and names the row.
    LogRecorder log;
    // The recorder has to exist before this call, because the refusals are logged while the table
    // loads. Offer 22 loses 1;9;5 but keeps 1;1;40, so buying it adds 40 gold. Offer 23 loses its
    // only content and grants nothing. The row numbers 15 and 16 depend on the length of
    // defaultOffers(), so adding an offer there shifts them.
    setUpContent(defaultOffers() + offer(22, 4, "1;9;5;1;1;40") + offer(23, 1, "1;6;1"), "");
    EXPECT_TRUE(log.has("Config/inapps.csv row 15: offer of mode 4 refuses content 1;9;5 (not a currency)"));
    EXPECT_TRUE(log.has("Config/inapps.csv row 16: offer of mode 1 refuses content 1;6;1 "
                        "(the first content must be a currency)"));
    const int gold = profile->GetCurrencyAmount(1);
    profile->HandleInAppTransaction(true, false, false, offerOf(22), "");
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 40);
    profile->HandleInAppTransaction(true, false, false, offerOf(23), "");
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 40);

    // A content that reaches the purchase all the same (a table made elsewhere) is logged.
    InAppDefinition* bad = offerOf(23);
    // Goes around the check of the table by changing the loaded offer itself. The id comes first
    // in Content, so {6, 1, 1} is what the table writes as 1;6;1.
    const_cast<std::vector<InAppDefinition::Content>&>(bad->GetContents()).push_back({6, 1, 1});
    profile->HandleInAppTransaction(true, false, false, bad, "");
    EXPECT_TRUE(log.has("Profile::HandleInAppTransaction offer 23: content 1;6;1 is not a currency"));
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 40);
}

TEST_F(PurchaseTest, NegativeFreeWorkerTotalStopsTheProgram)
{
    setUpContent(defaultOffers() + offer(21, 13, "2;31;-5"), "");
    profile->FreeWorkers = 4;
    // 4 workers minus 5 would give -1. The statement runs in a child process, so the profile of
    // this test keeps its 4 workers, and the text is matched against the child's error output.
    EXPECT_DEATH(profile->HandleInAppTransaction(true, false, false, offerOf(21), ""), "miFreeWorkersCount >= 0");
}

// ---- Bundle effects ----

TEST_F(PurchaseTest, BundleEffectsApplyAndTheFirstPurchaseReschedulesBonusDrops)
{
    // Colour 1 starts unlocked. Colour 2 is locked and has unlock key 5, the value that the
    // content 4;1;5 carries.
    const std::string colours = "id,red,green,blue,unlocked,order,default,unlock_key\r\n1,1,1,1,1,10,0,0\r\n2,2,2,2,0,20,0,5\r\n";
    // The contents are four effects, each written as 4;effect;value: effect 1 with 5, effect 2
    // with 3, effect 3 with 4 and effect 4 with 2. The expectations below find these values in the
    // unlocked colours, the drop speed, the tool multiplier and the challenge slots.
    setUpContent(defaultOffers() + offer(30, 3, "4;1;5;4;2;3;4;3;4;4;4;2"), "",
                 {{"Config/colors.csv", colours}, {"Config/coat_colors.csv", colours}});
    Config* config = Config::GetInstance();
    ASSERT_EQ(config->GetUnlockedColors().size(), 1u);

    const auto produced = profile->ApplyBundleContents(offerOf(30));
    // The event is returned to the caller and not sent, and four effects produce only one.
    ASSERT_EQ(produced.size(), 1u);
    EXPECT_EQ(produced[0]->GetType(), 262);
    EXPECT_EQ(config->GetUnlockedColors().size(), 2u);
    EXPECT_EQ(config->GetUnlockedCoatColors().size(), 2u);
    EXPECT_EQ(profile->miBonusDropSpeedFactor, 3);
    EXPECT_EQ(profile->miToolAvailabilityMultiplier, 4);
    EXPECT_EQ(profile->miExtraGenericChallengeSlots, 2);
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(5));
    EXPECT_FALSE(CloudSaveManager::GetInstance()->readSave(TimeManager::kEntryName).empty());

    // Removing the event shows whether the second call schedules it again; it must not, although
    // the bundle is the same.
    TimeManager::GetInstance()->RemoveEvent(5);
    profile->ApplyBundleContents(offerOf(30));
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(5)) << "only the first time";
}

TEST_F(PurchaseTest, NonConsumablePurchaseAlsoMarksEquivalentBundles)
{
    profile->MarkNonConsumablePurchased(3);
    // Bundle 14 leads with the same effect as 3, so buying one marks both and the other is no
    // longer offered.
    EXPECT_EQ(profile->PurchasedNonConsumableIAPs, (std::set<int>{3, 14}));
}

TEST_F(PurchaseTest, PurchasedBundlesAreReappliedSilentlyAfterLoading)
{
    // The entry has to be written before the profile is created again, because the new instance
    // loads it.
    writeEntry("{\"ProfileInfo\": {\"PurchasedNonConsumableIAPs\": [3, 99]}}");
    Profile::Destroy();
    Profile::Create();
    // Destroy deletes the old instance, so the fixture's pointer has to be fetched again.
    profile = Profile::GetInstance();
    takeEvents();
    profile->ReapplyNonConsumables();
    EXPECT_EQ(profile->miToolAvailabilityMultiplier, 2);
    EXPECT_EQ(profile->miExtraGenericChallengeSlots, 1);
    EXPECT_TRUE(takeEvents().empty());
    // Reapplying leaves the set as it was loaded: 99 stays, and 14 is not added as it would be by
    // a purchase of 3.
    EXPECT_EQ(profile->PurchasedNonConsumableIAPs, (std::set<int>{3, 99}));
}
