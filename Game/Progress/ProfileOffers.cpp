/*
 * Works out which in-app offers the player has at present and which daily bundle is on show. Two
 * promo definitions, one for the player's level and one for the active village, switch offers on
 * and off; GetCurrentOffers merges them with the active definitions, and the store, special,
 * private and bundle lists are filters over its result. UpdateDailyBundle chooses mpCurrentBundle,
 * which GetSpecialOffers then adds to its list. ApplyLevelPromotions compares the promos with the
 * pair kept from its last run, restarts the bundles or clears seen marks where they changed, and
 * stores the new pair last.
 */
#include "Progress/Profile.h"

#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Config/PromoDefinition.h"
#include "Foundation/TimeManager.h"
#include "Progress/ProfileEvents.h"

#include "base/Log.h"

#include <algorithm>

using profile_detail::post;

namespace {

// On-list first, then the off-list.
const std::vector<int>& switchedOn(const PromoDefinition* promo) { return promo->mvFirstIds; }
const std::vector<int>& switchedOff(const PromoDefinition* promo) { return promo->mvSecondIds; }

// Drops -1 entries and repeats and leaves the ids sorted, which the binary search in
// GetCurrentOffers depends on: {7, -1, 3, 7} becomes {3, 7}.
std::vector<int> cleanIds(std::vector<int> ids)
{
    ids.erase(std::remove(ids.begin(), ids.end(), -1), ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void append(std::vector<int>& target, const std::vector<int>& ids)
{
    target.insert(target.end(), ids.begin(), ids.end());
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The offer ids a change from `previous` to `current` touches.
void addChangedIds(const PromoDefinition* current, const PromoDefinition* previous, std::vector<int>& ids)
{
    if (current == nullptr)
        return;
    if (previous == nullptr)
    {
        append(ids, switchedOn(current));
        append(ids, switchedOff(current));
    }
    else if (!ArePromoListsEqual(current, previous))
    {
        // An offer named by just one of the two promos is touched as well, so both the new and the
        // old lists are taken. The result may hold repeats and -1.
        append(ids, switchedOn(current));
        append(ids, switchedOff(current));
        append(ids, switchedOn(previous));
        append(ids, switchedOff(previous));
    }
}

bool hasOrderedOffer(const Config* config, const PromoDefinition* promo)
{
    if (promo == nullptr)
        return false;
    for (int id : switchedOn(promo))
        if (const InAppDefinition* offer = config->GetInAppDefinition(id); offer != nullptr && offer->GetOrder() > 0)
            return true;
    return false;
}

} // namespace

// ---- Offer lists ----

std::vector<InAppDefinition*> Profile::GetCurrentOffers() const
{
    std::vector<InAppDefinition*> offers;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return offers;
    const PromoDefinition* global = config->GetDefaultPromoDefinition(Level);
    // The village promo is looked up by a reduced level: level 12 with an increase of 5 asks for
    // level 7.
    const PromoDefinition* village = config->GetPromoDefinition(LastActiveVillageID, Level - ActiveVillageLevelIncrease);
    std::vector<int> off, on;
    for (const PromoDefinition* promo : {global, village})
    {
        if (promo == nullptr)
            continue;
        append(off, switchedOff(promo));
        append(on, switchedOn(promo));
    }
    off = cleanIds(std::move(off));
    on = cleanIds(std::move(on));

    // The overrides are written to the shared definitions, so this method changes state even
    // though it is const.
    for (const auto& entry : config->GetActiveInAppDefinitions())
    {
        if (std::binary_search(off.begin(), off.end(), entry.first))
            entry.second->SetAvailabilityOverride(0);
        else
            offers.push_back(entry.second);
    }
    // The on-list runs second and so wins: an id in both lists gets override 0, then 1, and ends
    // up in the result. Its offer may be absent from the active definitions, hence the lookup by
    // id.
    for (int id : on)
    {
        InAppDefinition* offer = config->GetInAppDefinition(id);
        if (offer == nullptr)
            continue;
        offer->SetAvailabilityOverride(1);
        if (std::find(offers.begin(), offers.end(), offer) == offers.end())
            offers.push_back(offer);
    }
    return offers;
}

std::vector<InAppDefinition*> Profile::GetStoreProducts() const
{
    std::vector<InAppDefinition*> products;
    for (InAppDefinition* offer : GetCurrentOffers())
    {
        if (!offer->GetSecondFlag())
            continue;
        // Daily bundles share products: the store lists each once.
        const bool repeated = offer->GetMode() == 4 &&
                              std::any_of(products.begin(), products.end(), [offer](const InAppDefinition* product) {
                                  return product->msProductId == offer->msProductId;
                              });
        if (!repeated)
            products.push_back(offer);
    }
    return products;
}

// Besides building the list, this forgets the seen mark of an offer that no longer qualifies, so
// it counts as unseen once it qualifies again. Mode 4 is handled through mpCurrentBundle and mode
// 10 through GetPrivateOffers.
std::vector<InAppDefinition*> Profile::GetSpecialOffers()
{
    std::vector<InAppDefinition*> special;
    const std::vector<InAppDefinition*> current = GetCurrentOffers();
    for (InAppDefinition* offer : current)
    {
        if (offer->GetMode() == 4 || offer->GetMode() == 10)
            continue;
        if (offer->IsAvailable() && offer->GetOrder() > 0 && !IsNonConsumablePurchased(offer->GetId()))
            special.push_back(offer);
        else
            AlreadySeenSpecialOffers.erase(offer->GetId());
    }
    // The bundle on show goes last. Returning here leaves the seen marks of mode 4 offers alone;
    // otherwise the loop below clears them.
    if (mpCurrentBundle != nullptr && mpCurrentBundle->GetOrder() >= 1)
    {
        special.push_back(mpCurrentBundle);
        return special;
    }
    for (InAppDefinition* offer : current)
        if (offer->GetMode() == 4 && offer != mpCurrentBundle)
            AlreadySeenSpecialOffers.erase(offer->GetId());
    return special;
}

std::vector<InAppDefinition*> Profile::GetUnseenSpecialOffers()
{
    std::vector<InAppDefinition*> unseen = GetSpecialOffers();
    unseen.erase(std::remove_if(unseen.begin(), unseen.end(),
                                [this](const InAppDefinition* offer) {
                                    return AlreadySeenSpecialOffers.count(offer->GetId()) > 0;
                                }),
                 unseen.end());
    // The list is handed out once for each time the flag is raised. An empty list leaves the flag
    // up, so an offer that turns up later is still announced.
    if (unseen.empty() || !mbHasNewSpecialOffers)
        return {};
    mbHasNewSpecialOffers = false;
    return unseen;
}

bool Profile::ShouldShowSpecialOffer(int offerId) const
{
    const Config* config = Config::GetInstance();
    const InAppDefinition* offer = config != nullptr ? config->GetInAppDefinition(offerId) : nullptr;
    return offer != nullptr && offer->GetOrder() > 0 && AlreadySeenSpecialOffers.count(offerId) == 0;
}

// Leaves mbHasNewSpecialOffers as it is, so asking does not use up the next
// GetUnseenSpecialOffers. It still drops stale seen marks through GetSpecialOffers.
bool Profile::HasSpecialOfferToShow()
{
    const std::vector<InAppDefinition*> special = GetSpecialOffers();
    return std::any_of(special.begin(), special.end(),
                       [this](const InAppDefinition* offer) { return ShouldShowSpecialOffer(offer->GetId()); });
}

void Profile::MarkSpecialOfferSeen(int offerId)
{
    AlreadySeenSpecialOffers.insert(offerId);
    Save();
}

std::vector<InAppDefinition*> Profile::GetPrivateOffers() const
{
    std::vector<InAppDefinition*> offers = GetCurrentOffers();
    offers.erase(std::remove_if(offers.begin(), offers.end(),
                                [](const InAppDefinition* offer) { return !offer->IsAvailable() || offer->GetMode() != 10; }),
                 offers.end());
    return offers;
}

// Seen marks are shared with the special offers, but no flag is involved, so repeated calls give
// the same list until an offer is marked.
std::vector<InAppDefinition*> Profile::GetUnseenPrivateOffers() const
{
    std::vector<InAppDefinition*> offers = GetPrivateOffers();
    offers.erase(std::remove_if(offers.begin(), offers.end(),
                                [this](const InAppDefinition* offer) {
                                    return AlreadySeenSpecialOffers.count(offer->GetId()) > 0;
                                }),
                 offers.end());
    return offers;
}

InAppDefinition* Profile::FindBundleWithEffect(int effect) const
{
    for (InAppDefinition* offer : GetCurrentOffers())
    {
        if (offer->GetMode() != 3 || !offer->IsAvailable() || offer->GetContents().empty())
            continue;
        // Only the first content is compared. Kind 4 is the kind ApplyBundleContents acts on, and
        // its miType selects the effect there.
        const InAppDefinition::Content& first = offer->GetContents().front();
        if (first.miKind == 4 && first.miType == effect)
            return offer;
    }
    return nullptr;
}

void Profile::SetCurrentBundleIndeces(std::vector<int> ids)
{
    // Sorted because AreBundleListsEqual compares element by element with UsedBundleIndeces, which
    // MarkBundleUsed keeps sorted too.
    std::sort(ids.begin(), ids.end());
    CurrentBundleIndeces = std::move(ids);
}

bool Profile::AreBundleListsEqual(const std::vector<int>& first, const std::vector<int>& second)
{
    // Two empty lists do not count as equal, so a round with nothing in it is not taken for a
    // finished one.
    return !first.empty() && !second.empty() && first == second;
}

bool Profile::CompareOffersByOrder(const InAppDefinition* first, const InAppDefinition* second)
{
    return first != nullptr && second != nullptr && first->GetOrder() > second->GetOrder();
}

// ---- Daily bundles ----

void Profile::UpdateDailyBundle(bool advance)
{
    profile_detail::recordStep("UpdateDailyBundle");
    std::vector<InAppDefinition*> candidates = GetCurrentOffers();
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const InAppDefinition* offer) { return !offer->IsAvailable() || offer->GetMode() != 4; }),
                     candidates.end());
    if (candidates.empty())
        return;

    bool restarted = false;
    // A new round starts when there is none yet or when each of its bundles has been used: current
    // {3, 8} with used {3, 8} begins again with neither used.
    if (CurrentBundleIndeces.empty() || AreBundleListsEqual(CurrentBundleIndeces, UsedBundleIndeces))
    {
        DailyIAPIndex = DailyIAPDay = -1;
        CurrentBundleIndeces.clear();
        UsedBundleIndeces.clear();
        engine::log("Reseting bundle indeces!");
        std::vector<int> ids;
        for (const InAppDefinition* offer : candidates)
            ids.push_back(offer->GetId());
        SetCurrentBundleIndeces(std::move(ids));
        restarted = true;
    }

    // Used bundles leave before the index is applied, so DailyIAPIndex counts among the remaining
    // ones. With A, B, C and index 0, using A makes B the current bundle without moving the index.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [this](const InAppDefinition* offer) { return contains(UsedBundleIndeces, offer->GetId()); }),
                     candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(), CompareOffersByOrder);

    if (advance || restarted)
    {
        // Whole days, folded by the size of the round: day 20001 with 3 bundles gives 0. After a
        // reset DailyIAPDay is -1, which differs from that, so the index moves from -1 to 0.
        // Further calls on the same day leave it there.
        const long long day = TimeManager::GetCurrentTime() / 86400;
        const long long count = static_cast<long long>(CurrentBundleIndeces.size());
        const int rotationDay = static_cast<int>(count == 0 ? day : day % count);
        if (rotationDay != DailyIAPDay)
        {
            DailyIAPDay = rotationDay;
            DailyIAPIndex += 1;
        }
    }

    if (DailyIAPIndex >= 0 && DailyIAPIndex < static_cast<int>(candidates.size()))
    {
        mpCurrentBundle = candidates[static_cast<std::size_t>(DailyIAPIndex)];
        engine::log("Showing bundle ID: %i", mpCurrentBundle->GetId());
        return;
    }
    // The index ran past the remaining bundles, so the round is cleared and chosen afresh. The
    // second call finds an empty round, refills it from the same non-empty candidates and lands on
    // index 0, so it does not recurse again.
    DailyIAPIndex = DailyIAPDay = -1;
    CurrentBundleIndeces.clear();
    UsedBundleIndeces.clear();
    engine::log("Reseting bundle indeces!");
    UpdateDailyBundle(true);
}

void Profile::ResetBundleIndeces(bool forgetUsed)
{
    // Copied before the lists are cleared, since the loop below marks the kept bundles again. A
    // used id that is no longer on offer is dropped, which keeps the used list within the new
    // round.
    const std::vector<int> used = forgetUsed ? std::vector<int>() : UsedBundleIndeces;
    DailyIAPIndex = DailyIAPDay = -1;
    CurrentBundleIndeces.clear();
    UsedBundleIndeces.clear();
    engine::log("Reseting bundle indeces!");
    std::vector<int> ids;
    for (const InAppDefinition* offer : GetCurrentOffers())
    {
        if (offer->GetMode() != 4 || !offer->IsAvailable())
            continue;
        ids.push_back(offer->GetId());
        // Passing false keeps MarkBundleUsed from choosing a bundle while the round is still being
        // rebuilt; UpdateDailyBundle does that once at the end.
        if (contains(used, offer->GetId()))
            MarkBundleUsed(offer->GetId(), false);
    }
    SetCurrentBundleIndeces(std::move(ids));
    UpdateDailyBundle(true);
}

// ---- Level promotions ----

void Profile::ApplyLevelPromotions()
{
    profile_detail::recordStep("ApplyLevelPromotions");
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    const PromoDefinition* global = config->GetDefaultPromoDefinition(Level);
    const PromoDefinition* village = config->GetPromoDefinition(LastActiveVillageID, Level - ActiveVillageLevelIncrease);

    std::vector<int> ids;
    addChangedIds(global, PreviousGlobalLevelPromo, ids);
    addChangedIds(village, PreviousLevelPromo, ids);

    if (config->HasActiveInAppOfMode(ids, 4))
    {
        ResetBundleIndeces(true);
        post("RefreshInAppButton", kMRWEventRefreshInAppButton);
    }
    if (config->HasActiveInAppOfMode(ids, 10))
    {
        // A changed promo makes the mode 10 offers it touches unseen again, so
        // GetUnseenPrivateOffers returns them anew. The ids may still contain -1, hence the check.
        for (int id : ids)
        {
            const InAppDefinition* offer = id >= 0 ? config->GetInAppDefinition(id) : nullptr;
            if (offer != nullptr && offer->GetMode() == 10)
                AlreadySeenSpecialOffers.erase(id);
        }
    }
    // This looks at the promos in force, changed or not, and lets GetUnseenSpecialOffers hand out
    // its list again.
    if (hasOrderedOffer(config, global) || hasOrderedOffer(config, village))
        mbHasNewSpecialOffers = true;

    // Stored last, because addChangedIds needs the earlier pair. Without this step the same change
    // would reset the bundles on each call.
    PreviousGlobalLevelPromo = global;
    PreviousLevelPromo = village;
}
