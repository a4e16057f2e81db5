/*
 * Fills the resource table from its design file, hands out entries by id and ties each resource to
 * the group of the puzzles that name it. The map owns the definitions; callers get plain pointers
 * that stay good until the next load. The group check reads both resources and puzzles, so it
 * belongs after both are loaded, and again after a reload, which replaces the objects it wrote to.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>

void Config::LoadResourceDefinitions()
{
    mmResources.clear();
    ConfigTableReader table("Config/resource_def.csv");
    while (table.NextRow())
    {
        auto resource = std::make_unique<ResourceDefinition>();
        ResourceDefinition& r = *resource;
        // A short row leaves the remaining members as the ResourceDefinition constructor set them,
        // and fields past the sixteenth are ignored.
        const std::size_t count = std::min<std::size_t>(table.GetFieldCount(), 16);
        for (std::size_t column = 0; column < count; ++column)
        {
            switch (column)
            {
            case 0: r.SetId(table.GetLenientInt(column)); break;
            case 1: r.miCategory = table.GetLenientInt(column); break;
            case 2: r.msResourceNameKey = table.GetText(column); break;
            case 3: r.msIconImage = table.GetText(column); break;
            case 4: r.msText4 = table.GetText(column); break;
            case 5: r.msText5 = table.GetText(column); break;
            case 6: r.miColumn6Value = table.GetLenientInt(column); break;
            case 7: r.miColumn7Value = table.GetLenientInt(column); break;
            case 8: r.miExperience = table.GetLenientInt(column); break;
            case 9: r.miDisplayOrder = table.GetLenientInt(column); break;
            case 10: r.miMineMoves = table.GetLenientInt(column); break;
            case 11: r.SetMaxTradePrice(table.GetLenientInt(column)); break;
            case 12: r.SetPriceDrop(table.GetLenientFloat(column)); break;
            case 13: r.SetPriceRecovery(table.GetLenientFloat(column)); break;
            case 14: r.miCategoryValue = table.GetLenientInt(column); break;
            case 15: r.miMinimumSlotNumber = table.GetLenientInt(column); break;
            default: break;
            }
        }
        const int id = r.GetId();
        // emplace keeps the entry already there, and may have destroyed the new definition by the
        // time it reports the clash. That is why the message uses the copied id and not r.
        if (!mmResources.emplace(id, std::move(resource)).second)
        {
            engine::log("Config::LoadResourceDefinitions: %s row %d repeats resource id %i; the first row stays",
                        table.GetPath().c_str(), table.GetRowIndex(), id);
        }
    }
}

ResourceDefinition* Config::GetResourceDefinition(int resourceId) const
{
    const auto found = mmResources.find(resourceId);
    return found == mmResources.end() ? nullptr : found->second.get();
}

void Config::CheckPuzzleResourceGroups()
{
    for (const auto& entry : mmPuzzles)
    {
        const PuzzleDefinition& puzzle = *entry.second;
        if (puzzle.miResourceId < 0)
            continue;
        ResourceDefinition* resource = GetResourceDefinition(puzzle.miResourceId);
        // A puzzle that names an unknown resource is passed over without a message.
        if (resource == nullptr)
            continue;
        // -1 means that no puzzle has claimed the resource yet. With puzzles of groups 2, 2 and 3
        // on one resource, the first sets 2, the second agrees, and the third raises the message
        // while the resource keeps 2.
        if (resource->miPuzzleGroupId == -1)
        {
            resource->miPuzzleGroupId = puzzle.miGroupId;
        }
        else if (resource->miPuzzleGroupId != puzzle.miGroupId)
        {
            const std::string message = engine::formatToString(
                "Config error #1337.NOTCOOL: Puzzle with id %i has different group id (%i) than resource connected to this puzzle (%i)",
                puzzle.miID, puzzle.miGroupId, resource->miPuzzleGroupId);
            engine::showMessageBox(message.c_str(), "Config error");
        }
    }
}
