/*
 * Shows the shop's popups for the gallery: its four tabs, three special offers and the two ends of
 * a purchase. Every screen goes through openStore first, which registers popups, activates offers
 * and puts a LocalStore behind InApp, so a popup is added only when the store has answered. InApp
 * and the hooks are global, so their teardown is queued in screen.cleanUps and outlasts the
 * function that opened the popup.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Online/InApp.h"
#include "Online/LocalStore.h"
#include "App/InAppWiring.h"
#include "Foundation/LocalisationManager.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/InAppsPopup.h"
#include "Shop/SpecialOfferPopup.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/InAppPopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/SpecialOfferPopupData.h"

#include <memory>

namespace {

// The shop's popups over the first village's offers, with the local store's prices known.
void openStore(gallery::Screen& screen)
{
    KVPopupFactory::RegisterCreators();
    InAppsPopup::Register();
    SpecialOfferPopup::Register();
    Config::GetInstance()->RebuildActiveInApps({1});
    auto local = std::make_unique<LocalStore>(LocalStore::Answering::WhenTold);
    // The raw pointer is taken before the move: afterwards local is null, and store is the only
    // way left here to reach the LocalStore.
    LocalStore* store = local.get();
    InApp::SetImplementation(std::move(local));
    InApp::InitializeInApps(true, nullptr);
    // With Answering::WhenTold the store holds its answers until this call. They are delivered
    // here, after InitializeInApps has asked and before a popup is built.
    store->DeliverAnswers();
    screen.cleanUps.push_back([] { InApp::Destroy(); });
}

void openShop(gallery::Screen& screen, int tab)
{
    openStore(screen);
    screen.scene->TryToAddPopup(10, new InAppPopupData(tab), false);
}

void openOffer(gallery::Screen& screen, int offerId)
{
    openStore(screen);
    screen.scene->TryToAddPopup(38, new SpecialOfferPopupData(Config::GetInstance()->GetInAppDefinition(offerId), false),
                                false);
}

} // namespace

GALLERY_SCREEN("in-app shop", "extras tab")
{
    openShop(screen, 3);
}

GALLERY_SCREEN("in-app shop", "runes tab")
{
    openShop(screen, 1);
}

GALLERY_SCREEN("in-app shop", "coins tab")
{
    openShop(screen, 2);
}

GALLERY_SCREEN("in-app shop", "experience tab")
{
    openShop(screen, 4);
}

GALLERY_SCREEN("in-app shop", "special offer, discounted runes")
{
    openOffer(screen, 2);
    // The waiver names the label by its text, so it has to follow the old price if that changes.
    screen.waive("overlap", "Label \"$5.99\"", "the old price is struck through on purpose: the check cannot tell the strike over its "
                            "letters from a picture that hides them");
}

GALLERY_SCREEN("in-app shop", "special offer, bundle")
{
    openOffer(screen, 40);
}

// The demo pack has no private offer: the bundle shown as one, for its ribbon.
GALLERY_SCREEN("in-app shop", "special offer, private")
{
    openStore(screen);
    auto offer = std::make_shared<InAppDefinition>(*Config::GetInstance()->GetInAppDefinition(40));
    offer->miMode = 10;
    screen.cleanUps.insert(screen.cleanUps.begin(), [offer] {});
    // The popup data gets a raw pointer to a copy, since miMode is changed and the bundle in
    // Config must stay as it is. The empty clean-up above does its work by capturing the
    // shared_ptr: without it the copy would be freed when this function returns, with the popup
    // still open.
    screen.scene->TryToAddPopup(38, new SpecialOfferPopupData(offer.get(), false), false);
}

namespace {

// What a purchase ends on: the bought offer's card, or the refusal of a store that failed or a
// player who cancelled.
void openResult(gallery::Screen& screen, bool bought)
{
    openStore(screen);
    ConfirmationPopup::Register();
    InAppWiring::Connect();
    // Both hooks are static and would outlive the screen, so they are set back to null with it.
    screen.cleanUps.push_back([] {
        ConfirmationPopup::OfferContentHook() = nullptr;
        ConfirmationPopup::OfferTouchHook() = nullptr;
    });
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    // Without a LocalisationManager the key itself is shown, for example "ok_button".
    const auto text = [texts](const char* key) { return texts != nullptr ? texts->GetString(key) : std::string(key); };
    // The flag picks the heading and the offer together: a purchase carries offer 2, a refusal a
    // null definition.
    screen.scene->TryToAddPopup(
        21,
        new InAppConfirmationPopupData(text(bought ? "inapp_purchase_ok_h" : "inapp_purchase_failed_h"),
                                       text("inapp_purchase_failed_t"), bought,
                                       bought ? Config::GetInstance()->GetInAppDefinition(2) : nullptr, [] {},
                                       text("ok_button"), true),
        false);
}

} // namespace

GALLERY_SCREEN("in-app shop", "purchase result, runes bought") { openResult(screen, true); }
GALLERY_SCREEN("in-app shop", "purchase result, failed or cancelled") { openResult(screen, false); }
