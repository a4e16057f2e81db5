#pragma once

#include "Online/IInApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where the store's results go: the player's profile, which the application connects. Unset,
// no profile is known: transactions are dropped and there are no products to list.
struct InAppHooks
{
    // `outside`: granted outside a purchase.
    std::function<void(bool success, bool restored, bool outside, InAppDefinition* offer, const std::string& error)> handleTransaction;
    std::function<std::vector<InAppDefinition*>()> getStoreProducts;
    // Notes the offer a payment goes out for.
    std::function<void(int offerId)> setCurrentOffer;
};

// The in-app store as the game sees it: starts the products and payments on demand, buys, and
// hands every transaction to the profile. The platform's store is the installed implementation;
// without one the store is unavailable.
class InApp : public IInApp
{
public:
    static bool IsStoreSupported() { return true; }
    // Starts the store when `storeProduct` needs it and buys `offer` when given: at once for an
    // offer outside the store, otherwise once the products are known.
    static void InitializeInApps(bool storeProduct, InAppDefinition* offer);
    static void SetHooks(InAppHooks hooks);
    static const InAppHooks& GetHooks();
    // Null until the first InitializeInApps or SetImplementation.
    static InApp* GetInstance() { return spInstance; }
    // Recorded even when there is none.
    static void Destroy();
    // Makes the store when there is none; it owns the implementation (null removes it).
    static void SetImplementation(std::unique_ptr<IInApp> implementation);
    IInApp* GetImplementation() const { return mpInAppImplementation.get(); }

    // The shop tab of an offer mode; 0 (with a log line) for a mode no tab lists.
    static int ConvertInAppModeToTab(int mode);
    // Every picture of the offer is accounted for by one of its contents.
    static bool CheckOfferGraphics(const InAppDefinition* offer);
    static bool IsProductsRequestPending() { return sbProductsRequestPending; }

    void InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion) override;
    void SetProducts(const std::vector<InAppDefinition*>& offers) override;
    void ResetProducts() override;
    bool AreProductsInitialized() override;
    void InitializePayments(TransactionCallback callback) override;
    bool ArePaymentsInitialized() override;
    // Without products or payments the purchase is reported failed instead.
    void MakePayment(InAppDefinition* offer) override;
    bool CanMakePayments() override;
    bool IsRestoreSupported() override;
    void RestorePurchases() override;

private:
    InApp() = default;

    static InApp* instance();
    static void postStoreState(int state);
    static void postRefreshTab();
    static void reportToProfile(bool success, InAppDefinition* offer);
    static void installPayments(InApp* store);
    static void onProductsAnswered(bool success, InAppDefinition* offer);

    std::unique_ptr<IInApp> mpInAppImplementation;
    // Asked for while the product list was on its way: bought, or refused, once it arrives.
    InAppDefinition* mpOfferAwaitingProducts = nullptr; // not owned

    static InApp* spInstance;
    static bool sbProductsRequestPending;
};
