// The kingdom's resources, which pay for the kingdom buildings, and those buildings' actions
// in the villages.
#include "Progress/Profile.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Progress/ActionConductor.h"

#include "base/Macros.h"

#include <algorithm>

namespace {

// Stands for the influence while it has no entry of its own.
constexpr int kInfluenceResource = 32;

void postResourceCountChanged(int resourceId, int newCount, int oldCount)
{
    // Checked before the event and its payload are created, so nothing is allocated without a
    // manager.
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    sendEvent(new MRWEvent("MRWEventType::kMRWEventResourceCountChanged", kMRWEventResourceCountChanged,
                           new ResourceCountChangedData(resourceId, newCount, oldCount)));
}

} // namespace

int Profile::GetKingdomResourceQuantity(int resourceId) const
{
    // An existing entry wins even when it holds 0; GetInfluence is asked only when resource 32 has
    // none.
    const auto found = KingdomResources.find(resourceId);
    if (found != KingdomResources.end())
        return found->second;
    return resourceId == kInfluenceResource ? GetInfluence() : 0;
}

void Profile::ChangeKingdomResourceQuantity(int resourceId, int change, bool notify)
{
    const auto found = KingdomResources.find(resourceId);
    if (found != KingdomResources.end())
    {
        found->second += change;
        // An entry may not go below 0, so a cost has to be covered before it is charged.
        ENGINE_ASSERT(found->second >= 0 && "iter->second >= 0");
        // The old count is worked out backwards: 10 held with change -3 reports 7 as new and 7 + 3
        // = 10 as old.
        if (notify)
            postResourceCountChanged(resourceId, found->second, found->second - change);
    }
    else if (resourceId == kInfluenceResource)
    {
        // The sign turns because this call takes an amount to spend: a change of -5 becomes a
        // spend of 5. The notify flag is not used on this path.
        SpendCurrency(3, -change);
    }
    else
    {
        ENGINE_ASSERT(change >= 0 && "change >= 0");
        KingdomResources.emplace(resourceId, change);
        if (notify)
            postResourceCountChanged(resourceId, change, 0);
    }
    // Applied on all three paths, with costs lowering the sum.
    ResourcesCountInCurrentVillage += change;
}

// Skips the assert, the event and the running sum. For resource 32 it creates an entry, which from
// then on hides GetInfluence from the getter.
void Profile::AddKingdomResourceQuantity(int resourceId, int amount)
{
    KingdomResources[resourceId] += amount;
}

void Profile::PayKingdomBuilding(const CastleEntityDefinition* castle)
{
    const Config* config = Config::GetInstance();
    if (castle == nullptr || config == nullptr)
        return;
    // Does not test whether the cost is covered; CanAffordNextKingdomBuilding answers that for the
    // next building.
    for (const auto& requirement : castle->mmRequirements)
        if (const ResourceDefinition* resource = config->GetResourceDefinition(requirement.first))
            ChangeKingdomResourceQuantity(resource->GetId(), -requirement.second, true);
}

void Profile::AddKingdomBuilding(int castleEntityId)
{
    // Keeps the history sorted, which upper_bound itself relies on. Repeats are kept: adding 4 to
    // 2, 4, 7 gives 2, 4, 4, 7.
    KingdomBuildingsHistory.insert(
        std::upper_bound(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end(), castleEntityId), castleEntityId);
    UpdateNextKingdomBuilding();
}

int Profile::GetResourceShortfall(int resourceId) const
{
    if (mpNextKingdomBuilding == nullptr)
        return 0;
    // With 10 required and 4 held the shortfall is 6; a surplus gives 0.
    return std::max(0, mpNextKingdomBuilding->GetRequiredEntityCount(resourceId) - GetKingdomResourceQuantity(resourceId));
}

bool Profile::CanAffordNextKingdomBuilding() const
{
    const Config* config = Config::GetInstance();
    if (mpNextKingdomBuilding == nullptr || config == nullptr)
        return false;
    for (const auto& requirement : mpNextKingdomBuilding->mmRequirements)
        if (config->GetResourceDefinition(requirement.first) == nullptr ||
            GetKingdomResourceQuantity(requirement.first) < requirement.second)
            return false;
    return true;
}

void Profile::ApplyKingdomBuildingsToVillage(int villageId)
{
    const Config* config = Config::GetInstance();
    VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(villageId) : nullptr;
    ActionConductor* conductor = ActionConductor::GetInstance();
    if (village == nullptr || !village->mbSaved || KingdomBuildingsHistory.empty() || conductor == nullptr)
        return;
    // Runs in ascending id order, and a building listed twice runs its actions twice.
    for (int id : KingdomBuildingsHistory)
    {
        const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(id);
        const std::vector<CastleEntry>* actions = castle != nullptr ? castle->GetVillageActions(villageId) : nullptr;
        if (actions == nullptr)
            continue;
        for (const CastleEntry& action : *actions)
            conductor->RunAction(action.miValue, village, action.mfValue1, action.mfValue2);
    }
}
