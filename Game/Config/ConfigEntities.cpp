/*
 * Reads the entity table row by row into definitions owned by one table, and files buildings,
 * workers and tools again in typed tables that hold bare pointers to them. List columns are split
 * at semicolons and handed to the entity singly, in pairs or in triples. The lookups search these
 * tables and return null for an unknown id; the worker puzzle queries build on them but stop with
 * a failed assertion when the id is not a worker's. A reload destroys the definitions, so pointers
 * handed out earlier do not outlive it.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/EntityDefinition.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

std::vector<std::string> listOf(const ConfigTableReader& table, std::size_t column)
{
    return SplitTokens(table.GetText(column), ";", true);
}

// Only tells the user and returns: the groups read before the broken one stay in the entity, and
// loading goes on.
void reportIncompleteGroup(const ConfigTableReader& table, std::size_t column, int entityId, std::size_t leftOver)
{
    const std::string message = engine::formatToString(
        "Entity with ID: %i has a list in column %zu ('%s') that ends in an incomplete group; the last %zu value(s) are ignored.",
        entityId, column, table.GetText(column).c_str(), leftOver);
    engine::showMessageBox(message.c_str(), "Config error");
}

// Lenient ids; -1 stands for none.
std::vector<int> lenientIds(const ConfigTableReader& table, std::size_t column)
{
    std::vector<int> ids;
    for (const std::string& element : listOf(table, column))
    {
        const int id = LenientInt(element);
        if (id != -1)
            ids.push_back(id);
    }
    return ids;
}

// Lists of triples where a -1 in place of a triple's first element stands alone.
template <typename AddTriple>
void readTriples(const ConfigTableReader& table, std::size_t column, int entityId, AddTriple add)
{
    const std::vector<std::string> elements = listOf(table, column);
    std::size_t i = 0;
    while (i < elements.size())
    {
        // Only the -1 itself is skipped, not three elements: "-1;5;10;20" still yields the triple
        // 5, 10, 20.
        if (LenientInt(elements[i]) == -1)
        {
            ++i;
            continue;
        }
        // Fewer than three elements are left here. With "5;10;20;7;8" the first triple has been
        // added, and the last two values are reported as ignored.
        if (i + 2 >= elements.size())
        {
            reportIncompleteGroup(table, column, entityId, elements.size() - i);
            return;
        }
        add(elements[i], elements[i + 1], elements[i + 2]);
        i += 3;
    }
}

// Reads pairs of resource id and amount. Unlike in readTriples, a -1 takes its partner with it:
// "3;100;-1;0" adds a price of 100 for resource 3 and drops the second pair whole.
void readCost(const ConfigTableReader& table, std::size_t column, EntityDefinition& entity)
{
    const std::vector<std::string> elements = listOf(table, column);
    for (std::size_t i = 0; i < elements.size(); i += 2)
    {
        const int resourceId = LenientInt(elements[i]);
        if (i + 1 >= elements.size())
        {
            // A lone -1 is the usual "no cost".
            if (resourceId != -1)
                reportIncompleteGroup(table, column, entity.miId, 1);
            return;
        }
        if (resourceId != -1)
            entity.AddPrice(resourceId, LenientInt(elements[i + 1]));
    }
}

void readRequirements(const ConfigTableReader& table, std::size_t column, EntityDefinition& entity)
{
    for (const std::string& element : listOf(table, column))
    {
        // A leading 'c' marks a collection: "c12" requires collection 12, "12" requires entity 12.
        // The letter must be cut off before the strict conversion, which expects a number.
        const bool collection = !element.empty() && element[0] == 'c';
        const int id = table.ToStrictInt(column, collection ? element.substr(1) : element);
        if (id == -1)
            continue;
        if (collection)
            entity.AddRequiredCollection(id);
        else
            entity.AddRequiredEntity(id);
    }
}

void readColors(const ConfigTableReader& table, std::size_t column, EntityDefinition& entity)
{
    std::vector<int> ids;
    for (const std::string& element : listOf(table, column))
        ids.push_back(table.ToStrictInt(column, element));
    // Only an exact pair is taken; with one id, or with three, the entity keeps the colour ids it
    // was constructed with.
    if (ids.size() != 2)
        return;
    entity.miFirstColorId = ids[0];
    entity.miSecondColorId = ids[1];
}

// Takes the caller's name so that the report shows the query that failed and not this helper. The
// callers rely on it not returning, because they go on to dereference the worker.
[[noreturn]] void failWorkerAssertion(const char* function)
{
    engine::detail::assertionFailed(function, __FILE__, __LINE__, "workerDef->GetEntityType() == EntityType::ENTITY_WORKER");
}

} // namespace

void Config::LoadEntityDefinitions()
{
    // Every table at once: the typed tables and the second-id table point into the first.
    mmBuildingsBySecondId.clear();
    mmBuildings.clear();
    mmWorkers.clear();
    mmTools.clear();
    mmEntities.clear();
    ConfigTableReader table("Config/entities.csv");
    while (table.NextRow())
        ParseSingleEntityDefinition(table);
}

// Builds the entity column by column and files it only when the row is complete. A short row
// leaves the remaining members as the constructor set them, and columns from 24 on are ignored.
void Config::ParseSingleEntityDefinition(const ConfigTableReader& table)
{
    auto entity = std::make_unique<EntityDefinition>();
    EntityDefinition& e = *entity;
    const std::size_t count = std::min<std::size_t>(table.GetFieldCount(), 24);
    for (std::size_t column = 0; column < count; ++column)
    {
        switch (column)
        {
        // The id has to come before the list columns, since their error reports quote e.miId.
        case 0: e.SetId(table.GetLenientInt(column)); break;
        case 1: e.miToolBoardMode = table.GetLenientInt(column); break;
        case 2: e.meEntityType = static_cast<EntityType>(table.GetLenientInt(column)); break;
        case 3: e.msNameKey = table.GetText(column); break;
        case 4: e.msGraphicName = table.GetText(column); break;
        case 5: e.miUnlockLevel = table.GetLenientInt(column); break;
        case 6: e.miPriority = table.GetLenientInt(column); break;
        case 7: e.miExperience = table.GetLenientInt(column); break;
        case 8: e.miPrice = table.GetLenientInt(column); break;
        case 9:
            for (const int id : lenientIds(table, column))
                e.AddBuildOn(id);
            break;
        case 10: readRequirements(table, column, e); break;
        case 11:
            for (const int id : lenientIds(table, column))
                e.AddUnlockedEntity(id);
            break;
        case 12:
            readTriples(table, column, e.miId, [&e](const std::string& a, const std::string& b, const std::string& c) {
                // The first element of the triple becomes the second argument: "7;10;20" is passed
                // on as {10, 20} and 7.
                e.AddTimedEntry({LenientInt(b), LenientInt(c)}, LenientInt(a));
            });
            break;
        case 13: e.miDuration = table.GetLenientInt(column); break;
        case 14: readCost(table, column, e); break;
        case 15:
            readTriples(table, column, e.miId, [&e](const std::string& kind, const std::string& p1, const std::string& p2) {
                e.AddEffect({LenientInt(kind), LenientFloat(p1)}, LenientFloat(p2));
            });
            break;
        case 16: e.miSecondId = table.GetLenientInt(column); break;
        case 17: e.miGraphicKind = table.GetLenientInt(column); break;
        case 18: e.mbSkirt = table.GetLenientInt(column) != 0; break;
        // Only an exact 1 turns this on, whereas the flag in the column before accepts any value
        // but 0.
        case 19: e.mbVoice = table.GetLenientInt(column) == 1; break;
        case 20: e.miPriceCurrency = table.GetLenientInt(column); break;
        case 21: e.mfInfluenceValue = table.GetStrictFloat(column); break;
        case 22: e.miColumn22Value = table.GetStrictInt(column); break;
        case 23: readColors(table, column, e); break;
        default: break;
        }
    }

    // A row that repeats an id leaves nothing behind in any table.
    const auto inserted = mmEntities.emplace(e.miId, std::move(entity));
    if (!inserted.second)
    {
        // Neither `e` nor `entity` may be used from here on, because the refused object may
        // already be destroyed; the id is read from the stored entry.
        engine::log("Config::ParseSingleEntityDefinition: %s row %d repeats entity id %i; the first row stays",
                    table.GetPath().c_str(), table.GetRowIndex(), inserted.first->first);
        return;
    }
    EntityDefinition* stored = inserted.first->second.get();
    // Entities of other types stay reachable through GetEntityDefinition alone.
    switch (stored->GetEntityType())
    {
    case EntityType::ENTITY_BUILDING:
        mmBuildings.emplace(stored->miId, stored);
        mmBuildingsBySecondId.emplace(stored->miSecondId, stored);
        // Runs after the columns are read, because it passes on the graphic name from column 4.
        if (stored->miGraphicKind == 2)
            LoadBuildingXML(*stored, false);
        break;
    case EntityType::ENTITY_WORKER: mmWorkers.emplace(stored->miId, stored); break;
    case EntityType::ENTITY_TOOL: mmTools.emplace(stored->miId, stored); break;
    default: break;
    }
}

void Config::LoadBuildingXML(const BaseEntity& entity, bool isCastle)
{
    LoadBuildingXML(entity.msGraphicName, isCastle);
}

namespace {

template <typename Table>
EntityDefinition* find(const Table& table, int entityId)
{
    const auto found = table.find(entityId);
    if (found == table.end())
        return nullptr;
    // Dereferencing and taking the address again gives a plain pointer from both the owning table
    // and the bare-pointer ones, so one template serves them all.
    return &*found->second;
}

} // namespace

EntityDefinition* Config::GetEntityDefinition(int entityId) const
{
    return find(mmEntities, entityId);
}

EntityDefinition* Config::GetBuildingDefinition(int entityId) const
{
    return find(mmBuildings, entityId);
}

EntityDefinition* Config::GetWorkerDefinition(int entityId) const
{
    return find(mmWorkers, entityId);
}

EntityDefinition* Config::GetToolDefinition(int entityId) const
{
    return find(mmTools, entityId);
}

// The id must belong to the given type: a worker's id asked for as a tool gives null, as does a
// type outside these three.
EntityDefinition* Config::GetEntityDefinitionOfType(int entityType, int entityId) const
{
    switch (static_cast<EntityType>(entityType))
    {
    case EntityType::ENTITY_BUILDING: return GetBuildingDefinition(entityId);
    case EntityType::ENTITY_WORKER: return GetWorkerDefinition(entityId);
    case EntityType::ENTITY_TOOL: return GetToolDefinition(entityId);
    default: return nullptr;
    }
}

// The worker is checked first, because GetFirstWorkerPuzzleEffect dereferences the definition
// without a test. A worker that has no effect of kind 17 gives {-1, 0}.
std::pair<int, int> Config::GetPuzzleNumberModifiedByWorker(int workerId) const
{
    const EntityDefinition* workerDef = GetEntityDefinition(workerId);
    if (workerDef == nullptr || workerDef->GetEntityType() != EntityType::ENTITY_WORKER)
        failWorkerAssertion(__func__);
    return GetFirstWorkerPuzzleEffect(workerId, 17);
}

std::pair<int, int> Config::GetPuzzleResourceNumberModifiedByWorker(int workerId) const
{
    const EntityDefinition* workerDef = GetEntityDefinition(workerId);
    if (workerDef == nullptr || workerDef->GetEntityType() != EntityType::ENTITY_WORKER)
        failWorkerAssertion(__func__);
    return GetFirstWorkerPuzzleEffect(workerId, 18);
}

// Precondition: workerId names a known entity. The first effect of the kind wins; with parameters
// 3 and 2 the result is {3, 2}, and later effects of that kind are neither added up nor compared.
std::pair<int, int> Config::GetFirstWorkerPuzzleEffect(int workerId, int kind) const
{
    for (const EntityEffect& effect : GetEntityDefinition(workerId)->mvEffects)
    {
        if (effect.miKind == kind)
            return {CheckedInt(effect.mfParameter1), CheckedInt(effect.mfParameter2)};
    }
    return {-1, 0};
}

EntityGraphicalRepresentation* Config::CreateEntityGraphicalRepresentation(const BaseEntity* entity, bool startAnimations) const
{
    const ConfigHooks& hooks = Config::GetHooks();
    // Calling an empty std::function would throw, so an unset hook is answered with null, which
    // callers must expect.
    return hooks.makeEntityGraphics ? hooks.makeEntityGraphics(entity, startAnimations) : nullptr;
}
