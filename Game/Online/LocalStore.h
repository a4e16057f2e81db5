#pragma once

#include "Online/IInApp.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

// The store of a desktop build: it sells every store offer it is asked about at the offer's
// configured price, and answers product requests and payments deterministically, on the next
// frame or when told to. It can be told to fail, to cancel, to stay silent and to answer twice,
// so the game's handling of a misbehaving store can be tried. Each payment is one transaction,
// answered once: a second answer for a finished transaction is dropped. The products bought for
// good (those of bundle offers, and any named by SetNonConsumable) are kept in a file of the
// store's own when it is given one, so a restore after a restart reports them again.
class LocalStore : public IInApp
{
public:
    enum class Answering
    {
        NextFrame, // through the director's main-thread queue
        WhenTold,  // only through DeliverAnswers
    };
    enum class Outcome
    {
        Purchase,
        Fail,
        Cancel,
        Never, // the payment stays pending
    };

    // The owned products' file in the data folder, for the game's store.
    static constexpr const char* kOwnedFileName = "LocalStore.plist";

    // Without `ownedFile` the owned products are kept in memory only.
    explicit LocalStore(Answering answering = Answering::NextFrame, std::string ownedFile = {});
    ~LocalStore() override;

    void InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion) override;
    void SetProducts(const std::vector<InAppDefinition*>& offers) override;
    void ResetProducts() override;
    bool AreProductsInitialized() override;
    void InitializePayments(TransactionCallback callback) override;
    bool ArePaymentsInitialized() override;
    void MakePayment(InAppDefinition* offer) override;
    bool CanMakePayments() override { return true; }
    bool IsRestoreSupported() override { return true; }
    void RestorePurchases() override;

    // Runs every answer that waits; answers queued meanwhile wait for the next call.
    void DeliverAnswers();
    std::size_t GetWaitingAnswerCount() const { return mvAnswers.size(); }

    void SetProductRequestsFail(bool fail) { mbProductRequestsFail = fail; }
    // The outcome of the payments that follow.
    void SetPaymentOutcome(Outcome outcome) { meOutcome = outcome; }
    // The store repeats its answer to the next purchase, as a store may after a restart.
    void SetAnswerTwice(bool twice) { mbAnswerTwice = twice; }
    // Products bought once for good; a restore reports them again.
    void SetNonConsumable(const std::string& productId) { mNonConsumables.insert(productId); }
    bool IsOwned(const std::string& productId) const { return mOwned.count(productId) > 0; }
    std::size_t GetPendingPaymentCount() const { return mPending.size(); }
    // Answers a payment left pending by Outcome::Never.
    void CompletePendingPayments(bool success);

    // The price a product of the configured price text sells for, and its currency.
    static std::string FormatPrice(const std::string& configuredPrice);
    static const char* GetCurrencyCode() { return "USD"; }

private:
    struct Transaction
    {
        std::uint64_t id = 0;
        std::string productId;
    };

    void queue(std::function<void()> answer);
    void answerTransaction(std::uint64_t id, bool success, bool restored, const std::string& error);
    InAppDefinition* findProduct(const std::string& productId) const;
    void readOwned();
    void writeOwned() const;

    Answering meAnswering;
    std::string msOwnedFile;
    bool mbProductsInitialized = false;
    bool mbPaymentsInitialized = false;
    bool mbProductRequestsFail = false;
    bool mbAnswerTwice = false;
    Outcome meOutcome = Outcome::Purchase;
    std::vector<InAppDefinition*> mvProducts; // not owned
    std::set<std::string> mKnownProducts;
    std::set<std::string> mNonConsumables;
    std::set<std::string> mOwned;
    TransactionCallback mCallback;
    std::uint64_t miNextTransaction = 1;
    std::deque<Transaction> mPending;
    std::set<std::uint64_t> mFinished;
    std::deque<std::function<void()>> mvAnswers;
    std::shared_ptr<bool> mpAlive;
};
