/*
 * Keeps one village's trade port stocked: a number of slots, each holding an offer for a limited
 * time. Offers are drawn by weight from the enabled groups, given a timer in the TimeManager, and
 * replaced when that timer ends or a reroll is requested. A 64-bit tag ties offer and timer
 * together, which lets Activate rebuild the open offers from the running timers. Slots granted
 * through RunAction need to be in place before Activate, because it ends running offers beyond the
 * slot count.
 */
#include "Config/TradePort.h"

#include "Config/Config.h"
#include "Config/TradeOfferDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TradeOfferData.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kPortTitle = "Trejd porto";
constexpr int kAddSlots = 75;
constexpr int kEnablePool = 74;

// Table data may hold anything; a value no int can hold is refused rather than truncated.
bool toInt(float value, int* out)
{
    // The upper bound is 2^31 because a float can hold it exactly, unlike 2147483647. Fractions
    // are cut towards zero, so 2.9 becomes 2.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::uint64_t TradePort::OfferTag(int villageId, int offerId)
{
    // The village starts at bit 32 and the offer at bit 48. Going through 16 bits first keeps a
    // negative id from spreading its sign over the other fields; it also means ids 1 and 65537
    // share a tag.
    return static_cast<std::uint64_t>(kTimeEventType) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(villageId)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(offerId)) << 48);
}

TradePort::TradePort(int villageId) : miVillageId(villageId)
{
    // Villages are made with the tables; without a hub (a bare table test) nothing can reach the port.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterForEvents();
}

TradePort::~TradePort()
{
    // The callback added in Activate captures this object, so it has to be removed before the
    // object is gone.
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
}

void TradePort::RegisterEvents()
{
    registerForEvent(this, kMRWEventFinishTradeOffer);
    registerForEvent(this, kMRWEventRerollAllTradeOffers);
}

std::uint64_t TradePort::TagOf(const TradeOfferDefinition* offer) const
{
    return OfferTag(miVillageId, offer->miId);
}

void TradePort::SaveTimers()
{
    if (TimeManager* time = TimeManager::GetInstance())
        time->Save(false);
}

bool TradePort::RunAction(int actionId, float first, float second)
{
    if (actionId != kAddSlots && actionId != kEnablePool)
        return false;
    int value = 0;
    if (!toInt(first, &value))
    {
        engine::log("TradePort: action %i of village %i has a parameter out of range; ignored", actionId, miVillageId);
        // True all the same: the result says that the action belongs to the port, not that it
        // changed something.
        return true;
    }
    if (actionId == kAddSlots)
    {
        // New slots fill at the next draw.
        const long long slots = static_cast<long long>(miSlotCount) + value;
        // The sum is made in 64 bits so it cannot overflow before the clamp. A negative value
        // takes slots away, down to 0.
        miSlotCount = static_cast<int>(std::clamp(slots, 0LL, 1000000LL));
        return true;
    }
    const auto found = std::find(mvEnabledPools.begin(), mvEnabledPools.end(), value);
    // Any nonzero second parameter enables the group and 0 disables it; the search above keeps
    // each group in the list once.
    if (second != 0.0f)
    {
        if (found == mvEnabledPools.end())
            mvEnabledPools.push_back(value);
    }
    else if (found != mvEnabledPools.end())
    {
        mvEnabledPools.erase(found);
    }
    std::sort(mvEnabledPools.begin(), mvEnabledPools.end());
    return true;
}

void TradePort::Activate()
{
    TimeManager* time = TimeManager::GetInstance();
    const Config* config = Config::GetInstance();
    if (time == nullptr || config == nullptr)
    {
        engine::log("TradePort::Activate: village %i has no time manager or tables yet; the port stays closed",
                    miVillageId);
        return;
    }
    // The timers decide which offers are open: an offer is active if its tag is still running.
    mvActiveOffers.clear();
    for (TradeOfferDefinition* offer : config->GetTradeOffers())
        if (time->IsEventRunning(TagOf(offer)))
            mvActiveOffers.push_back(offer);

    // The replay replaces the offers that ended while the game was closed.
    time->addCallback(
        this, [this](const TimeManager::TimeEvent& event, bool) { return OnTimeEvent(event); }, true);

    // Counted after the callback is added, since offers replaced by the replay already fill slots.
    if (static_cast<int>(mvActiveOffers.size()) < miSlotCount)
    {
        StartOffers(DrawNewOffers());
    }
    else
    {
        // Offers with the most time left come first, so trimming from the back ends those nearest
        // their end: with five offers and three slots, the two shortest go.
        SortByTimeLeft();
        bool trimmed = false;
        while (static_cast<int>(mvActiveOffers.size()) > miSlotCount)
        {
            // The timer goes along with the offer; left running, it would bring the offer back at
            // the next Activate.
            time->RemoveEvent(TagOf(mvActiveOffers.back()));
            mvActiveOffers.pop_back();
            trimmed = true;
        }
        if (trimmed)
            SaveTimers();
    }
    mbActive = true;
}

std::size_t TradePort::ChooseByWeight(const std::vector<TradeOfferDefinition*>& candidates)
{
    // One pass: each weighted candidate takes the place of the choice so far with the chance of
    // its weight over the weights seen, which gives each its share of the whole. Weights of 0 or
    // below count for nothing, so no share can pass 1.
    long long sum = 0;
    // The list's size stands for no choice and is what the caller gets when no candidate has a
    // weight above 0.
    std::size_t chosen = candidates.size();
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const int weight = candidates[i]->miWeight;
        if (weight <= 0)
            continue;
        sum += weight;
        const double draw = static_cast<double>(std::rand()) / 2147483648.0;
        // With weights 1 and 3, the first is taken at 1/1, and the second then replaces it if the
        // draw is at most 3/4.
        if (draw <= static_cast<double>(weight) / static_cast<double>(sum))
            chosen = i;
    }
    return chosen;
}

std::vector<TradeOfferDefinition*> TradePort::DrawNewOffers()
{
    std::vector<TradeOfferDefinition*> drawn;
    const Config* config = Config::GetInstance();
    const int free = miSlotCount - static_cast<int>(mvActiveOffers.size());
    if (free < 1 || config == nullptr)
        return drawn;

    // Open offers join the ids that ReplaceOffer or RerollAllOffers has already put here, so the
    // first search finds neither an open offer nor one that was just ended.
    for (const TradeOfferDefinition* offer : mvActiveOffers)
        mvExcludedOfferIds.push_back(offer->miId);
    std::vector<TradeOfferDefinition*> candidates;
    for (TradeOfferDefinition* offer : config->GetTradeOffers())
        if (contains(mvEnabledPools, offer->miOfferGroup) && !contains(mvExcludedOfferIds, offer->miId))
            candidates.push_back(offer);
    // The exclusions serve a single search; the next one starts its own list.
    mvExcludedOfferIds.clear();

    if (candidates.empty())
    {
        engine::showMessageBox("There are no offers to choose from! Too many slots, too few definitions!", kPortTitle);
        // The second search drops the exclusions, so an offer that just ended may return, but one
        // that is still open may not.
        for (TradeOfferDefinition* offer : config->GetTradeOffers())
            if (contains(mvEnabledPools, offer->miOfferGroup) &&
                std::find(mvActiveOffers.begin(), mvActiveOffers.end(), offer) == mvActiveOffers.end())
                candidates.push_back(offer);
        if (candidates.empty())
        {
            engine::showMessageBox("There are more unlocked slots than there are definitions!", kPortTitle);
            return drawn;
        }
    }

    const std::size_t picks = std::min(static_cast<std::size_t>(free), candidates.size());
    for (std::size_t pick = 0; pick < picks; ++pick)
    {
        const std::size_t chosen = ChooseByWeight(candidates);
        // Only candidates without a positive weight are left, so the remaining slots stay free.
        if (chosen == candidates.size())
            continue;
        // The offer takes its slot now but has no timer until StartOffers receives the drawn list.
        mvActiveOffers.push_back(candidates[chosen]);
        drawn.push_back(candidates[chosen]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    return drawn;
}

void TradePort::StartOffers(const std::vector<TradeOfferDefinition*>& offers)
{
    TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr)
        return;
    for (TradeOfferDefinition* offer : offers)
    {
        const std::uint64_t tag = TagOf(offer);
        // An offer whose tag already has an event keeps that timer and is not announced again.
        if (time->HasEvent(tag))
            continue;
        postEvent("New trade offer", kMRWEventNewTradeOffer, new TradeOfferData(miVillageId, offer));
        // An offer of no duration would end and come back every frame.
        std::int64_t duration = offer->miDuration;
        if (duration < 1)
        {
            engine::log("TradePort: offer %i lasts %i s; it is given 1 s", offer->miId, offer->miDuration);
            duration = 1;
        }
        time->AddEventIn(duration, tag, false);
    }
    SaveTimers();
    if (offers.empty())
        return;
    // Sorting reads the time left, so it has to wait until the new timers exist.
    SortByTimeLeft();
    postEvent("Refresh trade offer list", kMRWEventRefreshTradeOfferList, new MRWEventData<int>(miVillageId));
}

void TradePort::SortByTimeLeft()
{
    const TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr)
        return;
    // The stable sort keeps offers with equal time left in their present order.
    std::stable_sort(mvActiveOffers.begin(), mvActiveOffers.end(),
                     [this, time](const TradeOfferDefinition* a, const TradeOfferDefinition* b) {
                         return time->GetTimeLeft(TagOf(a)) > time->GetTimeLeft(TagOf(b));
                     });
}

bool TradePort::OnTimeEvent(const TimeManager::TimeEvent& event)
{
    // False leaves events of other types and villages alone. The village is compared in 16 bits,
    // the width the tag keeps.
    if (TagType(event.tag) != kTimeEventType || TagVillage(event.tag) != static_cast<std::uint16_t>(miVillageId))
        return false;
    // The ended event is removed before the replacement is drawn. If the same offer is drawn
    // again, a leftover tag would make StartOffers skip it and leave it without a timer.
    if (TimeManager* time = TimeManager::GetInstance())
        time->RemoveEvent(event.tag);
    SaveTimers();
    ReplaceOffer(TagOffer(event.tag));
    return true;
}

void TradePort::ReplaceOffer(int offerId)
{
    // The tag holds 16 bits of the id.
    const auto found = std::find_if(mvActiveOffers.begin(), mvActiveOffers.end(), [offerId](const TradeOfferDefinition* o) {
        return static_cast<std::uint16_t>(o->miId) == static_cast<std::uint16_t>(offerId);
    });
    if (found != mvActiveOffers.end())
    {
        // The full id is noted before the erase, which invalidates the iterator.
        mvExcludedOfferIds.push_back((*found)->miId);
        mvActiveOffers.erase(found);
    }
    else
    {
        // The offer can be absent when it ended while the game was closed, as Activate lists only
        // running ones. Its id is still excluded from the draw.
        mvExcludedOfferIds.push_back(offerId);
    }
    StartOffers(DrawNewOffers());
}

void TradePort::RerollAllOffers()
{
    TimeManager* time = TimeManager::GetInstance();
    for (const TradeOfferDefinition* offer : mvActiveOffers)
    {
        mvExcludedOfferIds.push_back(offer->miId);
        if (time != nullptr)
            time->RemoveEvent(TagOf(offer));
    }
    SaveTimers();
    // Emptied before the draw, which works out the free slots from this list; the old offers are
    // kept out by their excluded ids.
    mvActiveOffers.clear();
    StartOffers(DrawNewOffers());
}

bool TradePort::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    // Nothing is replaced here: the timer is told to finish, and replacing the offer is left to
    // OnTimeEvent.
    case kMRWEventFinishTradeOffer:
        if (const auto* data = dynamic_cast<const TradeOfferData*>(event.GetData()))
            if (data->miVillageId == miVillageId && data->mpOffer != nullptr)
                if (TimeManager* time = TimeManager::GetInstance())
                    time->FinishEventNow(TagOf(data->mpOffer));
        break;
    case kMRWEventRerollAllTradeOffers:
    {
        // Either kind of payload can name the village; with neither, the id stays -1.
        int villageId = -1;
        if (const auto* number = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            villageId = number->GetValue();
        else if (const auto* offer = dynamic_cast<const TradeOfferData*>(event.GetData()))
            villageId = offer->miVillageId;
        if (villageId == miVillageId)
            RerollAllOffers();
        break;
    }
    default:
        break;
    }
    return false;
}
