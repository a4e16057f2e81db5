/*
 * Turns product requests, payments and restores into answers that wait in one queue and run on the
 * next frame or when told. A payment becomes a numbered transaction: it is pending until
 * answerTransaction moves it to the finished ones, stores a product bought for good and calls the
 * game's callback. The game must have its products listed before a payment is accepted, and must
 * have set the offers on sale before a purchase or restore can be reported with its offer. Offers
 * are borrowed throughout and have to outlive the answers that use them.
 */
#include "Online/LocalStore.h"

#include "Config/InAppDefinition.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "data/Variant.h"
#include "director/Director.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kBundleMode = 3;
const char* const kOwnedKey = "Owned";

// An empty product id, or the word "none", marks an offer the store does not list.
bool sellsInStore(const InAppDefinition* offer)
{
    return offer != nullptr && offer->IsStoreProduct() && !offer->GetProductId().empty() &&
           offer->GetProductId() != "none";
}

} // namespace

LocalStore::LocalStore(Answering answering, std::string ownedFile)
    : meAnswering(answering), msOwnedFile(std::move(ownedFile)), mpAlive(std::make_shared<bool>(true))
{
    readOwned();
}

void LocalStore::readOwned()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // No file is the normal state before the first lasting purchase, not damage.
    if (msOwnedFile.empty() || !files->isFileExist(msOwnedFile))
        return;
    const engine::VariantMap stored = files->getVariantMapFromFile(msOwnedFile);
    const auto owned = stored.find(kOwnedKey);
    if (owned == stored.end() || owned->second.getType() != engine::Variant::Type::VECTOR)
    {
        // Set aside rather than written over: what it held may still be read by hand.
        std::string aside = msOwnedFile + ".damaged";
        // Tries ".damaged", then ".damaged2" up to ".damaged9". The search ends there, so the last
        // name is used even if it is taken.
        for (int n = 2; n <= 9 && files->isFileExist(aside); ++n)
            aside = msOwnedFile + ".damaged" + std::to_string(n);
        const bool kept = std::rename(msOwnedFile.c_str(), aside.c_str()) == 0;
        engine::log("LocalStore: %s cannot be read; no product is owned (%s %s)", msOwnedFile.c_str(),
                    kept ? "kept as" : "it could not be moved to", aside.c_str());
        return;
    }
    // One bad entry does not cost the others. It is gone from the file at the next write, though,
    // since writeOwned stores just what was read into mOwned.
    for (const engine::Variant& item : owned->second.asVariantVector())
    {
        if (item.getType() == engine::Variant::Type::STRING && !item.asString().empty())
            mOwned.insert(item.asString());
        else
            engine::log("LocalStore: %s holds an owned product that is no product id; skipped", msOwnedFile.c_str());
    }
}

void LocalStore::writeOwned() const
{
    if (msOwnedFile.empty())
        return;
    engine::VariantVector owned;
    for (const std::string& productId : mOwned)
        owned.emplace_back(productId);
    engine::VariantMap root;
    root.emplace(kOwnedKey, engine::Variant(owned));
    // Written whole to a temporary file and renamed over the old one.
    errno = 0;
    if (!engine::FileUtils::getInstance()->writeToFile(root, msOwnedFile))
        engine::log("LocalStore: %s could not be written (%s); the products stay owned until the game ends",
                    msOwnedFile.c_str(), errno != 0 ? std::strerror(errno) : "unknown error");
}

LocalStore::~LocalStore() = default;

// Each answer posts its own delivery. With two queued in one frame the first delivery runs both
// and the second finds nothing. Without a director the answers wait until DeliverAnswers is called
// by hand.
void LocalStore::queue(std::function<void()> answer)
{
    mvAnswers.push_back(std::move(answer));
    if (meAnswering != Answering::NextFrame)
        return;
    engine::Director* director = engine::Director::getInstance();
    if (director == nullptr || director->getScheduler() == nullptr)
        return;
    // The posted task can outlive the store, so it checks this mark before it touches the object.
    std::weak_ptr<bool> alive = mpAlive;
    director->getScheduler()->performInMainThread([alive, this] {
        if (!alive.expired())
            DeliverAnswers();
    });
}

void LocalStore::DeliverAnswers()
{
    std::deque<std::function<void()>> answers;
    // Taking the whole batch out first lets an answer queue new ones without disturbing the loop.
    // It also keeps the running closures alive if one of them deletes the store.
    answers.swap(mvAnswers);
    std::weak_ptr<bool> alive = mpAlive;
    for (std::function<void()>& answer : answers)
    {
        // An answer may hand the game a reason to remove the store.
        if (alive.expired())
            return;
        answer();
    }
}

std::string LocalStore::FormatPrice(const std::string& configuredPrice)
{
    // The offers outlive a store: a price this store wrote already reads as its amount.
    const std::size_t digits = configuredPrice.find_first_of("0123456789.");
    // Reading starts at the first digit or point: "4.99" and "$4.99" both give "$4.99", ".5" gives
    // "$0.50", and a text without digits gives "$0.00".
    const double amount =
        digits == std::string::npos ? 0.0 : std::max(0.0, std::atof(configuredPrice.c_str() + digits));
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", amount);
    return text;
}

void LocalStore::InitializeProducts(const std::map<int, InAppDefinition*>& offers, std::function<void(bool)> completion)
{
    // Once products are listed a further request returns without calling its completion;
    // ResetProducts makes a new one possible.
    if (mbProductsInitialized)
        return;
    std::vector<InAppDefinition*> listed;
    for (const auto& entry : offers)
        if (sellsInStore(entry.second))
            listed.push_back(entry.second);
    // The failure switch is read when this answer runs, so it can still be changed after the
    // request. A failed request leaves the earlier list of known products as it was.
    queue([this, listed, completion] {
        if (mbProductRequestsFail)
        {
            engine::log("LocalStore: the product request failed");
            if (completion)
                completion(false);
            return;
        }
        mKnownProducts.clear();
        for (InAppDefinition* offer : listed)
        {
            mKnownProducts.insert(offer->GetProductId());
            // A bundle is bought for good.
            if (offer->GetMode() == kBundleMode)
                mNonConsumables.insert(offer->GetProductId());
            offer->SetPriceText(FormatPrice(offer->GetPriceText()));
            offer->SetCurrencyCode(GetCurrencyCode());
        }
        engine::log("LocalStore: %zu products listed", mKnownProducts.size());
        // With nothing to list the completion still hears true, but the flag stays false, so the
        // next call asks again.
        mbProductsInitialized = !mKnownProducts.empty();
        if (completion)
            completion(true);
    });
}

void LocalStore::SetProducts(const std::vector<InAppDefinition*>& offers)
{
    mvProducts = offers;
}

void LocalStore::ResetProducts()
{
    // The known product ids, the pending payments and the owned products all survive a reset.
    mbProductsInitialized = false;
    mvProducts.clear();
}

bool LocalStore::AreProductsInitialized()
{
    // Takes both halves: a listing that was answered and a non-empty set of offers from
    // SetProducts.
    return mbProductsInitialized && !mvProducts.empty();
}

void LocalStore::InitializePayments(TransactionCallback callback)
{
    // Answers read the callback when they run, so those already waiting go to the newest one.
    mCallback = std::move(callback);
    mbPaymentsInitialized = true;
}

bool LocalStore::ArePaymentsInitialized()
{
    return mbPaymentsInitialized;
}

// The first offer with the id wins. The offers given to SetProducts must not be null, as each is
// read here.
InAppDefinition* LocalStore::findProduct(const std::string& productId) const
{
    const auto found = std::find_if(mvProducts.begin(), mvProducts.end(),
                                    [&productId](const InAppDefinition* offer) { return offer->GetProductId() == productId; });
    return found == mvProducts.end() ? nullptr : *found;
}

void LocalStore::MakePayment(InAppDefinition* offer)
{
    if (offer == nullptr)
        return;
    Transaction transaction{miNextTransaction++, offer->GetProductId()};
    if (mKnownProducts.count(transaction.productId) == 0)
    {
        // The player would otherwise wait for an answer that never comes.
        engine::log("LocalStore: offer %d is not a listed product; the payment is refused", offer->GetId());
        // Finished without ever being pending, so CompletePendingPayments cannot answer it again.
        // The game hears the same values as for a cancelled payment.
        mFinished.insert(transaction.id);
        queue([this] {
            if (mCallback)
                mCallback(false, false, false, nullptr, "");
        });
        return;
    }
    mPending.push_back(transaction);
    const std::uint64_t id = transaction.id;
    // The outcome is fixed here, when the payment is made; changing it later does not touch
    // answers already queued.
    switch (meOutcome)
    {
    case Outcome::Purchase:
        queue([this, id] { answerTransaction(id, true, false, ""); });
        // The repeat carries the same id. The first answer takes the transaction out of the
        // pending ones, so the second is logged and dropped.
        if (mbAnswerTwice)
            queue([this, id] { answerTransaction(id, true, false, ""); });
        break;
    case Outcome::Fail:
        queue([this, id] { answerTransaction(id, false, false, "The store could not take the payment."); });
        break;
    case Outcome::Cancel:
        queue([this, id] { answerTransaction(id, false, false, ""); });
        break;
    case Outcome::Never:
        break;
    }
}

// Takes in every pending payment, even one whose own answer is still queued. The answer queued
// first then decides, and the later one is dropped.
void LocalStore::CompletePendingPayments(bool success)
{
    std::vector<std::uint64_t> ids;
    for (const Transaction& transaction : mPending)
        ids.push_back(transaction.id);
    for (std::uint64_t id : ids)
        queue([this, id, success] { answerTransaction(id, success, false, ""); });
}

void LocalStore::answerTransaction(std::uint64_t id, bool success, bool restored, const std::string& error)
{
    const auto pending = std::find_if(mPending.begin(), mPending.end(),
                                      [id](const Transaction& transaction) { return transaction.id == id; });
    if (pending == mPending.end() || mFinished.count(id) > 0)
    {
        engine::log("LocalStore: transaction %llu was answered already; the repeat is dropped",
                    static_cast<unsigned long long>(id));
        return;
    }
    // Copied because the erase below destroys the transaction it is read from.
    const std::string productId = pending->productId;
    mPending.erase(pending);
    // Marked before the callback runs, so a game that starts another payment from inside it finds
    // this one settled.
    mFinished.insert(id);
    if (!success)
    {
        // An empty error text is what tells a cancelled payment from a failed one.
        engine::log("LocalStore: transaction %llu %s", static_cast<unsigned long long>(id),
                    error.empty() ? "cancelled" : "failed");
        if (mCallback)
            mCallback(false, false, false, nullptr, error);
        return;
    }
    // Kept before the game hears of it: the money is spent either way.
    if (mNonConsumables.count(productId) > 0 && mOwned.insert(productId).second)
        writeOwned();
    // The product is already stored as owned at this point, so one that matches no offer on sale
    // stays owned although the game is not called.
    InAppDefinition* offer = findProduct(productId);
    if (offer == nullptr)
    {
        engine::log("LocalStore: transaction %llu matches no offer on sale; dropped", static_cast<unsigned long long>(id));
        return;
    }
    if (mCallback)
        mCallback(true, restored, false, offer, "");
}

void LocalStore::RestorePurchases()
{
    // Of the payment outcomes, Fail alone affects a restore; with Cancel or Never it still reports
    // the owned products.
    if (meOutcome == Outcome::Fail)
    {
        queue([this] {
            if (mCallback)
                mCallback(false, true, false, nullptr, "");
        });
        return;
    }
    // With two owned products on sale the callback runs three times: once with each offer, then
    // once with a null offer as the end mark. With nothing owned, just the end mark comes.
    for (const std::string& productId : mOwned)
    {
        Transaction transaction{miNextTransaction++, productId};
        mPending.push_back(transaction);
        const std::uint64_t id = transaction.id;
        queue([this, id] { answerTransaction(id, true, true, ""); });
    }
    // The end of the restore, after every product it reported.
    queue([this] {
        if (mCallback)
            mCallback(true, true, false, nullptr, "");
    });
}
