#pragma once

#include "Foundation/MRWEventListener.h"
#include "Foundation/TimeManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TradeOfferDefinition;

// A village's trade port: a number of slots, each holding one offer drawn by weight from the
// offer groups the village has enabled. A shown offer is a running time event of the time
// manager, so the offers outlive a restart without a save entry of their own; slots and groups
// come back with the village's scripted actions every time it loads.
class TradePort : public MRWEventListener
{
public:
    // The time-event kind of an offer.
    static constexpr std::uint32_t kTimeEventType = 6;

    // Kind in bits 0-31, the village's low 16 bits in 32-47, the offer's in 48-63.
    static std::uint64_t OfferTag(int villageId, int offerId);
    static std::uint32_t TagType(std::uint64_t tag) { return static_cast<std::uint32_t>(tag); }
    static std::uint16_t TagVillage(std::uint64_t tag) { return static_cast<std::uint16_t>(tag >> 32); }
    static std::uint16_t TagOffer(std::uint64_t tag) { return static_cast<std::uint16_t>(tag >> 48); }

    // The index of one candidate, each weighing its share of the positive weights (one rand()
    // per weighted candidate); candidates.size() when none weighs above 0.
    static std::size_t ChooseByWeight(const std::vector<TradeOfferDefinition*>& candidates);

    explicit TradePort(int villageId);
    ~TradePort() override;
    TradePort(const TradePort&) = delete;
    TradePort& operator=(const TradePort&) = delete;

    // Once per port (callers check IsActive): takes the running offers back, has the offers
    // that ended while the game was closed replaced, then fills or trims the slots.
    void Activate();
    // 75 adds slots, 74 enables (second parameter not 0) or disables a group; true when taken.
    bool RunAction(int actionId, float first, float second);
    // The time manager's callback; true for an offer of this port, which is then replaced.
    bool OnTimeEvent(const TimeManager::TimeEvent& event);
    // None of the offers shown now can come back in this draw.
    void RerollAllOffers();

    // 303 finishes an offer at once, 309 rerolls; never consumes.
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    int GetVillageId() const { return miVillageId; }
    bool IsActive() const { return mbActive; }
    int GetSlotCount() const { return miSlotCount; }
    const std::vector<int>& GetEnabledPools() const { return mvEnabledPools; }
    // Longest time left first.
    const std::vector<TradeOfferDefinition*>& GetActiveOffers() const { return mvActiveOffers; }
    std::uint64_t TagOf(const TradeOfferDefinition* offer) const;

private:
    std::vector<TradeOfferDefinition*> DrawNewOffers();
    void StartOffers(const std::vector<TradeOfferDefinition*>& offers);
    void ReplaceOffer(int offerId);
    void SortByTimeLeft();
    static void SaveTimers();

    int miVillageId;
    int miSlotCount = 0;
    bool mbActive = false;
    std::vector<int> mvEnabledPools;     // sorted
    std::vector<int> mvExcludedOfferIds; // kept out of the next draw only
    std::vector<TradeOfferDefinition*> mvActiveOffers; // Config's
};
