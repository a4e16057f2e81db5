// Stands in until the village tables are built: a stock of resources by id, the player's
// influence (32) in the profile, and no entities or save entry.
#include "Config/VillageDefinition.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"

#include "core/Macros.h"

namespace {

constexpr std::int32_t kInfluenceResourceId = 32;

} // namespace

void VillageDefinition::SetVillageState(std::int32_t state)
{
    if (state == miVillageState)
        return;
    // The fourth village alone may step back from 4 to 3.
    const bool reopensFourth = miVillageState == 4 && state == 3 && miId == 4;
    if (miVillageState >= 3 && state < miVillageState && !reopensFourth)
        return;
    miVillageState = state;
}

std::int32_t VillageDefinition::GetResourceQuantity(std::int32_t resourceId)
{
    if (resourceId == kInfluenceResourceId)
        return Profile::GetInstance() != nullptr ? static_cast<std::int32_t>(Profile::GetInstance()->GetInfluence()) : 0;
    auto found = mmResources.find(resourceId);
    return found == mmResources.end() ? 0 : found->second;
}

void VillageDefinition::ChangeResourceQuantity(std::int32_t resourceId, std::int32_t amount, bool notify)
{
    const std::int32_t before = GetResourceQuantity(resourceId);
    ENGINE_ASSERT(before + amount >= 0 && "VillageDefinition::ChangeResourceQuantity below 0");
    if (resourceId == kInfluenceResourceId)
        Profile::GetInstance()->AddInfluence(amount, false);
    else
        mmResources[resourceId] = before + amount;
    if (notify)
        sendEvent(new MRWEvent("Resource count changed", kMRWEventResourceCountChanged,
                               new MRWEventData<std::int32_t>(resourceId)));
}

void VillageDefinition::PreprocessEntities() {}

void VillageDefinition::Serialize() {}
