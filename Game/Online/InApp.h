#pragma once

#include "Online/IInApp.h"

#include <functional>
#include <memory>

// The in-app store. Stands in with the start-up steps only; its coming and going is recorded
// in the lifecycle log. The store operations go to the installed implementation; without one
// the store can do nothing.
class InApp : public IInApp
{
public:
    static bool IsStoreSupported() { return true; }
    // Loads the products; the store is made by the first call.
    static void InitializeInApps(bool atStartUp, std::function<void()> callback);
    static InApp* GetInstance() { return spInstance; }
    // Recorded even when there is none.
    static void Destroy();
    // Makes the store when there is none; it owns the implementation (null removes it).
    static void SetImplementation(std::unique_ptr<IInApp> implementation);

    void InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion) override;
    void SetProducts(const std::vector<InAppDefinition*>& offers) override;
    void ResetProducts() override;
    bool AreProductsInitialized() override;
    void InitializePayments(TransactionCallback callback) override;
    bool ArePaymentsInitialized() override;
    void MakePayment(InAppDefinition* offer) override;
    bool CanMakePayments() override;
    bool IsRestoreSupported() override;
    void RestorePurchases() override;

private:
    InApp() = default;

    std::unique_ptr<IInApp> mpInAppImplementation;

    static InApp* spInstance;
};
