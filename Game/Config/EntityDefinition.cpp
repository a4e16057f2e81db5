/*
 * Collects an entity's costs, timed entries and effects, and answers questions about its price and
 * experience from them. The price checks combine the currency price with the resource costs, so
 * both must be filled in first.
 */
#include "Config/EntityDefinition.h"

#include "Config/ConfigTableReader.h"
#include "Config/PlayerProfile.h"

#include "platform/MessageBox.h"

#include <cmath>

void EntityDefinition::AddPrice(std::int32_t resourceId, std::int32_t amount)
{
    // A failed emplace is what reveals the repetition: 10 and then 20 of one resource leaves 10.
    if (!mmCost.emplace(resourceId, amount).second)
        engine::showMessageBox("Podwojnie podana cena", "Warning");
}

void EntityDefinition::AddTimedEntry(const std::pair<std::int32_t, std::int32_t>& secondAndThird, std::int32_t first)
{
    EntityTimedEntry entry;
    entry.miSecond = secondAndThird.first;
    entry.miThird = secondAndThird.second;
    entry.miFirst = first;
    mvTimedEntries.push_back(entry);
}

void EntityDefinition::AddEffect(const std::pair<std::int32_t, float>& kindAndParameter1, float parameter2)
{
    EntityEffect effect;
    effect.miKind = kindAndParameter1.first;
    effect.mfParameter1 = kindAndParameter1.second;
    effect.mfParameter2 = parameter2;
    mvEffects.push_back(effect);
}

int EntityDefinition::GetExperienceWithBonus() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (profile == nullptr)
        return miExperience;
    const float bonus = profile->GetExperienceBonus(true);
    // The bonus is a fraction and its share rounds up: 10 experience at 0.25 gives 10 + 3 = 13.
    return CheckedInt(miExperience + std::ceil(static_cast<float>(miExperience) * bonus));
}

bool EntityDefinition::IsFreeTool() const
{
    return meEntityType == EntityType::ENTITY_TOOL && miPrice == 0 && mmCost.empty();
}

bool EntityDefinition::IsBuildingWithBonus() const
{
    return meEntityType == EntityType::ENTITY_BUILDING && mfInfluenceValue > 0.0f;
}

bool EntityDefinition::HasCurrencyPriceOnly() const
{
    // A price of 0 fails here even without resource costs.
    return miPrice >= 1 && mmCost.empty();
}
