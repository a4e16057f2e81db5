#include "Online/InApp.h"

#include "Foundation/LifecycleLog.h"

InApp* InApp::spInstance = nullptr;

void InApp::InitializeInApps(bool atStartUp, std::function<void()> callback)
{
    if (spInstance == nullptr)
        spInstance = new InApp();
    LifecycleLog::Record("InApp::InitializeInApps");
    if (callback)
        callback();
}

void InApp::Destroy()
{
    LifecycleLog::Record("InApp::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void InApp::SetImplementation(std::unique_ptr<IInApp> implementation)
{
    if (spInstance == nullptr)
        spInstance = new InApp();
    spInstance->mpInAppImplementation = std::move(implementation);
}

void InApp::InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion)
{
    if (mpInAppImplementation)
        mpInAppImplementation->InitializeProducts(offers, std::move(completion));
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
    if (mpInAppImplementation)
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
    if (mpInAppImplementation)
        mpInAppImplementation->RestorePurchases();
}
