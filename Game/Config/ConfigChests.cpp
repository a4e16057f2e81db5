/*
 * Loads chests, treasures, collections and lights from CSV tables and answers lookups on them. For
 * the first three a store vector owns the records, while one index by id and another by the pair
 * of chest number and board mode hold plain pointers into it. Lights are kept by value in a single
 * map. Each load replaces the earlier contents, so pointers from the lookups end with the next
 * load of the same table.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "Foundation/Settings.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>

namespace {

template <typename Record>
std::set<Record*> recordsOf(const std::multimap<std::pair<int, int>, Record*>& byKeyPair, int chestNumber, int boardMode)
{
    // A set orders the pointers by address, so callers must not rely on table order. With no match
    // it is empty.
    std::set<Record*> records;
    const auto range = byKeyPair.equal_range(std::make_pair(chestNumber, boardMode));
    for (auto it = range.first; it != range.second; ++it)
        records.insert(it->second);
    return records;
}

template <typename Record>
Record* recordOf(const std::unordered_map<int, Record*>& records, int id)
{
    const auto found = records.find(id);
    return found == records.end() ? nullptr : found->second;
}

bool isHighEndDevice()
{
    const Settings* settings = Settings::GetInstance();
    // Without a settings instance the device counts as not high-end, so lights meant only for such
    // devices are left out.
    return settings != nullptr && settings->miModelClass == 4;
}

} // namespace

void Config::LoadChests()
{
    // The indexes are emptied before the store that owns the records, so they never hold pointers
    // to deleted objects. The treasure and collection loaders keep the same order.
    mmChestsByKeyPair.clear();
    mmChests.clear();
    mvChestStore.clear();
    ConfigTableReader table("Config/chests.csv");
    while (table.NextRow())
    {
        // A row with an empty first cell is passed over before the column check, so it never
        // reaches RequireColumns.
        if (table.GetText(0).empty() || !table.RequireColumns(5))
            continue;
        auto chest = std::make_unique<ChestDefinition>();
        chest->miId = table.GetStrictInt(0);
        chest->miChestNumber = table.GetStrictInt(1);
        chest->miBoardMode = table.GetStrictInt(2);
        chest->miPieceGroupId = table.GetStrictInt(3);
        chest->miChainThreshold = table.GetStrictInt(4);
        // Taken before the move, which leaves chest null. The address stays valid as the vector
        // grows, because only the unique_ptrs are relocated.
        ChestDefinition* stored = chest.get();
        mvChestStore.push_back(std::move(chest));
        // On a repeated id the first row keeps it. The later record still lives in the store and
        // can be found by its key pair.
        mmChests.emplace(stored->miId, stored);
        mmChestsByKeyPair.emplace(KeyPair(stored->miChestNumber, stored->miBoardMode), stored);
    }
}

void Config::LoadTreasures()
{
    mmTreasuresByKeyPair.clear();
    mmTreasures.clear();
    mvTreasureStore.clear();
    ConfigTableReader table("Config/treasures.csv");
    while (table.NextRow())
    {
        if (table.GetText(0).empty() || !table.RequireColumns(7))
            continue;
        auto treasure = std::make_unique<TreasureDefinition>();
        treasure->miId = table.GetStrictInt(0);
        treasure->miChestNumber = table.GetStrictInt(1);
        treasure->miBoardMode = table.GetStrictInt(2);
        treasure->miRewardType = table.GetStrictInt(3);
        treasure->miRewardId = table.GetStrictInt(4);
        treasure->miRewardAmount = table.GetStrictInt(5);
        treasure->mfBaseCount = table.GetStrictFloat(6);
        // mfCount is the working value and starts equal to the base. mfBaseCount keeps the table's
        // number so that ResetTreasureCounts can restore it.
        treasure->mfCount = treasure->mfBaseCount;
        TreasureDefinition* stored = treasure.get();
        mvTreasureStore.push_back(std::move(treasure));
        mmTreasures.emplace(stored->miId, stored);
        mmTreasuresByKeyPair.emplace(KeyPair(stored->miChestNumber, stored->miBoardMode), stored);
    }
}

void Config::LoadCollections()
{
    mvAllCollections.clear();
    mmCollectionsByKeyPair.clear();
    mmCollections.clear();
    mvCollectionStore.clear();
    ConfigTableReader table("Config/collections.csv");
    while (table.NextRow())
    {
        if (table.GetText(0).empty() || !table.RequireColumns(12))
            continue;
        std::vector<std::string> items = SplitTokens(table.GetText(5), ";", true);
        std::vector<int> zOrders = SplitIntegers(table.GetText(6), ";", true);
        // Items and z-orders belong together by position, so the lists must be equally long:
        // "a;b;c" with "1;2" raises the assertion with 3 against 2.
        if (items.size() != zOrders.size())
        {
            const std::string condition =
                engine::formatToString("%s row %d holds %zu collection items but %zu z-orders", table.GetPath().c_str(),
                                       table.GetRowIndex(), items.size(), zOrders.size());
            engine::detail::assertionFailed(__func__, __FILE__, __LINE__, condition.c_str());
        }
        // Both lists are moved into the collection and are empty or unspecified afterwards, so the
        // length check has to come first.
        auto collection = std::make_unique<CollectionDefinition>(
            table.GetStrictInt(0), table.GetStrictInt(1), table.GetStrictInt(2), table.GetStrictInt(3), table.GetText(4),
            std::move(items), std::move(zOrders), table.GetStrictInt(7),
            table.GetStrictInt(8), table.GetStrictFloat(9), table.GetStrictInt(10) != 0,
            SplitIntegers(table.GetText(11), ";", true));
        CollectionDefinition* stored = collection.get();
        mvCollectionStore.push_back(std::move(collection));
        // A repeated id only fails to enter the id index; the record is still added to the key
        // pair index and to mvAllCollections below.
        if (!mmCollections.emplace(stored->miId, stored).second)
            engine::log("Config::LoadCollections: row %d repeats collection id %i; the first row keeps the id",
                        table.GetRowIndex(), stored->miId);
        mmCollectionsByKeyPair.emplace(KeyPair(stored->miChestNumber, stored->miBoardMode), stored);
        mvAllCollections.push_back(stored);
    }
    // Sorting once after the last row is enough, and the stable sort keeps collections of equal
    // miOrder in table order.
    std::stable_sort(mvAllCollections.begin(), mvAllCollections.end(),
                     [](const CollectionDefinition* a, const CollectionDefinition* b) { return a->miOrder < b->miOrder; });
}

void Config::LoadLights()
{
    mmLights.clear();
    const bool highEnd = isHighEndDevice();
    // Declared outside the loop, so a row without fields would reuse the id before it. The
    // channels and the flag start afresh with each row.
    int id = 0;
    ConfigTableReader table("Config/lights.csv");
    while (table.NextRow())
    {
        int channels[3] = {0, 0, 0};
        bool highEndOnly = false;
        for (std::size_t column = 0; column < table.GetFieldCount() && column < 5; ++column)
        {
            const int value = table.GetStrictInt(column);
            if (column == 0)
                id = value;
            else if (column < 4)
                channels[column - 1] = value;
            else
                highEndOnly = value != 0;
        }
        // Decided only after the whole row is read, because the flag is in the last column used.
        if (highEndOnly && !highEnd)
            continue;
        LightDefinition light;
        // Scales table values from 0 to 255 into 0 to 1: 51 becomes 0.2 and 255 becomes 1. Alpha
        // has no column and is fully opaque.
        light.mColor = engine::Color4F(static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
                                       static_cast<float>(channels[2]) / 255.0f, 1.0f);
        mmLights.emplace(id, light);
    }
}

ChestDefinition* Config::GetChestDefinition(int chestId) const
{
    return recordOf(mmChests, chestId);
}

std::set<ChestDefinition*> Config::GetChestDefinitionsOf(int chestNumber, int boardMode) const
{
    return recordsOf(mmChestsByKeyPair, chestNumber, boardMode);
}

TreasureDefinition* Config::GetTreasureDefinition(int treasureId) const
{
    return recordOf(mmTreasures, treasureId);
}

std::set<TreasureDefinition*> Config::GetTreasureDefinitionsOf(int chestNumber, int boardMode) const
{
    return recordsOf(mmTreasuresByKeyPair, chestNumber, boardMode);
}

void Config::ResetTreasureCounts()
{
    // Walks the store rather than the id index, so records whose id is a repeat are reset too.
    for (const auto& treasure : mvTreasureStore)
        treasure->mfCount = treasure->mfBaseCount;
}

std::vector<std::pair<int, float>> Config::GetTreasureBaseValues() const
{
    std::vector<std::pair<int, float>> values;
    // Yields one pair per id in the unspecified order of the hash map. The values are the table's
    // base counts, unaffected by later changes to mfCount.
    for (const auto& entry : mmTreasures)
        values.emplace_back(entry.first, entry.second->mfBaseCount);
    return values;
}

CollectionDefinition* Config::GetCollectionDefinition(int collectionId) const
{
    return recordOf(mmCollections, collectionId);
}

std::set<CollectionDefinition*> Config::GetCollectionDefinitionsOf(int chestNumber, int boardMode) const
{
    return recordsOf(mmCollectionsByKeyPair, chestNumber, boardMode);
}

std::vector<int> Config::GetCollectionIds() const
{
    std::vector<int> ids;
    // Each id appears once and in no particular order; the sequence by miOrder exists only in
    // mvAllCollections.
    for (const auto& entry : mmCollections)
        ids.push_back(entry.first);
    return ids;
}

const LightDefinition* Config::GetLightDefinition(int lightId) const
{
    const auto found = mmLights.find(lightId);
    // Points at the value inside the map, so it must not be used after LoadLights has run again. A
    // light skipped on this device gives null unless another row supplied its id.
    return found == mmLights.end() ? nullptr : &found->second;
}
