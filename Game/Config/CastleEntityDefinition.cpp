/*
 * Computes a castle's price from what its land already holds, and answers lookups in its
 * requirement and entry maps without inserting missing keys.
 */
#include "Config/CastleEntityDefinition.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"

#include "base/Log.h"

std::int32_t CastleEntityDefinition::GetPrice() const
{
    const Config* config = Config::GetInstance();
    if (mbFixedPrice || config == nullptr)
        return miPrice;
    const LandDefinition* land = config->GetLandDefinition(miLandId);
    if (land == nullptr)
        return miPrice;
    const ConfigHooks& hooks = Config::GetHooks();
    // Without the hook the count is 0 and the base price stands. With base price 100, step 50 and
    // 3 castles built, the result is 250.
    const int built = hooks.countBuiltCastles ? hooks.countBuiltCastles(land->GetLandSave()) : 0;
    return miPrice + config->miCastlePriceStep * built;
}

void CastleEntityDefinition::SetId(std::int32_t id)
{
    BaseEntity::SetId(id);
    // Pads to three digits: 7 becomes 007, 42 becomes 042, and 1234 stays as it is.
    if (id < 10)
        msIdText = engine::formatToString("00%i", id);
    else if (id < 100)
        msIdText = engine::formatToString("0%i", id);
    else
        msIdText = engine::formatToString("%i", id);
}

float CastleEntityDefinition::GetDurationFor(float factor) const
{
    return static_cast<float>(miDuration) / factor;
}

std::int32_t CastleEntityDefinition::GetRequiredEntityCount(std::int32_t id) const
{
    const auto found = mmRequirements.find(id);
    return found == mmRequirements.end() ? 0 : found->second;
}

const std::vector<CastleEntry>* CastleEntityDefinition::FindGroupedEntries(std::int32_t key) const
{
    const auto found = mmGroupedEntries.find(key);
    // The pointer leads into this definition's own map, so it must not outlive the definition or
    // the entry.
    return found == mmGroupedEntries.end() ? nullptr : &found->second;
}
