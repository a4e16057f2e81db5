/*
 * Runs the in-app store from the first request for products to the reported transaction.
 * InitializeInApps either settles an offer at once, buys it from a ready store, or asks for the
 * product list and lets onProductsAnswered finish the job. The virtual methods guard the installed
 * implementation and give a failing or empty answer when there is none. Results leave through the
 * hooks to the profile and through events to the screens. Payments need products first and then
 * the transaction callback, and the request flag and the waiting offer must change together with
 * that sequence.
 */
#include "Online/InApp.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/InAppStoreState.h"

#include "base/Log.h"

#include <algorithm>
#include <utility>

InApp* InApp::spInstance = nullptr;
// True from the sending of a product request until its answer is handled. ResetProducts, Destroy
// and SetImplementation clear it too.
bool InApp::sbProductsRequestPending = false;

namespace {

InAppHooks& hooks()
{
    // Made on first use and independent of the store object, so hooks can be set before any store
    // exists and remain set after Destroy.
    static InAppHooks value;
    return value;
}

void handleTransaction(bool success, bool restored, bool outsidePurchase, InAppDefinition* offer,
                       const std::string& error)
{
    if (hooks().handleTransaction)
        hooks().handleTransaction(success, restored, outsidePurchase, offer, error);
}

} // namespace

void InApp::SetHooks(InAppHooks value)
{
    hooks() = std::move(value);
}

const InAppHooks& InApp::GetHooks()
{
    return hooks();
}

InApp* InApp::instance()
{
    if (spInstance == nullptr)
        spInstance = new InApp();
    return spInstance;
}

void InApp::Destroy()
{
    LifecycleLog::Record("InApp::Destroy");
    delete spInstance;
    spInstance = nullptr;
    sbProductsRequestPending = false;
}

void InApp::SetImplementation(std::unique_ptr<IInApp> implementation)
{
    instance()->mpInAppImplementation = std::move(implementation);
    // The waiting offer and the pending flag belong to a request made through the previous
    // implementation; left set, they would make the next InitializeInApps wait instead of asking
    // the new one.
    instance()->mpOfferAwaitingProducts = nullptr;
    sbProductsRequestPending = false;
}

void InApp::postStoreState(int state)
{
    postEvent("StoreStateChanged", kMRWEventStoreStateChanged, new MRWEventData<InAppStoreState>(state));
}

void InApp::postRefreshTab()
{
    postEvent("RefreshInAppTab", kMRWEventRefreshInAppTab);
}

void InApp::reportToProfile(bool success, InAppDefinition* offer)
{
    handleTransaction(success, false, false, offer, "");
}

void InApp::installPayments(InApp* store)
{
    store->InitializePayments([](bool success, bool restored, bool outsidePurchase, InAppDefinition* offer,
                                 const std::string& error) {
        handleTransaction(success, restored, outsidePurchase, offer, error);
    });
}

void InApp::InitializeInApps(bool storeProduct, InAppDefinition* offer)
{
    LifecycleLog::Record("InApp::InitializeInApps");
    if (!storeProduct)
    {
        postStoreState(kInAppStoreReady);
        if (offer != nullptr)
            reportToProfile(true, offer);
        return;
    }

    InApp* store = instance();
    // Refreshed on every call, even when the store is already running, so transactions are matched
    // against the profile's present list.
    store->SetProducts(hooks().getStoreProducts ? hooks().getStoreProducts() : std::vector<InAppDefinition*>{});
    if (store->AreProductsInitialized())
    {
        postStoreState(kInAppStoreReady);
        // Products can be known while payments are not yet installed, and MakePayment refuses an
        // offer in that state.
        if (!store->ArePaymentsInitialized())
            installPayments(store);
        if (offer != nullptr)
            store->MakePayment(offer);
        return;
    }
    if (sbProductsRequestPending)
    {
        postStoreState(kInAppStoreRequesting);
        // Dropped, the purchase would never be answered and its screen would wait for good.
        if (offer != nullptr)
        {
            // There is a single waiting place. If offer A waits, asking for A again changes
            // nothing, while asking for B reports B as failed and leaves A waiting.
            if (store->mpOfferAwaitingProducts == nullptr)
                store->mpOfferAwaitingProducts = offer;
            else if (store->mpOfferAwaitingProducts != offer)
                reportToProfile(false, offer);
        }
        return;
    }

    // The flag and the offer must be set before InitializeProducts, because the answer can come
    // inside that call: without an implementation it is an immediate false. Set afterwards, the
    // flag would stay true with no request running, and later calls would wait for an answer that
    // never comes.
    sbProductsRequestPending = true;
    store->mpOfferAwaitingProducts = offer;
    postStoreState(kInAppStoreRequesting);
    postRefreshTab();
    std::map<int, InAppDefinition*> offers;
    // The map borrows its pointers; the configuration keeps ownership of the definitions. Without
    // a configuration the request goes out with an empty map.
    if (const Config* config = Config::GetInstance())
        for (const auto& entry : config->GetAllInAppDefinitions())
            offers.emplace(entry.first, entry.second.get());
    store->InitializeProducts(offers, [offer](bool success) { onProductsAnswered(success, offer); });
}

void InApp::onProductsAnswered(bool success, InAppDefinition* offer)
{
    // Reads spInstance directly, as instance() would create a new store when an answer arrives
    // after Destroy.
    InApp* store = spInstance;
    if (store == nullptr)
        return;
    // The request's own offer waits there too, unless the store was replaced meanwhile.
    if (store->mpOfferAwaitingProducts != nullptr)
        offer = store->mpOfferAwaitingProducts;
    // Emptied before the purchase or refusal below, so the same offer cannot be picked up again by
    // a later answer.
    store->mpOfferAwaitingProducts = nullptr;
    // A store that answers success with no product the player can buy has nothing to sell: it
    // counts as unavailable, so no payment goes out against products it never listed.
    if (success && !store->AreProductsInitialized())
    {
        engine::log("InApp: the store listed none of the offered products");
        success = false;
    }
    if (success)
    {
        // Must come before MakePayment, which reports the purchase as failed while payments are
        // not initialized.
        installPayments(store);
        postStoreState(kInAppStoreReady);
        if (offer != nullptr)
            store->MakePayment(offer);
        sbProductsRequestPending = false;
    }
    else
    {
        // Also clears the pending flag, so the next InitializeInApps sends a fresh request and the
        // player can try again.
        store->ResetProducts();
        postStoreState(kInAppStoreUnavailable);
        if (offer != nullptr)
            reportToProfile(false, offer);
    }
    postRefreshTab();
}

int InApp::ConvertInAppModeToTab(int mode)
{
    if (mode == 1 || mode == 2)
        return mode;
    // Modes 3 to 9 share tab 3, and mode 11 has tab 4. Mode 10 matches no case and ends in the log
    // line with 0, like any other unlisted mode.
    if (mode >= 3 && mode <= 9)
        return 3;
    if (mode == 11)
        return 4;
    engine::log("InApp: no shop tab lists offers of mode %d", mode);
    return 0;
}

bool InApp::CheckOfferGraphics(const InAppDefinition* offer)
{
    // Works by elimination: each content strikes out at most one picture, and the offer passes if
    // none is left. With pictures "a.png" and "rune1.png", a kind 3 content whose entity's graphic
    // is "a" removes the first and a kind 1 content removes the second, giving true. A picture
    // listed twice needs two matching contents, and an offer without pictures passes.
    if (offer == nullptr)
        return false;
    std::vector<std::string> pictures = offer->GetPictureNames();
    pictures.insert(pictures.end(), offer->GetSecondPictureNames().begin(), offer->GetSecondPictureNames().end());
    const Config* config = Config::GetInstance();
    for (const InAppDefinition::Content& content : offer->GetContents())
    {
        // Starts as "not found", so contents of other kinds, or with an unknown entity, remove
        // nothing.
        auto found = pictures.end();
        if (content.miKind == 3)
        {
            const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(content.miType) : nullptr;
            if (entity != nullptr)
            {
                const std::string name = entity->GetGraphicName() + ".png";
                found = std::find(pictures.begin(), pictures.end(), name);
            }
        }
        else if (content.miKind == 1)
        {
            found = std::find_if(pictures.begin(), pictures.end(),
                                 [](const std::string& picture) { return picture.find("rune") != std::string::npos; });
        }
        if (found != pictures.end())
            pictures.erase(found);
    }
    return pictures.empty();
}

void InApp::InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion)
{
    if (mpInAppImplementation)
        mpInAppImplementation->InitializeProducts(offers, std::move(completion));
    else if (completion)
        completion(false);
}

void InApp::SetProducts(const std::vector<InAppDefinition*>& offers)
{
    if (mpInAppImplementation)
        mpInAppImplementation->SetProducts(offers);
}

void InApp::ResetProducts()
{
    if (mpInAppImplementation)
        mpInAppImplementation->ResetProducts();
    sbProductsRequestPending = false;
}

bool InApp::AreProductsInitialized()
{
    return mpInAppImplementation && mpInAppImplementation->AreProductsInitialized();
}

void InApp::InitializePayments(TransactionCallback callback)
{
    if (mpInAppImplementation)
        mpInAppImplementation->InitializePayments(std::move(callback));
}

bool InApp::ArePaymentsInitialized()
{
    return mpInAppImplementation && mpInAppImplementation->ArePaymentsInitialized();
}

void InApp::MakePayment(InAppDefinition* offer)
{
    if (offer == nullptr)
        return;
    // Both checks are false without an implementation, so passing them also guarantees that the
    // pointer used below is set.
    if (!AreProductsInitialized() || !ArePaymentsInitialized())
    {
        engine::log("InApp: offer %d cannot be bought before the store is ready", offer->GetId());
        reportToProfile(false, offer);
        return;
    }
    // Noted before the payment goes out, so the profile already knows the offer whenever the store
    // answers.
    if (hooks().setCurrentOffer)
        hooks().setCurrentOffer(offer->GetId());
    mpInAppImplementation->MakePayment(offer);
}

bool InApp::CanMakePayments()
{
    return mpInAppImplementation && mpInAppImplementation->CanMakePayments();
}

bool InApp::IsRestoreSupported()
{
    return mpInAppImplementation && mpInAppImplementation->IsRestoreSupported();
}

void InApp::RestorePurchases()
{
    if (!AreProductsInitialized() || !ArePaymentsInitialized())
    {
        engine::log("InApp: purchases cannot be restored before the store is ready");
        // The restored flag with a null offer lets the profile tell a failed restore from a failed
        // purchase.
        handleTransaction(false, true, false, nullptr, "");
        return;
    }
    mpInAppImplementation->RestorePurchases();
}
