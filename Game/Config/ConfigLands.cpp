/*
 * Loads the lands and their spots and offers lookups that return null for unknown keys. Spots are
 * owned by the table keyed by spot id; the tables by spot key and by village hold bare pointers to
 * the same objects. Parents and children are linked in a second pass, once all rows are in.
 * Neither loader empties its tables first, so loaded rows join what is already there, and a row
 * repeating an id is logged and dropped.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/Text.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <utility>

namespace {

std::vector<LandCell> readCells(const ConfigTableReader& table, std::size_t column)
{
    const std::string& field = table.GetText(column);
    if (field.empty() || table.ToStrictInt(column, field) == -1)
        return {};
    const std::vector<std::string> cellParts = SplitTokens(field, ";", true);
    // Cells are groups of three, so six items give two cells, while seven leave a remainder of 1
    // and fail the assertion. The loop below relies on this when it reads i + 1 and i + 2.
    if (cellParts.size() % 3 != 0)
        engine::detail::assertionFailed("LoadLandDefinitions", __FILE__, __LINE__, "cellParts.size()%3 == 0");
    std::vector<LandCell> cells;
    for (std::size_t i = 0; i < cellParts.size(); i += 3)
    {
        cells.push_back({table.ToStrictInt(column, cellParts[i]), table.ToStrictFloat(column, cellParts[i + 1]),
                         table.ToStrictFloat(column, cellParts[i + 2])});
    }
    return cells;
}

// Items of a list that keeps empty items, so an empty cell is a strict failure like any
// other non-number; -1 stands for none.
template <typename Add>
void readStrictList(const ConfigTableReader& table, std::size_t column, Add add)
{
    for (const std::string& item : SplitString(table.GetText(column), ";"))
    {
        const int value = table.ToStrictInt(column, item);
        if (value != -1)
            add(value);
    }
}

// The return type is worked out from the table's values, so the same code yields a plain pointer
// whether the table owns its objects or only points at them.
template <typename Table>
auto findIn(const Table& table, std::int32_t key) -> decltype(&*table.begin()->second)
{
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &*found->second;
}

constexpr std::size_t kLandSpotColumns = 15;
constexpr int kFirstPieceId = 1;
constexpr int kLastPieceId = 269;

} // namespace

void Config::LoadLandDefinitions()
{
    ConfigTableReader table("Config/land.csv");
    while (table.NextRow())
    {
        const std::int32_t id = table.GetStrictInt(0);
        const std::string name = table.GetText(1);
        // Both cell columns are optional, and a row that ends early gets empty lists. They are
        // read before the test for a repeated id, so broken cells are noticed in a repeated row
        // too.
        std::vector<LandCell> cells = table.HasField(2) ? readCells(table, 2) : std::vector<LandCell>();
        std::vector<LandCell> secondCells = table.HasField(3) ? readCells(table, 3) : std::vector<LandCell>();
        if (mmLands.count(id) > 0)
        {
            engine::log("Config::LoadLandDefinitions: row %d repeats land id %i; the first row stays", table.GetRowIndex(), id);
            continue;
        }
        mmLands.emplace(id, std::make_unique<LandDefinition>(id, name, std::move(cells), std::move(secondCells)));
    }
}

void Config::LoadLandSpots()
{
    ConfigTableReader table("Config/land_slots.csv", false);
    while (table.NextRow())
    {
        // A row with an empty first field is skipped before its columns are counted.
        if (table.GetText(0).empty() || !table.RequireColumns(kLandSpotColumns))
            continue;
        auto spot = std::make_unique<LandSpotDefinition>();
        LandSpotDefinition& s = *spot;
        s.miSpotId = table.GetStrictInt(0);
        s.miVillageId = table.GetStrictInt(1);
        s.miSpotKey = table.GetStrictInt(2);
        s.miValue1 = table.GetStrictInt(3);
        readStrictList(table, 4, [&s](int id) { s.mIdSet.insert(id); });
        s.msText = table.GetText(5);
        for (const std::string& item : SplitTokens(table.GetText(6), ";", true))
        {
            const int id = table.ToStrictInt(6, item);
            // Ids outside 1 to 269 are left out without a log entry: 269 is kept, 270 and -1 are
            // not.
            if (id >= kFirstPieceId && id <= kLastPieceId)
                s.mvIds.push_back(id);
        }
        readStrictList(table, 7, [&s](int value) { s.mvIndexedValues.push_back(value); });
        s.miParentSpotId = table.GetStrictInt(8);
        s.miValue2 = table.GetStrictInt(9);
        s.miValue3 = table.GetStrictInt(10);
        s.mbFlag = table.GetStrictInt(11) != 0;
        s.msName = table.GetText(12);
        s.msSecondText = table.GetText(13);
        s.miValue5 = table.GetStrictInt(14);

        // A spot that loses its id is filed nowhere, so the other tables never point at it.
        const auto inserted = mmLandSpotsById.emplace(s.miSpotId, std::move(spot));
        if (!inserted.second)
        {
            engine::log("Config::LoadLandSpots: row %d repeats spot id %i; the first row stays", table.GetRowIndex(),
                        inserted.first->first);
            continue;
        }
        LandSpotDefinition* stored = inserted.first->second.get();
        mmLandSpotsByKey.emplace(stored->miSpotKey, stored);
        mmLandSpotsByVillage.emplace(stored->miVillageId, stored);
    }

    // Needs the complete table, because a parent may stand below its child in the file. If spot 5
    // names parent 9, spot 9 receives the key of spot 5, not its id. A parent id that matches no
    // spot links nothing.
    for (const auto& entry : mmLandSpotsById)
    {
        const LandSpotDefinition& child = *entry.second;
        if (LandSpotDefinition* parent = GetLandSpotDefinitionBySpotId(child.miParentSpotId))
            parent->AddChildSpotKey(child.miSpotKey);
    }
}

LandDefinition* Config::GetLandDefinition(std::int32_t landId) const
{
    return findIn(mmLands, landId);
}

// Takes ownership and, unlike the loader, replaces a land with the same id. The old land is
// destroyed, so pointers from GetLandDefinition to it become invalid. Null is ignored.
void Config::AddLandDefinition(std::unique_ptr<LandDefinition> land)
{
    if (land != nullptr)
    {
        const std::int32_t id = land->miId;
        mmLands[id] = std::move(land);
    }
}

LandSpotDefinition* Config::GetLandSpotDefinitionBySpotId(std::int32_t spotId) const
{
    return findIn(mmLandSpotsById, spotId);
}

// Expects the spot key from column 2, not the spot id that GetLandSpotDefinitionBySpotId takes;
// both are plain integers, so the compiler will not catch a mix-up.
LandSpotDefinition* Config::GetLandSpotDefinition(std::int32_t spotKey) const
{
    return findIn(mmLandSpotsByKey, spotKey);
}

LandSpotDefinition* Config::GetLandSpotDefinitionOfVillage(std::int32_t villageId) const
{
    return findIn(mmLandSpotsByVillage, villageId);
}
