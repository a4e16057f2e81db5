#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class InAppDefinition;

// The store behind the in-app service: the platform's implementation, or a test's.
class IInApp
{
public:
    // success, restored, granted outside a purchase, the offer (null when none is known), the
    // store's error text.
    using TransactionCallback = std::function<void(bool, bool, bool, InAppDefinition*, const std::string&)>;

    virtual ~IInApp() = default;

    // Asks the store for the products of the store offers in `offers`.
    virtual void InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion) = 0;
    // The offers that transactions are matched against.
    virtual void SetProducts(const std::vector<InAppDefinition*>& offers) = 0;
    virtual void ResetProducts() = 0;
    virtual bool AreProductsInitialized() = 0;
    virtual void InitializePayments(TransactionCallback callback) = 0;
    virtual bool ArePaymentsInitialized() = 0;
    virtual void MakePayment(InAppDefinition* offer) = 0;
    virtual bool CanMakePayments() = 0;
    virtual bool IsRestoreSupported() = 0;
    // The results come back through the transaction callback with the restored flag set.
    virtual void RestorePurchases() = 0;
};
