/*
 * Reads the minerals table and looks minerals up by mine tier or by id. Both lookups walk the
 * whole table and hand out pointers to the stored records, so callers must not keep them past the
 * table's life.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

void Config::LoadMinerals()
{
    ConfigTableReader table("Config/minerals.csv");
    // Sequential reading: a short row takes its missing columns from the row before.
    MineralDefinition mineral;
    while (table.NextRow())
    {
        const std::size_t count = table.GetFieldCount();
        // Columns past the sixth are ignored. A row with only two columns updates the id and the
        // tier and keeps the other four values.
        for (std::size_t column = 0; column < count && column < 6; ++column)
        {
            const int value = table.GetLenientInt(column);
            switch (column)
            {
            case 0: mineral.miId = value; break;
            case 1: mineral.miMineTier = value; break;
            case 2: mineral.miPuzzleId = value; break;
            case 3: mineral.miColumn3Value = value; break;
            case 4: mineral.miColumn4Value = value; break;
            case 5: mineral.miColumn5Value = value; break;
            default: break;
            }
        }
        mmMinerals.emplace(mineral.miId, mineral);
    }
}

// The result follows the map's order and is empty when no mineral has the tier.
std::vector<const MineralDefinition*> Config::GetMineralDefinitionsOf(int mineTier) const
{
    std::vector<const MineralDefinition*> minerals;
    for (const auto& entry : mmMinerals)
        if (entry.second.miMineTier == mineTier)
            minerals.push_back(&entry.second);
    return minerals;
}

const MineralDefinition* Config::FindMineralDefinition(int mineralId) const
{
    for (const auto& entry : mmMinerals)
        if (entry.second.miId == mineralId)
            return &entry.second;
    return nullptr;
}
