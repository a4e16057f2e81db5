/*
 * Reads castle entities from a CSV table, turning each row into one definition by dispatching on
 * the column index. List columns have their own readers, which split the cell at semicolons, skip
 * -1 as "none" and report a trailing group that is too short. A finished definition is owned by
 * the map keyed by id, and a second index by land holds plain pointers to the same objects. The
 * lookups at the end read these two containers.
 */
#include "Config/Config.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ConfigTableReader.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Upper bound for the parsing loop: columns from index 23 on are ignored.
constexpr std::size_t kCastleColumns = 23;

std::vector<std::string> listOf(const ConfigTableReader& table, std::size_t column)
{
    return SplitTokens(table.GetText(column), ";", true);
}

// The whole groups before it are kept; the rest of the list is not read.
void reportIncompleteGroup(const ConfigTableReader& table, std::size_t column, int castleId, std::size_t leftOver)
{
    const std::string message = engine::formatToString(
        "Castle entity with ID: %i has a list in column %zu ('%s') that ends in an incomplete group; the last %zu value(s) are ignored.",
        castleId, column, table.GetText(column).c_str(), leftOver);
    engine::showMessageBox(message.c_str(), "Config error");
}

// Strict ids; -1 stands for none.
template <typename Add>
void readStrictIds(const ConfigTableReader& table, std::size_t column, Add add)
{
    for (const std::string& item : listOf(table, column))
    {
        const int id = table.ToStrictInt(column, item);
        if (id != -1)
            add(id);
    }
}

void readRequirements(const ConfigTableReader& table, std::size_t column, CastleEntityDefinition& castle)
{
    for (const std::string& item : listOf(table, column))
    {
        // A leading 'c' selects a collection: "c12" requires collection 12, while "12" requires
        // entity 12. The prefix is cut off before the strict conversion, so "c-1" counts as none
        // as well.
        const bool collection = !item.empty() && item[0] == 'c';
        const int id = table.ToStrictInt(column, collection ? item.substr(1) : item);
        if (id == -1)
            continue;
        if (collection)
            castle.AddRequiredCollection(id);
        else
            castle.AddRequiredEntity(id);
    }
}

void readEntries(const ConfigTableReader& table, std::size_t column, CastleEntityDefinition& castle)
{
    const std::vector<std::string> items = listOf(table, column);
    std::size_t i = 0;
    while (i < items.size())
    {
        // Here -1 takes up a single item, not a whole group: "-1;5;0.5;2" skips one item and then
        // reads the entry 5, 0.5, 2.
        if (LenientInt(items[i]) == -1)
        {
            ++i;
            continue;
        }
        // Guards the reads of i + 1 and i + 2. With five items the second group starts at 3, 3 + 3
        // exceeds 5, and two values are reported as left over.
        if (i + 3 > items.size())
        {
            reportIncompleteGroup(table, column, castle.miId, items.size() - i);
            return;
        }
        castle.mvEntries.push_back({LenientInt(items[i]), LenientFloat(items[i + 1]), LenientFloat(items[i + 2])});
        i += 3;
    }
}

void readRequirementAmounts(const ConfigTableReader& table, std::size_t column, CastleEntityDefinition& castle)
{
    const std::vector<std::string> items = listOf(table, column);
    // Items come in pairs of id and amount. A -1 id is skipped together with its amount, unlike in
    // readEntries, where it stands alone.
    for (std::size_t i = 0; i < items.size(); i += 2)
    {
        const int id = LenientInt(items[i]);
        if (i + 1 >= items.size())
        {
            // A lone -1 is the usual "none".
            if (id != -1)
                reportIncompleteGroup(table, column, castle.miId, 1);
            return;
        }
        if (id == -1)
            continue;
        // The first amount wins: "7;100;7;50" warns and keeps 100 for id 7.
        if (castle.mmRequirements.count(id) > 0)
        {
            engine::showMessageBox("Podwojnie podana cena", "Warning");
            continue;
        }
        castle.mmRequirements.emplace(id, LenientInt(items[i + 1]));
    }
}

void readGroupedEntries(const ConfigTableReader& table, std::size_t column, CastleEntityDefinition& castle)
{
    const std::vector<std::string> items = listOf(table, column);
    std::size_t i = 0;
    while (i < items.size())
    {
        const int key = LenientInt(items[i]);
        // A -1 key takes the item after it along, so "-1;0;3;8;0.5;1" resumes at key 3. A lone -1
        // moves i past the end and finishes the loop without a report.
        if (key == -1)
        {
            i += 2;
            continue;
        }
        if (i + 4 > items.size())
        {
            reportIncompleteGroup(table, column, castle.miId, items.size() - i);
            return;
        }
        // A key may occur in several groups; its entries gather in one list in the order of the
        // cell. "3;8;0.5;1;3;9;0.2;1" leaves two entries under key 3.
        castle.mmGroupedEntries[key].push_back(
            {LenientInt(items[i + 1]), LenientFloat(items[i + 2]), LenientFloat(items[i + 3])});
        i += 4;
    }
}

} // namespace

// Nothing is cleared first: rows are added to the castles already held, and an id that is present
// keeps its existing record.
void Config::LoadCastleEntities()
{
    ConfigTableReader table("Config/castle.csv");
    while (table.NextRow())
        ParseSingleCastleEntity(table);
}

void Config::ParseSingleCastleEntity(const ConfigTableReader& table)
{
    auto castle = std::make_unique<CastleEntityDefinition>();
    CastleEntityDefinition& c = *castle;
    // A row shorter than the table leaves the remaining members at the definition's defaults.
    const std::size_t count = std::min(table.GetFieldCount(), kCastleColumns);
    for (std::size_t column = 0; column < count; ++column)
    {
        switch (column)
        {
        // The loop runs upwards, so the id is set before the list columns, whose reports name the
        // castle by it.
        case 0: c.SetId(table.GetLenientInt(column)); break;
        case 1: c.miLandId = table.GetLenientInt(column); break;
        case 2: c.msNameKey = table.GetText(column); break;
        case 3: c.msGraphicName = table.GetText(column); break;
        case 4: c.miUnlockLevel = table.GetLenientInt(column); break;
        case 5: c.miPriority = table.GetLenientInt(column); break;
        case 6: c.miPriceCurrency = table.GetLenientInt(column); break;
        case 7: c.miPrice = table.GetLenientInt(column); break;
        case 8: readStrictIds(table, column, [&c](int id) { c.AddBuildOn(id); }); break;
        case 9: readRequirements(table, column, c); break;
        case 10: readStrictIds(table, column, [&c](int id) { c.AddUnlockedEntity(id); }); break;
        case 11: c.miBonusValue = table.GetLenientInt(column); break;
        case 12: c.miDuration = table.GetLenientInt(column); break;
        case 13: c.miValue1 = table.GetLenientInt(column); break;
        case 14: c.miSecondId = table.GetLenientInt(column); break;
        case 15: c.miGraphicKind = table.GetLenientInt(column); break;
        case 16: c.mbFixedPrice = table.GetStrictInt(column) != 0; break;
        case 17:
        {
            const int value = table.GetStrictInt(column);
            // -1 leaves miValue3 at its default instead of being stored.
            if (value != -1)
                c.miValue3 = value;
            break;
        }
        case 18: readEntries(table, column, c); break;
        case 19: c.miValue2 = table.GetStrictInt(column); break;
        case 20: readRequirementAmounts(table, column, c); break;
        case 21:
            // Checked as a strict number, kept at double precision.
            table.GetStrictFloat(column);
            c.mdValue = std::strtod(table.GetText(column).c_str(), nullptr);
            break;
        case 22: readGroupedEntries(table, column, c); break;
        default: break;
        }
    }

    // Waits until the loop has ended because the kind comes from column 15 and later columns still
    // fill the definition that is passed on.
    if (c.miGraphicKind == 2)
        LoadBuildingXML(c, true);

    // A castle that loses its id is left out of its land's list too.
    const auto inserted = mmCastleEntities.emplace(c.miId, std::move(castle));
    if (!inserted.second)
    {
        // The id is read from the entry in the map because a failed emplace may already have
        // destroyed the new castle, which would leave c dangling.
        engine::log("Config::ParseSingleCastleEntity: %s row %d repeats castle id %i; the first row stays",
                    table.GetPath().c_str(), table.GetRowIndex(), inserted.first->first);
        return;
    }
    // The land index does not own its castles. The pointers hold while the map keeps the entry,
    // since the objects live on the heap and do not move when the map grows.
    CastleEntityDefinition* stored = inserted.first->second.get();
    mmCastleEntitiesByLand[stored->miLandId].push_back(stored);
}

CastleEntityDefinition* Config::GetCastleEntityDefinition(std::int32_t castleId) const
{
    const auto found = mmCastleEntities.find(castleId);
    return found == mmCastleEntities.end() ? nullptr : found->second.get();
}

// Returns null, not an empty list, for a land without castles. The list is the index itself, in
// the order the rows were stored, so a later load may change it.
const std::vector<CastleEntityDefinition*>* Config::GetCastleEntitiesOfLand(std::int32_t landId) const
{
    const auto found = mmCastleEntitiesByLand.find(landId);
    return found == mmCastleEntitiesByLand.end() ? nullptr : &found->second;
}
