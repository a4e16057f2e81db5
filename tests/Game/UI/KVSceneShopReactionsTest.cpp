/*
 * Checks how a running scene reacts to shop requests by recording the popups it asks for. The
 * creators set up before each test copy every payload into a plain record and hand the scene a
 * fake popup, so a test can read the request and still call its callbacks later. A test clears the
 * records, triggers one reaction, reads the new record, then closes the popups and lets frames
 * pass. Records pile up across calls, so a check on their number is right only after a clear.
 */
#include "SceneStage.h"

#include "UI/ConfirmationPopupData.h"
#include "UI/InAppPopupData.h"
#include "UI/SpecialOfferPopupData.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"

#include "support/RunningScene.h"

#include "support/BareSave.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string text(const char* key)
{
    return LocalisationManager::GetInstance()->GetString(key);
}

// Requests as the creator rows saw them: the type and what the payload said.
class KVSceneShopReactionsTest : public SceneStage
{
protected:
    // Fields that do not belong to the payload's kind keep the creator's defaults, so a tab of -1
    // means the payload was no in-app shop payload.
    struct Request
    {
        KVPopupType type;
        int tab;               // in-app shop
        std::string header;    // confirmations
        std::string body;
        std::string yesLabel;
        std::string noLabel;
        bool shadow;
        std::function<void()> yes;
        std::function<void()> no;
        InAppDefinition* offer; // special offer
        bool offerFlag;
    };

    void SetUp() override
    {
        SceneStage::SetUp();
        // A profile that already exists is left alone. Otherwise the save must exist before the
        // profile is created, because the profile loads from it, and the flag makes TearDown
        // destroy only a profile made here.
        if (Profile::GetInstance() == nullptr)
        {
            _save = std::make_unique<testsupport::BareSave>();
            Profile::Create();
            _ownsProfile = true;
        }
        for (KVPopupType type : {10, 20, 38})
            KVScene::SetPopupCreator(type, [this](KVScene& scene, KVPopupType requested, PopupData* payload) {
                // The values are copied because the payload can be deleted before the test looks
                // at the record, while the copied callbacks stay callable.
                Request seen{requested, -1, "", "", "", "", false, nullptr, nullptr, nullptr, false};
                if (auto* shop = dynamic_cast<InAppPopupData*>(payload))
                    seen.tab = shop->miTab;
                if (auto* confirmation = dynamic_cast<ConfirmationPopupData*>(payload))
                {
                    seen.header = confirmation->msHeader;
                    seen.body = confirmation->msText;
                    seen.yesLabel = confirmation->msYesLabel;
                    seen.noLabel = confirmation->msNoLabel;
                    seen.shadow = confirmation->mbShadow;
                    seen.yes = confirmation->mYesCallback;
                    seen.no = confirmation->mNoCallback;
                }
                if (auto* offer = dynamic_cast<SpecialOfferPopupData*>(payload))
                {
                    seen.offer = offer->mpOffer;
                    seen.offerFlag = offer->mbFlag;
                }
                requests.push_back(seen);
                KVPopupCreation made;
                made.popup = FakePopup::create(&scene, requested, &destroyed);
                return made;
            });
        _scene = runFakeScene();
    }

    void TearDown() override
    {
        // The records hold callbacks that may own payloads, so they go first, before the profile
        // and the stage. The save is released only after the profile that loaded from it.
        requests.clear();
        if (_ownsProfile)
            Profile::Destroy();
        _save.reset();
        SceneStage::TearDown();
    }

    // Lets hides and delayed calls finish. The zero tick gives newly started actions their first
    // step, 0.25 s then passes, and draining the pool destroys released objects so that deletion
    // counts are up to date.
    void settle()
    {
        tick(0);
        runFor(0.25f);
        support::drainAutoreleasePool();
    }

    FakeScene* _scene = nullptr;
    bool _ownsProfile = false;
    std::unique_ptr<testsupport::BareSave> _save; // the profile loads from it
    std::vector<Request> requests;
};

TEST_F(KVSceneShopReactionsTest, EachCurrencyOpensItsShopTab)
{
    // Pairs of currency and expected tab. Currency 4 must give one request of type 10 with tab 4,
    // while 0 and 7 land on tab 1 just as 2 does. Currency 3 opens no shop and is checked after
    // the loop.
    const std::vector<std::pair<int, int>> tabs = {{1, 2}, {2, 1}, {4, 4}, {0, 1}, {7, 1}};
    for (const auto& [currency, tab] : tabs)
    {
        SCOPED_TRACE("currency " + std::to_string(currency));
        requests.clear();
        _scene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(currency));
        // An assertion rather than an expectation, since the next lines index the first record and
        // would read past an empty vector.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].type, 10);
        EXPECT_EQ(requests[0].tab, tab);
        _scene->CloseAllPopups();
        settle();
    }

    requests.clear();
    _scene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(3));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 20);
    EXPECT_EQ(requests[0].header, text("no_influence_h"));
    EXPECT_EQ(requests[0].body, text("no_influence_t"));
    EXPECT_EQ(requests[0].yesLabel, text("ok_button"));
    EXPECT_EQ(requests[0].noLabel, "");
    EXPECT_TRUE(requests[0].shadow);
    // An empty callback together with the empty label shows that this message has a single button.
    // Calling yes below stands for pressing it, and the popup must then close.
    EXPECT_FALSE(requests[0].no);
    requests[0].yes();
    settle();
    EXPECT_FALSE(_scene->HasOpenPopups());
}

TEST_F(KVSceneShopReactionsTest, RunesWithTheInAppShopOpenSwitchItsTabOneFrameLater)
{
    EventRecorder events({251});
    events.RegisterForEvents();
    ASSERT_TRUE(_scene->TryToAddPopup(10, new InAppPopupData(3), false));
    ASSERT_TRUE(_scene->TryToAddPopup(20, new ConfirmationPopupData("", "", nullptr, nullptr, "", false, ""), false));
    // Opening the two popups recorded requests too. Without this clear the check for an empty list
    // would fail whatever the call did.
    requests.clear();
    _scene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(2));
    // Straight after the call there is neither a new request nor an event. The event may arrive
    // only while settle runs the frames.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(events.count(251), 0);
    settle();
    ASSERT_EQ(events.count(251), 1);
    EXPECT_EQ(events.seen[0].name, "MRWEventchangeInAppTab");
    // Two popups were open and one remains: the confirmation lying over the shop is closed, and
    // the shop itself stays to receive the tab change.
    EXPECT_EQ(_scene->GetPopupOfType(20), nullptr);
    EXPECT_EQ(_scene->GetOpenPopupsCount(), 1);
}

TEST_F(KVSceneShopReactionsTest, UnderAgePlayersConfirmFirstAndTheHeldPayloadGoesOnce)
{
    Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeRestricted;
    // Counts its own destruction through a pointer to the test's counter. A result of 1 rules out
    // both a leaked payload and a second delete.
    struct Counted : InAppPopupData
    {
        explicit Counted(int* deleted) : InAppPopupData(5), mpDeleted(deleted) {}
        ~Counted() override { ++*mpDeleted; }
        int* mpDeleted;
    };

    // Yes: the request goes on, unqueued, with its own payload.
    int deleted = 0;
    _scene->ShowConfirmationPopupForShop(10, new Counted(&deleted));
    ASSERT_EQ(requests.size(), 1u);
    // A copy, not a reference: the list is cleared next, and the yes callback adds a new record to
    // the same list.
    const Request guard = requests[0];
    EXPECT_EQ(guard.type, 20);
    EXPECT_EQ(guard.header, "");
    EXPECT_EQ(guard.body, text("underage_iap_message"));
    EXPECT_EQ(guard.yesLabel, text("t_yes"));
    EXPECT_EQ(guard.noLabel, text("t_no"));
    EXPECT_FALSE(guard.shadow);
    requests.clear();
    guard.yes();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 10);
    EXPECT_EQ(requests[0].tab, 5);
    settle();
    // The guard copy still holds both callbacks here, so a count of 1 also shows that they no
    // longer keep the payload alive once it was handed on.
    EXPECT_EQ(deleted, 1);
    _scene->CloseAllPopups();
    settle();

    // No: nothing opens, and the payload goes with the confirmation.
    deleted = 0;
    requests.clear();
    _scene->ShowConfirmationPopupForShop(10, new Counted(&deleted));
    ASSERT_EQ(requests.size(), 1u);
    std::function<void()> no = requests[0].no;
    requests.clear();
    no();
    // The last copy held by the test is dropped, otherwise it could keep the payload alive and the
    // count would stay 0.
    no = nullptr;
    settle();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(_scene->HasOpenPopups());
    EXPECT_EQ(deleted, 1);

    // Unrestricted players go straight to the shop.
    Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeAnsweredYes;
    _scene->ShowConfirmationPopupForShop(10, new InAppPopupData(2));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 10);
}

TEST_F(KVSceneShopReactionsTest, TheEndOfTheExperienceBonusOffersTheMatchingSpecialOffer)
{
    // id, mode, order, linked offer
    struct Offer
    {
        int id, mode, order, linked;
    };
    // Offers 1 and 6 both link to 3, which tests that the first match in list order wins. Offer 7
    // links to 99, an id that no row has.
    const std::vector<Offer> table = {{1, 11, 0, 3}, {2, 11, 2, 0}, {3, 5, 0, 0}, {4, 12, 0, 0}, {5, 5, 3, 0},
                                      {6, 11, 0, 3}, {7, 5, 0, 99}};
    // Owns the definitions. The hooks capture this vector by reference and give out plain pointers
    // into it.
    std::vector<std::unique_ptr<InAppDefinition>> offers;
    for (const Offer& offer : table)
    {
        offers.push_back(std::make_unique<InAppDefinition>(offer.id, offer.mode, 0, std::vector<int>(), offer.order,
                                                           std::vector<InAppDefinition::Content>(), "", offer.linked,
                                                           "", true, false, false, false, "",
                                                           std::vector<std::string>(), std::vector<std::string>(), "",
                                                           ""));
    }
    KVSceneHooks hooks;
    hooks.getInAppDefinition = [&offers](int id) -> InAppDefinition* {
        for (auto& offer : offers)
            if (offer->GetId() == id)
                return offer.get();
        return nullptr;
    };
    hooks.getSpecialOffers = [&offers] {
        std::vector<InAppDefinition*> all;
        for (auto& offer : offers)
            all.push_back(offer.get());
        return all;
    };
    hooks.getOfferMode = [](const InAppDefinition* offer) { return offer->GetMode(); };
    hooks.getOfferOrder = [](const InAppDefinition* offer) { return offer->GetOrder(); };
    KVScene::SetHooks(hooks);
    EventRecorder events({316});
    events.RegisterForEvents();

    // bonus offer -> the offer shown (0: none)
    const std::vector<std::pair<int, int>> cases = {{4, 2}, {5, 5}, {3, 1}, {7, 0}, {42, 0}};
    for (const auto& [bonus, shown] : cases)
    {
        SCOPED_TRACE("bonus offer " + std::to_string(bonus));
        requests.clear();
        events.seen.clear();
        // Set anew for each case, because the handler resets it to -1, even when no offer is
        // shown.
        Profile::GetInstance()->CurrentXPBonusBoost = bonus;
        _scene->HandleXPBonusFinished();
        if (shown == 0)
            EXPECT_TRUE(requests.empty());
        else
        {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].type, 38);
            ASSERT_NE(requests[0].offer, nullptr);
            EXPECT_EQ(requests[0].offer->GetId(), shown);
            EXPECT_FALSE(requests[0].offerFlag);
        }
        EXPECT_EQ(Profile::GetInstance()->CurrentXPBonusBoost, -1);
        ASSERT_EQ(events.count(316), 1);
        EXPECT_EQ(events.seen[0].name, "XPBonusFinished");
        _scene->CloseAllPopups();
        settle();
    }
}

} // namespace
