/*
 * Keeps one village's state while the game runs and carries it between play, the ruleset, the
 * player profile and the save entry. Resources, collectibles and building counts live in maps
 * here; tools, workers, influence and level are asked of the profile, and availability and rule
 * switches of the ruleset. Unlocks collect in a list of ids, from which the offered buildings and
 * workers are rebuilt and then counted. Scripted actions alter shared config and per-village
 * overrides that are not saved, so loading resets what it must, replays the start actions, and
 * then replays the effects of the building history. Calls into other systems go through static
 * hooks and services that may be unset.
 */
#include "Config/VillageDefinition.h"

#include "Config/BoosterDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/PlayerProfile.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/RulesetHooks.h"
#include "Config/TradePort.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MoveSaveHold.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstdio>
#include <utility>

// Returning true makes AreEntityRequirementsMet refuse the entity; while the function is empty
// nothing is vetoed.
std::function<bool(const EntityDefinition*)> VillageDefinition::sVillageSceneVeto;
// Shared by all villages. Each callback is tested before it is called, so an unset one skips its
// step or falls back to the config.
VillageServices VillageDefinition::sServices;

namespace {

// A local static is built on first use, so SetHooks works even when it is called while other
// globals are still being set up.
VillageDefinitionHooks& hooks()
{
    static VillageDefinitionHooks value;
    return value;
}

// Returns before allocating when there is no event manager. The new count comes before the old
// one; callers that hold only a change work out the old count as new minus change.
void postResourceCountChanged(int resourceId, int newCount, int oldCount)
{
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    sendEvent(new MRWEvent("MRWEventType::kMRWEventResourceCountChanged", kMRWEventResourceCountChanged,
                           new ResourceCountChangedData(resourceId, newCount, oldCount)));
}

// Decorations have the entity type of a building, so a positive influence value is what tells them
// apart. The building count, the unlocking by buildings and the unlocking by influence all depend
// on this one test.
bool isDecoration(const EntityDefinition* entity)
{
    return entity->mfInfluenceValue > 0.0f;
}

} // namespace

// Replaces the whole set: a hook left empty in the new value becomes unset even if it was set
// before.
void VillageDefinition::SetHooks(VillageDefinitionHooks value)
{
    hooks() = std::move(value);
}

const VillageDefinitionHooks& VillageDefinition::GetHooks()
{
    return hooks();
}

VillageValues VillageDefinition::valuesWithId(std::int32_t id)
{
    VillageValues values;
    values.miId = id;
    return values;
}

// Builds the ruleset and the trade port from the table row. No board is known yet:
// AttachBoardParameters has to follow before the village has piece sets and their resource
// entries, and start actions run only with Load.
VillageDefinition::VillageDefinition(const VillageValues& values)
    : miId(values.miId), miLandId(values.miLandId), miLevelBonus(values.miLevelBonus),
      miBonusDropKind(values.miBonusDropKind), miBonusDropAmount(values.miBonusDropAmount),
      miBonusDropInterval(values.miBonusDropInterval), miWorkersSwitch(values.miWorkersSwitch),
      miStartLevel(values.miStartLevel), msName(values.msName), msLayoutFile(values.msLayoutFile),
      mvInitiallyUnlocked(values.mvInitiallyUnlocked), mvPresetBuildings(values.mvPresetBuildings),
      mvStartActions(values.mvStartActions), mvLandActions(values.mvLandActions), mvPlaylist(values.mvPlaylist)
{
    char idText[16];
    // Pads the id to three digits: 7 gives 007, 42 gives 042 and 123 stays as it is. The longest
    // case, 00 before the lowest int, takes 14 bytes with its terminator and so fits.
    std::snprintf(idText, sizeof idText, miId < 10 ? "00%i" : miId < 100 ? "0%i" : "%i", miId);
    msIdText = idText;
    mpRuleset = Rulesets::Make(this, 1);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::AllNextPuzzlesUnlocked, false);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
    // Column 22 of the village table is the village's workers switch.
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::WorkersEnabled, miWorkersSwitch != 0);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::AllEntitiesAvailable, false);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ResourcesToVillage, true);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ResearchEnabled, true);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::SeaShipMovesRule, true);
    mpTradePort = std::make_unique<TradePort>(miId);
}

VillageDefinition::~VillageDefinition()
{
    // Save may have handed MoveSaveHold a callback that captures this village, which must not run
    // once the village is gone.
    MoveSaveHold::Forget(this);
    // The village owns its drops through raw pointers, so it has to delete those still listed.
    for (BonusDropInfo* drop : mvBonusDrops)
        delete drop;
}

// Takes ownership of the three parameter sets and gives the ruleset plain pointers into them, so
// the members and the ruleset must change together. Null stands for a board the village does not
// have; its piece set id is then passed as 0.
void VillageDefinition::AttachBoardParameters(std::unique_ptr<FarmParameters> farm, std::unique_ptr<MineParameters> mine,
                                              std::unique_ptr<SeaParameters> sea)
{
    mpFarm = std::move(farm);
    mpMine = std::move(mine);
    mpSea = std::move(sea);
    Rulesets::SetFarmParameters(mpRuleset.get(), mpFarm.get());
    Rulesets::SetMineParameters(mpRuleset.get(), mpMine.get());
    Rulesets::SetSeaParameters(mpRuleset.get(), mpSea.get());
    Rulesets::LoadPuzzleSets(mpRuleset.get(), mpFarm ? mpFarm->miPieceSetId : 0, mpMine ? mpMine->miPieceSetId : 0,
                             mpSea ? mpSea->miPieceSetId : 0);
    // Comes after LoadPuzzleSets because it walks the board puzzles the ruleset reports.
    SeedPieceEntries();
    Rulesets::ResetGroupEntriesFromConfig(mpRuleset.get());
}

// Writes each board piece's current quantity back to itself. A resource at 12 stays at 12, while
// one without an entry gets an entry of 0. The entry matters because CanAffordEntity refuses a
// cost whose resource has none. No event is sent and the profile's total is left alone.
void VillageDefinition::SeedPieceEntries()
{
    const Config* config = Config::GetInstance();
    for (const int puzzleId : Rulesets::GetBoardPuzzleIds(mpRuleset.get()))
        if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(puzzleId))
        {
            SetResourceQuantity(puzzle->miResourceId, GetResourceQuantity(puzzle->miResourceId), false, false);
            SetCollectibleQuantity(puzzle->miID, GetCollectibleQuantity(puzzle->miID));
        }
}

// Adds the table's unlocked entities straight to the list, without UnlockEntity's availability
// check or its free tool. Unknown ids and ids already listed are passed over, so a second call
// adds nothing. The offered lists change only at the next PreprocessEntities.
void VillageDefinition::ApplyInitialUnlocks()
{
    const Config* config = Config::GetInstance();
    for (const int id : mvInitiallyUnlocked)
        if (config->GetEntityDefinition(id) != nullptr &&
            std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), id) == mvUnlockedEntities.end())
            mvUnlockedEntities.push_back(id);
}

// Empties the resource map and gives the board pieces entries of 0 again. Collectibles are not
// cleared as a whole: those of puzzles outside the boards keep their count.
void VillageDefinition::ResetResources()
{
    mmResources.clear();
    const Config* config = Config::GetInstance();
    for (const int puzzleId : Rulesets::GetBoardPuzzleIds(mpRuleset.get()))
        if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(puzzleId))
        {
            SetResourceQuantity(puzzle->miResourceId, 0, false, true);
            SetCollectibleQuantity(puzzle->miID, 0);
        }
    // These zeros just mark the two resources as present for HasResourceEntry, so that entities
    // costing them can be afforded. Their amounts are read from the profile, not from the map.
    mmResources[kFreeWorkersResource] = 0;
    mmResources[kInfluenceResource] = 0;
}

// Free workers and influence are answered by the profile, whatever the map holds for them, and
// read 0 without a profile. A missing entry also reads 0; HasResourceEntry is the way to tell it
// from an entry of 0.
int VillageDefinition::GetResourceQuantity(int resourceId) const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (resourceId == kFreeWorkersResource)
        return profile != nullptr ? profile->GetFreeWorkers() : 0;
    if (resourceId == kInfluenceResource)
        return profile != nullptr ? profile->GetInfluence() : 0;
    const auto found = mmResources.find(resourceId);
    return found == mmResources.end() ? 0 : found->second;
}

// Answers whether the village knows the resource at all, whatever its quantity.
// kAlwaysKeptResource needs no entry, but the result is still null when the config has no such
// resource.
ResourceDefinition* VillageDefinition::HasResourceEntry(int resourceId) const
{
    if (resourceId != kAlwaysKeptResource && mmResources.count(resourceId) == 0)
        return nullptr;
    return Config::GetInstance()->GetResourceDefinition(resourceId);
}

// Adds a change, negative for spending, to the profile for influence and free workers or to the
// village's map for the rest. It does not check that enough is there: the caller does that first,
// and the asserts hold map entries at 0 or above. The two profile resources need a profile to
// exist, and they return before the resource total is touched.
void VillageDefinition::ChangeResourceQuantity(int resourceId, int by, bool sendEvent)
{
    PlayerProfile* profile = PlayerProfile::GetInstance();
    if (resourceId == kInfluenceResource)
    {
        // The count is taken before the change and read again after it, so the event reports what
        // the profile really holds and not a computed sum.
        const int before = profile->GetInfluence();
        profile->AddInfluence(by, false);
        if (hooks().refreshTopBar)
            hooks().refreshTopBar(64, false);
        if (sendEvent)
            postResourceCountChanged(resourceId, profile->GetInfluence(), before);
        return;
    }
    if (resourceId == kFreeWorkersResource)
    {
        const int before = profile->GetFreeWorkers();
        profile->ChangeFreeWorkerCount(by);
        if (sendEvent)
            postResourceCountChanged(resourceId, profile->GetFreeWorkers(), before);
        return;
    }
    auto iter = mmResources.find(resourceId);
    if (iter == mmResources.end())
    {
        // A resource can't be spent before it has an entry. A change of 0 is allowed and creates
        // an empty entry, which action 51 can make use of.
        ENGINE_ASSERT(by >= 0);
        mmResources[resourceId] = by;
        if (sendEvent)
            postResourceCountChanged(resourceId, by, 0);
    }
    else
    {
        iter->second += by;
        ENGINE_ASSERT(iter->second >= 0);
        // The old count is worked back from the new one: 10 changed by -3 is now 7, and 7 - (-3)
        // gives 10 again.
        if (sendEvent)
            postResourceCountChanged(resourceId, iter->second, iter->second - by);
    }
    if (profile != nullptr)
        profile->AddToResourceTotal(by);
}

// Sets an absolute quantity. Resources the config doesn't know are ignored, so a saved id that has
// left the tables never gets an entry. Nothing here limits the quantity; Load clamps what it reads
// before calling.
void VillageDefinition::SetResourceQuantity(int resourceId, int quantity, bool sendEvent, bool countTowardsTotal)
{
    if (Config::GetInstance()->GetResourceDefinition(resourceId) == nullptr)
        return;
    auto found = mmResources.find(resourceId);
    // From 5 to 12 the change is 7, and the event gets 12 - 7 = 5 as the old count. Without an
    // entry the change is the full 12 and the old count 0.
    const int change = found == mmResources.end() ? quantity : quantity - found->second;
    mmResources[resourceId] = quantity;
    if (sendEvent)
        postResourceCountChanged(resourceId, quantity, quantity - change);
    // The total moves by the difference, so lowering a quantity lowers it too. Load passes false
    // because restoring a saved quantity is not a gain.
    if (countTowardsTotal && PlayerProfile::GetInstance() != nullptr)
        PlayerProfile::GetInstance()->AddToResourceTotal(change);
}

// Replaces the whole map with no event, no change to the total and no check of the ids against the
// config. Passing the village's own map does nothing.
void VillageDefinition::SetResources(const std::map<int, int>& resources)
{
    if (&resources != &mmResources)
        mmResources = resources;
}

// An empty list of amounts is met. A resource without an entry counts as 0 and so still passes a
// price of 0, unlike in CanAffordEntity, which insists on the entry.
bool VillageDefinition::HasResources(const std::map<int, int>& amounts) const
{
    return std::all_of(amounts.begin(), amounts.end(),
                       [this](const std::pair<const int, int>& cost) { return GetResourceQuantity(cost.first) >= cost.second; });
}

int VillageDefinition::GetCollectibleQuantity(int puzzleId) const
{
    const auto found = mmCollectibles.find(puzzleId);
    return found == mmCollectibles.end() ? 0 : found->second;
}

void VillageDefinition::SetCollectibles(const std::map<int, int>& collectibles)
{
    if (&collectibles != &mmCollectibles)
        mmCollectibles = collectibles;
}

// Tools and workers belong to the player and are counted by the profile, so every village sees the
// same number. Other entities are counted per village in the map. Unknown ids count as 0.
int VillageDefinition::GetEntityCount(int entityId) const
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    if (entity == nullptr)
        return 0;
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (entity->GetEntityType() == EntityType::ENTITY_TOOL)
        return profile != nullptr ? profile->GetToolCount(entityId) : 0;
    if (entity->GetEntityType() == EntityType::ENTITY_WORKER)
        return profile != nullptr ? profile->GetWorkerCount(entityId) : 0;
    const auto found = mmEntities.find(entityId);
    return found == mmEntities.end() ? 0 : found->second;
}

int VillageDefinition::GetEntityAvailabilityCount(int entityId) const
{
    return Rulesets::GetEntityAvailabilityCount(mpRuleset.get(), entityId);
}

void VillageDefinition::SetEntityAvailabilityCount(int entityId, int count)
{
    Rulesets::SetEntityAvailabilityCount(mpRuleset.get(), entityId, count);
}

// Changes the count of a building and ignores other entity types. The result is held between 0 and
// the availability count: 2 plus 3 with 4 available gives 4, and 1 minus 5 gives 0. Actions that
// alter availability therefore have to run before saved counts are added.
void VillageDefinition::AddEntityCount(int entityId, int amount)
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    if (entity == nullptr || entity->GetEntityType() != EntityType::ENTITY_BUILDING)
        return;
    const auto found = mmEntities.find(entityId);
    const int count = (found == mmEntities.end() ? 0 : found->second) + amount;
    mmEntities[entityId] = std::max(0, std::min(count, GetEntityAvailabilityCount(entityId)));
}

// The village keeps ownership of the override. Null means that the values of the config's
// definition apply.
EntityOverride* VillageDefinition::GetEntityOverride(int entityId) const
{
    const auto found = mmEntityOverrides.find(entityId);
    return found == mmEntityOverrides.end() ? nullptr : found->second.get();
}

// An override's level replaces the table's level outright; it is not a difference to be added. A
// null entity gives -1.
int VillageDefinition::GetEntityUnlockLevel(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const EntityOverride* entityOverride = GetEntityOverride(entity->miId);
    return entityOverride != nullptr ? entityOverride->miUnlockLevel : entity->miUnlockLevel;
}

// The profile's level increase shifts the requirement of all entities, and the result never drops
// below 0: an unlock level of 3 with an increase of -5 gives 0. A null entity gives -1 before any
// of this.
int VillageDefinition::GetEntityLevelRequirement(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    return std::max(0, GetEntityUnlockLevel(entity) + (profile != nullptr ? profile->GetLevelIncrease() : 0));
}

// Each worker of a kind costs more than the one before: with 2 held, a price of 20 becomes 20 * 3
// = 60. The free workers it takes are not scaled, nor are the costs of buildings and tools. The
// entity must not be null.
int VillageDefinition::costMultiplier(int resourceId, const EntityDefinition* entity) const
{
    if (resourceId == kFreeWorkersResource || entity->GetEntityType() != EntityType::ENTITY_WORKER)
        return 1;
    return GetEntityCount(entity->miId) + 1;
}

// -1 says that the resource is no part of the cost, which keeps it apart from a listed cost of 0.
int VillageDefinition::GetEntityCost(int resourceId, const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const auto found = entity->mmCost.find(resourceId);
    if (found == entity->mmCost.end())
        return -1;
    return found->second * costMultiplier(resourceId, entity);
}

// An entity without resource costs counts as not affordable here, not as free;
// CountBuildableEntities looks at its currency price separately. Each cost also needs a resource
// entry in this village, so even a cost of 0 fails when the resource is unknown here.
bool VillageDefinition::CanAffordEntity(const EntityDefinition* entity) const
{
    if (entity == nullptr || entity->mmCost.empty())
        return false;
    for (const auto& cost : entity->mmCost)
        if (HasResourceEntry(cost.first) == nullptr ||
            GetResourceQuantity(cost.first) < cost.second * costMultiplier(cost.first, entity))
            return false;
    return true;
}

// Takes the costs without checking them, so CanAffordEntity must have passed just before. A cost
// whose resource has no entry is skipped.
void VillageDefinition::PayEntityCost(const EntityDefinition* entity)
{
    if (entity == nullptr)
        return;
    // The multiplier is taken before paying: paying for a worker does not change its count.
    for (const auto& cost : entity->mmCost)
        if (const ResourceDefinition* resource = HasResourceEntry(cost.first))
            ChangeResourceQuantity(resource->GetId(), -cost.second * costMultiplier(cost.first, entity), true);
}

// Checks required buildings, completed collections, the base to build on and finally the scene's
// veto. Level, cost and the entity's own availability are left to the caller. Null is refused.
bool VillageDefinition::AreEntityRequirementsMet(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return false;
    const Config* config = Config::GetInstance();
    // A required entity that is unknown or has no availability in this village is skipped, since
    // it could never be built here and would block the entity for good.
    for (const int required : entity->mvRequiredEntities)
        if (config->GetEntityDefinition(required) != nullptr && GetEntityAvailabilityCount(required) != 0 &&
            GetEntityCount(required) < 1)
            return false;
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    // Without a profile a known collection counts as incomplete.
    for (const int collection : entity->mvRequiredCollections)
        if (config->GetCollectionDefinition(collection) != nullptr &&
            (profile == nullptr || !profile->IsCollectionComplete(collection)))
            return false;
    // The first base that is known and available decides, and the break leaves later ones unread.
    // Each base carries one entity: with 2 bases a second one may be built when 1 stands, but not
    // a third when 2 stand.
    for (const int base : entity->mvBuildOn)
    {
        if (config->GetEntityDefinition(base) == nullptr || GetEntityAvailabilityCount(base) == 0)
            continue;
        if (GetEntityCount(entity->miId) >= GetEntityCount(base))
            return false;
        break;
    }
    return !(sVillageSceneVeto && sVillageSceneVeto(entity));
}

const std::vector<EntityDefinition*>& VillageDefinition::GetAvailableTools() const
{
    return Rulesets::GetAvailableTools(mpRuleset.get());
}

void VillageDefinition::RebuildAvailableTools()
{
    Rulesets::RebuildAvailableEntities(mpRuleset.get());
}

// Counts what the player could build or buy now: type 1 is buildings without decorations, 2
// workers and 3 tools. Any other type gives 0. The first two lists are as PreprocessEntities last
// left them, so it has to run after unlocks. A given set is cleared first, even when the type is
// unknown, and then receives the ids.
int VillageDefinition::CountBuildableEntities(int type, std::set<int>* out, bool levelCheck) const
{
    if (out != nullptr)
        out->clear();
    const std::vector<EntityDefinition*>* list = type == 3   ? &Rulesets::GetAvailableTools(mpRuleset.get())
                                                 : type == 2 ? &mvWorkersOffered
                                                 : type == 1 ? &mvBuildingsOffered
                                                             : nullptr;
    if (list == nullptr)
        return 0;
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    const int level = profile != nullptr ? profile->GetLevel() : 0;
    const int levelIncrease = profile != nullptr ? profile->GetLevelIncrease() : 0;
    int count = 0;
    for (const EntityDefinition* entity : *list)
    {
        if (type == 1 && isDecoration(entity))
            continue;
        if (GetEntityCount(entity->miId) >= GetEntityAvailabilityCount(entity->miId))
            continue;
        // This is the sum of GetEntityLevelRequirement, with the profile's increase fetched once
        // before the loop. With a level of 5, an unlock level of 6 and an increase of -1 the
        // entity passes.
        if (levelCheck && level < std::max(0, GetEntityUnlockLevel(entity) + levelIncrease))
            continue;
        if (!AreEntityRequirementsMet(entity))
            continue;
        // Either way of paying is enough: the resources, or the currency price. A price of 0 means
        // that currency can't buy the entity, so it must not pass as free.
        const bool payable = CanAffordEntity(entity) ||
                             (entity->GetPrice() > 0 && profile != nullptr &&
                              profile->GetCurrencyAmountFor(entity) >= entity->GetPrice() && profile->CheckActiveVillageState());
        if (!payable)
            continue;
        ++count;
        if (out != nullptr)
            out->insert(entity->miId);
    }
    return count;
}

// Type 0 adds nothing, as CountBuildableEntities knows no such list; the sum is that of buildings,
// workers and tools.
int VillageDefinition::CountAllBuildableEntities() const
{
    int count = 0;
    for (int type = 0; type <= 3; ++type)
        count += CountBuildableEntities(type, nullptr, true);
    return count;
}

// Gathers the buildings that meet everything but the level check, then looks for one whose level
// requirement is above the player's. At level 5 a payable building that needs level 7 gives true,
// while one that also lacks resources doesn't count.
bool VillageDefinition::HasLevelLockedBuilding() const
{
    std::set<int> ids;
    CountBuildableEntities(1, &ids, false);
    // These two buildings never count as locked by level, whatever they require.
    ids.erase(170);
    ids.erase(17);
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    const int level = profile != nullptr ? profile->GetLevel() : 0;
    const Config* config = Config::GetInstance();
    return std::any_of(ids.begin(), ids.end(),
                       [&](int id) { return GetEntityLevelRequirement(config->GetEntityDefinition(id)) > level; });
}

// mbUnlocked is the mark for new entities, not a sign that an entity is unlocked. It sits on the
// config's definition and so is shared by all villages.
bool VillageDefinition::HasNewEntityOfType(int type) const
{
    const std::vector<EntityDefinition*>* list = type == 3   ? &Rulesets::GetAvailableTools(mpRuleset.get())
                                                 : type == 2 ? &mvWorkersOffered
                                                 : type == 1 ? &mvBuildingsOffered
                                                             : nullptr;
    return list != nullptr &&
           std::any_of(list->begin(), list->end(), [](const EntityDefinition* entity) { return entity->mbUnlocked; });
}

// Counts collected puzzles that can be researched, are not researched yet and have a price the
// village can pay. Ids are added to the given set without clearing it, unlike in
// CountBuildableEntities. Without a profile the count is 0.
int VillageDefinition::CountResearchablePuzzles(std::set<int>* out) const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (profile == nullptr)
        return 0;
    const Config* config = Config::GetInstance();
    std::set<int> seen;
    int count = 0;
    for (const int id : profile->GetPuzzleCollection())
    {
        // An id that appears twice in the collection is counted once.
        if (!seen.insert(id).second)
            continue;
        const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(id);
        if (puzzle == nullptr || !puzzle->IsResearchable() || profile->GetPuzzleResearched(id) != 0 ||
            !HasResources(puzzle->mmPrices))
            continue;
        ++count;
        if (out != nullptr)
            out->insert(id);
    }
    return count;
}

// Records the entity as unlocked, unless it is null or has no availability in this village. It
// does not look for an earlier entry, so callers check that first to keep the list free of
// duplicates. The offered lists are not rebuilt here.
bool VillageDefinition::UnlockEntity(EntityDefinition* entity)
{
    if (entity == nullptr || GetEntityAvailabilityCount(entity->miId) == 0)
        return false;
    mvUnlockedEntities.push_back(entity->miId);
    PlayerProfile* profile = PlayerProfile::GetInstance();
    // UnlockTool's result decides the gift of one tool, so a tool the profile doesn't accept as
    // newly unlocked brings none.
    if (entity->GetEntityType() == EntityType::ENTITY_TOOL && profile != nullptr && profile->UnlockTool(entity->miId))
        profile->AddTools(entity->miId, 1);
    return true;
}

void VillageDefinition::postNewEntityUnlocked() const
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("MRWEventType::kMRWEventNewEntityUnlocked", kMRWEventNewEntityUnlocked));
}

// Unlocks what a building brings with it. The mark flags the unlocked entities as new and leads to
// one event for all of them; Load passes false because it restores the marks from the save. Since
// unlocked entities are skipped, the call can be repeated for the same building.
void VillageDefinition::UnlockDependentEntities(const EntityDefinition* entity, bool mark)
{
    if (entity == nullptr)
        return;
    const Config* config = Config::GetInstance();
    PlayerProfile* profile = PlayerProfile::GetInstance();
    bool flagSet = false;
    for (const int id : entity->mvUnlockedEntities)
    {
        EntityDefinition* unlocked = config->GetEntityDefinition(id);
        if (unlocked == nullptr)
            continue;
        const EntityType type = unlocked->GetEntityType();
        // Each type has its own record of being unlocked: tools and workers in the profile,
        // buildings in this village's list.
        if (type == EntityType::ENTITY_TOOL && profile != nullptr && profile->IsToolUnlocked(id))
            continue;
        if (type == EntityType::ENTITY_WORKER && profile != nullptr && profile->HasWorker(id))
            continue;
        if (type == EntityType::ENTITY_BUILDING &&
            std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), id) != mvUnlockedEntities.end())
            continue;
        // Decorations are unlocked by influence alone, so a table row that lists one under a
        // building is reported and passed over.
        if (isDecoration(unlocked))
        {
            char message[96];
            std::snprintf(message, sizeof message, "You are trying to unlock decoration via building %i", entity->miId);
            engine::showMessageBox(message, "Oops!");
            continue;
        }
        if (!UnlockEntity(unlocked))
            continue;
        if (mark)
        {
            unlocked->mbUnlocked = true;
            flagSet = true;
        }
        // Adds no worker but lets the profile take note of the kind; HasWorker is what decides
        // later whether it is offered.
        if (type == EntityType::ENTITY_WORKER && profile != nullptr)
            profile->AddWorkers(id, 0);
    }
    // Runs even when nothing was unlocked, and before the event, so that listeners find the
    // rebuilt lists.
    PreprocessEntities();
    if (flagSet)
        postNewEntityUnlocked();
}

// Unlocks every decoration whose influence value is within the highest influence reached, and also
// the next step above it, so there is one goal in sight. With a maximum of 50 and values 10, 50,
// 80, 80 and 120, it takes 10, 50 and both 80s but not 120. It does nothing until the profile has
// influence unlocked.
void VillageDefinition::UnlockDecorationsByInfluence(bool mark)
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (profile == nullptr || !profile->IsInfluenceUnlocked())
        return;
    const Config* config = Config::GetInstance();
    std::vector<EntityDefinition*> decorations;
    for (const auto& entity : config->GetEntityDefinitions())
        if (entity.second->GetEntityType() == EntityType::ENTITY_BUILDING && isDecoration(entity.second.get()))
            decorations.push_back(entity.second.get());
    // The walk below depends on rising values. The stable sort keeps the config's order among
    // equal ones.
    std::stable_sort(decorations.begin(), decorations.end(), [](const EntityDefinition* a, const EntityDefinition* b) {
        return a->mfInfluenceValue < b->mfInfluenceValue;
    });
    const float threshold = static_cast<float>(profile->GetMaxInfluence());
    // Starts as true so that the lowest decoration is taken even when all of them lie above the
    // threshold.
    bool previousWithin = true;
    bool haveFirstAbove = false;
    float firstAbove = 0.0f;
    bool flagSet = false;
    for (EntityDefinition* decoration : decorations)
    {
        const float value = decoration->mfInfluenceValue;
        const bool within = value <= threshold;
        // Three ways in: the one before was within reach, this one is, or it has the same value as
        // the first one above. The third keeps decorations of equal value together. The test must
        // come before previousWithin is updated.
        const bool considered = previousWithin || within || (haveFirstAbove && value == firstAbove);
        if (!within && !haveFirstAbove)
        {
            haveFirstAbove = true;
            firstAbove = value;
        }
        previousWithin = within;
        if (!considered ||
            std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), decoration->miId) != mvUnlockedEntities.end())
            continue;
        if (!UnlockEntity(decoration))
            continue;
        if (mark)
        {
            decoration->mbUnlocked = true;
            flagSet = true;
        }
        UnlockDependentEntities(decoration, true);
    }
    if (flagSet)
        postNewEntityUnlocked();
}

// Says whether an entity belongs in the shop. Tools and workers depend on the profile and are
// never offered without one. A building must be unlocked here and have room left under its
// availability, so it drops out once the last one is built.
bool VillageDefinition::isEntityOffered(const EntityDefinition* entity) const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    switch (entity->GetEntityType())
    {
    case EntityType::ENTITY_TOOL:
        return GetEntityAvailabilityCount(entity->miId) != 0 && profile != nullptr && profile->IsToolUnlocked(entity->miId);
    case EntityType::ENTITY_WORKER:
        // The worker with id 2012 is kept out of the shop even when the profile has it.
        return entity->miId != 2012 && profile != nullptr && profile->HasWorker(entity->miId);
    case EntityType::ENTITY_BUILDING:
        return GetEntityCount(entity->miId) < GetEntityAvailabilityCount(entity->miId) &&
               std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), entity->miId) != mvUnlockedEntities.end();
    default:
        return false;
    }
}

// Rebuilds both offered lists from nothing. It has to run after a change to unlocks, counts,
// availability or priorities, because the counting methods read the lists as they are. Tools are
// left out, as the ruleset keeps their list.
void VillageDefinition::PreprocessEntities()
{
    mvBuildingsOffered.clear();
    mvWorkersOffered.clear();
    for (const auto& pair : Config::GetInstance()->GetEntityDefinitions())
    {
        EntityDefinition* entity = pair.second.get();
        if (GetEntityAvailabilityCount(entity->miId) == 0 || entity->GetEntityType() == EntityType::ENTITY_TOOL)
            continue;
        if (entity->GetEntityType() == EntityType::ENTITY_WORKER)
        {
            if (isEntityOffered(entity))
                mvWorkersOffered.push_back(entity);
        }
        else if (entity->GetEntityType() == EntityType::ENTITY_BUILDING)
        {
            if (isEntityOffered(entity))
                mvBuildingsOffered.push_back(entity);
        }
        else
            engine::showMessageBox("VillageDefinition::PreprocessEntities - unknown entity type", "Oops!");
    }
    // A priority changed by action 52 sits in the override, so it is looked up there first. Lower
    // numbers come first, and equal ones keep the config's order. Workers below are sorted by the
    // table's priority alone.
    auto priority = [this](const EntityDefinition* entity) {
        const EntityOverride* entityOverride = GetEntityOverride(entity->miId);
        return entityOverride != nullptr ? entityOverride->miPriority : entity->miPriority;
    };
    std::stable_sort(mvBuildingsOffered.begin(), mvBuildingsOffered.end(),
                     [&](const EntityDefinition* a, const EntityDefinition* b) { return priority(a) < priority(b); });
    std::stable_sort(mvWorkersOffered.begin(), mvWorkersOffered.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->miPriority < b->miPriority; });
}

// The village takes ownership of the drop. The same pointer must not be listed twice, since
// clearing the list would then delete it twice.
void VillageDefinition::AddBonusDrop(BonusDropInfo* drop)
{
    if (std::find(mvBonusDrops.begin(), mvBonusDrops.end(), drop) == mvBonusDrops.end())
        mvBonusDrops.push_back(drop);
}

// Takes the drop off the list without deleting it: ownership goes back to the caller.
void VillageDefinition::RemoveBonusDrop(BonusDropInfo* drop)
{
    const auto found = std::find(mvBonusDrops.begin(), mvBonusDrops.end(), drop);
    if (found != mvBonusDrops.end())
        mvBonusDrops.erase(found);
}

// Deletes the drops as well, so no pointer to one of them may be used afterwards.
void VillageDefinition::ClearBonusDrops()
{
    for (BonusDropInfo* drop : mvBonusDrops)
        delete drop;
    mvBonusDrops.clear();
}

// Board 1 is the farm, 2 the mine and 3 the sea. Visits to any other mode are not counted.
void VillageDefinition::AddBoardVisit(int boardMode, int amount)
{
    if (boardMode == 1)
        miFarmVisits += amount;
    else if (boardMode == 2)
        miMineVisits += amount;
    else if (boardMode == 3)
        miSeaVisits += amount;
}

int VillageDefinition::GetBoardVisits(int boardMode) const
{
    return boardMode == 1 ? miFarmVisits : boardMode == 2 ? miMineVisits : boardMode == 3 ? miSeaVisits : 0;
}

// An index outside the playlist gives 0, as does an empty playlist.
int VillageDefinition::GetMusicTrack(int index) const
{
    if (index < 0 || index >= static_cast<int>(mvPlaylist.size()))
        return 0;
    return mvPlaylist[static_cast<std::size_t>(index)];
}

// Takes a snapshot of the puzzle active in each group. The groups belong to the config and are
// shared, so a village has to keep its own choice here, which Save writes and
// ReactivateActivePuzzles puts back. An id of 0 means a group without an active puzzle and is left
// out.
void VillageDefinition::CollectPuzzleGroups()
{
    mvActivePuzzles.clear();
    for (const auto& group : Config::GetInstance()->GetPuzzleGroups())
        if (group.second->GetActivePuzzleId() != 0)
            mvActivePuzzles.push_back(group.second->GetActivePuzzleId());
}

void VillageDefinition::ReactivateActivePuzzles()
{
    const Config* config = Config::GetInstance();
    for (const int id : mvActivePuzzles)
        if (PuzzleGroup* group = config->GetPuzzleGroupOfPuzzle(id))
            group->SetActivePuzzle(id);
}

void VillageDefinition::ActivatePuzzleGroups()
{
    Rulesets::ActivatePuzzleGroups(mpRuleset.get());
}

// ---- Life cycle: states, endless presets, the tools booster and scripted actions ----

namespace {


// The format must hold exactly one int conversion. Text beyond 255 characters is cut off.
void messageBox(const char* title, const char* format, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    engine::showMessageBox(text, title);
}

} // namespace

// Moves the village to a state, tells the profile and runs what the state brings. States 3 and 4
// don't go back: 3 to 2 is ignored, while 3 to 4 is fine. Village 4 alone may return from 4 to 3.
// Load sets a saved state directly, so these effects don't run again with each start.
void VillageDefinition::SetVillageState(int state)
{
    // Without this, setting state 3 or 4 again would finish the village or draw a preset a second
    // time.
    if (state == meVillageState)
        return;
    if ((meVillageState == 3 || meVillageState == 4) && state < meVillageState &&
        !(miId == 4 && meVillageState == 4 && state == 3))
        return;
    // Stored before the switch below, so that the services and event listeners already see the new
    // state.
    meVillageState = state;
    if (PlayerProfile* profile = PlayerProfile::GetInstance())
        profile->SetVillageStatus(miId, state);
    switch (state)
    {
    case 0:
        break;
    case 1:
        Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
        break;
    case 2:
        postEvent("DisableChallengesOnVillageDone", kMRWEventDisableChallengesOnVillageDone);
        break;
    case 3:
        Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
        if (sServices.finishVillage)
            sServices.finishVillage(this);
        break;
    case 4:
        Rulesets::SetNumber(mpRuleset.get(), RulesetNumber::Kind, 2);
        Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
        // -1 asks for no particular tier: the first-time preset on the first visit, a random one
        // later.
        PickEndlessPreset(-1);
        break;
    default:
        messageBox("Hola, hola!", "Unknown village state - %i!", state);
        break;
    }
}

// Chooses an endless preset in one of three ways: the first one of a given tier, the one marked
// for the first time, or a random one not used yet. When nothing fits, a message is shown and the
// installed preset stays.
void VillageDefinition::PickEndlessPreset(int tier)
{
    Config* config = Config::GetInstance();
    std::vector<EndlessPresetDefinition*> candidates;
    if (sServices.endlessPresetsOf)
        candidates = sServices.endlessPresetsOf(miId);
    else if (config != nullptr)
        candidates = config->GetEndlessPresetsOfVillage(miId);
    if (candidates.empty())
    {
        messageBox("Oooops", "No endless presets for village ID - %i", miId);
        return;
    }
    const EndlessPresetDefinition* pick = nullptr;
    if (tier != -1)
    {
        for (const EndlessPresetDefinition* preset : candidates)
            if (preset->mTierInfo.miTier == tier)
            {
                pick = preset;
                break;
            }
    }
    else if (!mbFirstTimeEndless)
    {
        std::vector<EndlessPresetDefinition*> open;
        for (EndlessPresetDefinition* preset : candidates)
            if (preset->mTierInfo.miTier >= 1 &&
                std::find(mvUsedEndlessPresets.begin(), mvUsedEndlessPresets.end(), preset->miId) ==
                    mvUsedEndlessPresets.end())
                open.push_back(preset);
        // When each eligible preset has been played, the record is emptied and the draw starts
        // over. Without this the village would run out of presets.
        if (open.empty())
        {
            mvUsedEndlessPresets.clear();
            open = config != nullptr ? config->GetEndlessPresetsOfVillage(miId) : candidates;
        }
        if (!open.empty())
            pick = open[static_cast<std::size_t>(std::rand()) % open.size()];
    }
    else
    {
        // Cleared before the search, so a village without a marked preset goes over to the random
        // draw on the next call.
        mbFirstTimeEndless = false;
        for (const EndlessPresetDefinition* preset : candidates)
            if (preset->mTierInfo.mbFirstPreset)
            {
                pick = preset;
                break;
            }
    }
    if (pick == nullptr)
    {
        messageBox("Oooops", "Couldn't pick an endless preset for current village - %i", miId);
        return;
    }
    // The new preset brings a fresh copy of the board parameters, without the effects of the
    // buildings; RunBuildingsHistoryActions sets the flag again once they have been applied.
    mbRulesPrepared = false;
    installPreset(*pick);
    mvUsedEndlessPresets.push_back(pick->miId);
    const EndlessTierInfo& info = mpEndlessPreset->mTierInfo;
    if (DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(info.miDialogId) : nullptr)
        postEvent("MRWEventDisplayDialog", kMRWEventDisplayingDialogNotification,
             new DisplayDialogData(dialog, -1, nullptr, nullptr));
    postEvent("MRWEventEnableEndlessChallengeTier", kMRWEventEnableEndlessChallengeTier,
         new ActionIntIntData(miId, info.miTier));
    postEvent("MRWeventRefreshStoryChallenges ", kMRWEventRefreshStoryChallenges);
}

// Installs a preset by id without the dialog, events and record of use that PickEndlessPreset
// adds. -1 removes the current one. An unknown id, or a preset of another village, is logged and
// also ends with no preset.
void VillageDefinition::SetCurrentEndlessPreset(int presetId)
{
    const Config* config = Config::GetInstance();
    const EndlessPresetDefinition* preset =
        config != nullptr && presetId != -1 ? config->GetEndlessPresetDefinition(presetId) : nullptr;
    if (preset != nullptr && preset->miVillageId == miId)
    {
        installPreset(*preset);
        return;
    }
    if (presetId != -1)
        engine::log("VillageDefinition: village %d has no endless preset %d", miId, presetId);
    // This frees the parameters the ruleset points into, so the three pointers must go back to the
    // village's own sets before the ruleset is used again.
    mpEndlessPreset.reset();
    Rulesets::SetFarmParameters(mpRuleset.get(), mpFarm.get());
    Rulesets::SetMineParameters(mpRuleset.get(), mpMine.get());
    Rulesets::SetSeaParameters(mpRuleset.get(), mpSea.get());
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::PresetApplied, false);
}

// Works on a copy, so changes to the running parameters never reach the config's preset. The copy
// is complete before the old one is freed. The piece sets are not loaded here; Load does that
// itself after installing.
void VillageDefinition::installPreset(const EndlessPresetDefinition& preset)
{
    mpEndlessPreset = std::make_unique<EndlessPresetDefinition>(preset);
    Rulesets::SetFarmParameters(mpRuleset.get(), &mpEndlessPreset->mFarm);
    Rulesets::SetMineParameters(mpRuleset.get(), &mpEndlessPreset->mMine);
    Rulesets::SetSeaParameters(mpRuleset.get(), &mpEndlessPreset->mSea);
    Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::PresetApplied, true);
}

// Draws a booster by weight in a single pass over those of the villages the player has a status
// for. Each one replaces the pick with the chance weight / sum so far. With weights 1 and 3 the
// first is always taken and the second replaces it in 3 of 4 cases, which leaves shares of 1/4 and
// 3/4. If nothing can be drawn the result is -1.
void VillageDefinition::RollToolsBooster()
{
    Config* config = Config::GetInstance();
    PlayerProfile* profile = PlayerProfile::GetInstance();
    int picked = -1;
    if (config != nullptr && profile != nullptr)
    {
        std::vector<int> villages;
        for (const auto& entry : config->GetVillageDefinitions())
            if (profile->GetVillageStatus(entry.first) != 0)
                villages.push_back(entry.first);
        std::sort(villages.begin(), villages.end());
        float sum = 0.0f;
        for (const BoosterDefinition* booster : config->GetBoostersOfVillages(villages))
        {
            // The current booster is left out, so a new roll never gives the same one twice in a
            // row.
            if (booster->miId == miRolledToolsBoosterId)
                continue;
            const float weight = booster->mfWeight;
            sum += weight;
            // The sum is made in double, where RAND_MAX + 1 can't overflow, and it keeps the draw
            // below 1.
            const double draw = std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
            if (weight > 0.0f && sum > 0.0f && draw <= weight / sum)
                picked = booster->miId;
        }
    }
    miRolledToolsBoosterId = picked;
}

// Accepts an id only from the boosters of this village; any other leaves the current booster as it
// is.
void VillageDefinition::SetRolledToolsBooster(int boosterId)
{
    Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const BoosterDefinition* booster : config->GetBoostersOfVillage(miId))
        if (booster->miId == boosterId)
        {
            miRolledToolsBoosterId = boosterId;
            return;
        }
}

BoosterDefinition* VillageDefinition::GetRolledToolsBooster() const
{
    Config* config = Config::GetInstance();
    return config != nullptr ? config->GetBoosterDefinition(miRolledToolsBoosterId) : nullptr;
}

// Creates the override as a copy of the definition when an entity is first changed, so that
// actions alter this village and not the shared config. An entity the config doesn't know gives
// null and leaves no empty slot behind.
EntityOverride* VillageDefinition::overrideFor(int entityId)
{
    if (EntityOverride* existing = GetEntityOverride(entityId))
        return existing;
    Config* config = Config::GetInstance();
    EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
    if (entity == nullptr)
        return nullptr;
    auto& slot = mmEntityOverrides[entityId];
    slot = std::make_unique<EntityOverride>(*entity);
    return slot.get();
}

// Offers an action to the ruleset, then to the trade port, and handles the rest here. True means
// the action was taken, even if its target doesn't exist: action 13 for an unknown entity changes
// nothing and still returns true. False is left for the land's actions, parameters out of range
// and unknown ids.
bool VillageDefinition::RunActionByIDWithParameters(int actionId, float first, float second)
{
    // 9, 14 to 18 and 22 are the ruleset's: it always takes them, so the village has no copy.
    if (Rulesets::RunAction(mpRuleset.get(), actionId, first, second))
        return true;
    if (sServices.tradePortAction && sServices.tradePortAction(*this, actionId, first, second))
        return true;
    // The land's actions.
    if (actionId == 67 || actionId == 68)
        return false;
    // Truncating a float outside the int range is undefined: such table data is refused.
    auto fitsInt = [](float value) {
        // The largest float below the upper limit is 2147483520, so each accepted value fits. The
        // test runs after the ruleset and the trade port, which get the floats unchanged.
        return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f;
    };
    if (!fitsInt(first) || !fitsInt(second))
    {
        messageBox("Oops", "VillageDefinition::RunActionByIDWithParameters: action %i has a parameter out of range",
                   actionId);
        return false;
    }

    const int a = static_cast<int>(first);
    const int b = static_cast<int>(second);
    const bool bSet = b != 0;
    Config* config = Config::GetInstance();
    switch (actionId)
    {
    // The change adds up with every run: a level of 10 with a parameter of -2 becomes 8, and 6
    // after a second run. The same holds for the priority of action 52, so a replay has to start
    // from a village without overrides.
    case 13:
        if (EntityOverride* entityOverride = overrideFor(a))
            entityOverride->miUnlockLevel += b;
        return true;
    case 19:
        SetVillageState(2);
        return true;
    // This flag can only be switched on, while 32, 33 and 66 set theirs or clear it according to
    // the first parameter.
    case 29:
        mbFeatureFlags[3] = true;
        return true;
    case 30:
    case 31:
        // The price is written to the config's definition, which other villages read too. A
        // resource without an entry here is left alone, but the action still counts as taken.
        if (ResourceDefinition* resource = HasResourceEntry(a))
        {
            if (actionId == 30)
                resource->miMaxTradePrice = b;
            else
                resource->miColumn7Value = b;
        }
        return true;
    case 32:
        mbFeatureFlags[0] = a != 0;
        return true;
    case 33:
        mbFeatureFlags[1] = a != 0;
        return true;
    case 66:
        mbFeatureFlags[2] = a != 0;
        return true;
    case 35:
        // Once the village is in state 3 or 4 the tier no longer changes, and the action is taken
        // without effect.
        if (meVillageState != 3 && meVillageState != 4)
            postEvent("MRWEventChangeChallangeTier", kMRWEventChangeChallangeTier,
                 new MRWEventData<std::pair<float, float>>({static_cast<float>(a), static_cast<float>(b)}));
        return true;
    case 36:
        if (a != -1)
        {
            // Only puzzles that this call really unlocked are remembered, so those unlocked before
            // don't count as the action's doing.
            if (sServices.unlockPuzzle && sServices.unlockPuzzle(a, true))
                msPuzzlesUnlockedByAction.insert(a);
        }
        return true;
    case 51:
        // The second parameter is a switch and not an amount: 5 adds 1 as well. With 0 nothing is
        // added, but the resource still gets its entry and becomes known to the village.
        ChangeResourceQuantity(a, bSet ? 1 : 0, true);
        return true;
    case 52:
        if (EntityOverride* entityOverride = overrideFor(a))
        {
            entityOverride->miPriority += b;
            postEvent("MRWEventEntityPriorityChanged Mine", kMRWEventEntityPriorityChangedMine, new MRWEventData<int>(a));
        }
        return true;
    case 76:
        postEvent("kMRWEventSwitchVillagePath", kMRWEventSwitchVillagePath, new ActionIntBoolData(a, bSet));
        return true;
    case 77:
        postEvent("kMRWEventSwitchVillageStream", kMRWEventSwitchVillageStream, new ActionIntBoolData(a, bSet));
        return true;
    case 78:
        postEvent("kMRWEventSwitchVillageTrail", kMRWEventSwitchVillageTrail, new ActionIntBoolData(a, bSet));
        return true;
    case 81:
        // The weight is changed on the shared config, which is why Load resets the booster weights
        // before it runs the start actions.
        if (BoosterDefinition* booster = config != nullptr ? config->GetBoosterDefinition(a) : nullptr)
            booster->mfWeight = static_cast<float>(b);
        return true;
    default:
        messageBox("Oops",
                   "Unsupported action call in: VillageDefinition::RunActionByIDWithParameters ( action id = %i)",
                   actionId);
        return false;
    }
}

// Table actions go out through the hook with this village attached and are not run directly.
// Without the hook none of them has an effect.
void VillageDefinition::runConductorAction(int actionId, float first, float second)
{
    if (hooks().runConductorAction)
        hooks().runConductorAction(actionId, this, first, second);
}

void VillageDefinition::RunStartActions()
{
    for (const VillageAction& action : mvStartActions)
        runConductorAction(action.miId, action.mfFirst, action.mfSecond);
}

// Replays the effects of the buildings in the history, in its order, for example after a new
// endless preset has replaced the board parameters. Ids the config no longer has are skipped.
// mbRulesPrepared records at the end that this is done.
void VillageDefinition::RunBuildingsHistoryActions()
{
    Config* config = Config::GetInstance();
    for (int entityId : mvBuildingsHistory)
    {
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
        if (entity == nullptr)
            continue;
        for (const EntityEffect& effect : entity->mvEffects)
            runConductorAction(effect.miKind, effect.mfParameter1, effect.mfParameter2);
    }
    if (sServices.applyKingdomBuildings)
        sServices.applyKingdomBuildings(miId);
    mbRulesPrepared = true;
}

// Runs the unlock actions of each puzzle the profile has unlocked, then ends the challenge for
// unlocking it. That event goes out even for a puzzle the config doesn't know.
void VillageDefinition::RunUnlockedPuzzleActions()
{
    Config* config = Config::GetInstance();
    PlayerProfile* profile = PlayerProfile::GetInstance();
    if (config == nullptr || profile == nullptr)
        return;
    // The loop walks a copy, because an action such as 36 can unlock further puzzles while it
    // runs. Those are not visited in this pass.
    const std::set<int> unlocked = profile->GetUnlockedPuzzles();
    for (int puzzleId : unlocked)
    {
        if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(puzzleId))
            for (const PuzzleUnlockAction& action : puzzle->mvUnlockActions)
                runConductorAction(action.miActionId, action.mfParameter1, action.mfParameter2);
        postEvent("DisableUnlockPuzzleChallenge", kMRWEventDisableUnlockPuzzleChallenge, new MRWEventData<int>(puzzleId));
    }
}

// Sets the achievement counters to the loaded state instead of adding to them. Missing services
// count as 0 completed challenges, and a village without farm parameters reports a year length of
// 0.
void VillageDefinition::ReportAchievementCounters()
{
    auto setCounter = [](AchievementType key, int value, int parameter) {
        if (hooks().setAchievementScore)
            hooks().setAchievementScore(key, value, parameter);
    };
    auto completed = [](int type) {
        return sServices.completedChallengeCount ? sServices.completedChallengeCount(type) : 0;
    };
    setCounter(kAchievementStoryChallengesCompleted, completed(1), kAnyParameter);
    setCounter(kAchievementGenericChallengesCompleted, completed(0), kAnyParameter);
    for (const auto& entry : mmCollectibles)
    {
        // Each puzzle's counter is cleared before it is set; the puzzle id serves as the counter's
        // parameter.
        if (sServices.resetAchievementCounters)
            sServices.resetAchievementCounters(kAchievementResourceStored, entry.first, true);
        setCounter(kAchievementResourceStored, entry.second, entry.first);
    }
    const FarmParameters* farm = Rulesets::GetFarmParameters(mpRuleset.get());
    const int farmSum = farm != nullptr ? farm->GetYearLength() : 0;
    setCounter(kAchievementFarmYearLength, farmSum, kAnyParameter);
    // Comes last, so that the achievements are judged with all counters in place.
    if (hooks().recheckAchievements)
        hooks().recheckAchievements();
}

// 1 and 0 are the same challenge types that ReportAchievementCounters counts as story and generic
// ones.
void VillageDefinition::RefreshChallengeLists()
{
    if (!sServices.requestChallengeList)
        return;
    sServices.requestChallengeList(1);
    sServices.requestChallengeList(0);
}

// Finishes a successful load. The piece entries are seeded first, so that the counters also cover
// pieces the save had no entry for. Decorations are unlocked without being marked as new, since
// nothing about them is news after a restart.
void VillageDefinition::OnLoaded()
{
    SeedPieceEntries();
    ReportAchievementCounters();
    RefreshChallengeLists();
    UnlockDecorationsByInfluence(false);
    if (sServices.applyKingdomBuildings)
        sServices.applyKingdomBuildings(miId);
}

// ---- The village's save entry ----

namespace {

using Json = rapidjson::Value;

// Leaves the output untouched when the key is missing or mistyped, so the caller's value before
// the call is the default. A number written as 3.0 is no int for RapidJSON and is refused.
bool readInt(const Json& object, const char* key, int& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt())
        return false;
    out = member->value.GetInt();
    return true;
}

// A count or a price edited by hand or by a cheat tool: below zero reads 0, past what play can
// reach reads the cap, each with one line.
constexpr int kMaxSavedQuantity = 1000000;

int heldQuantity(const char* key, int id, int value)
{
    const int held = std::clamp(value, 0, kMaxSavedQuantity);
    if (held != value)
        engine::log("VillageDefinition: the saved %s of %d is %d; reading %d", key, id, value, held);
    return held;
}

bool readBool(const Json& object, const char* key, bool& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsBool())
        return false;
    out = member->value.GetBool();
    return true;
}

// Accepts whole numbers and fractions alike, so a position saved as 3 reads as well as 3.5.
bool readNumber(const Json& object, const char* key, double& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return false;
    out = member->value.GetDouble();
    return true;
}

// A number whose truncation an int can hold; others count as mistyped.
bool readTruncatedInt(const Json& object, const char* key, int& out)
{
    double value = 0.0;
    // The limits are one wider than int because truncation goes towards zero: 2147483647.9 becomes
    // 2147483647 and still fits. Negating the whole test refuses NaN as well.
    if (!readNumber(object, key, value) || !(value > -2147483649.0 && value < 2147483648.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

// The pointer leads into the parsed document and is valid only as long as that lives. Null covers
// both a missing key and a value that is no array.
const Json* readArray(const Json& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() || !member->value.IsArray() ? nullptr : &member->value;
}

} // namespace

std::string VillageDefinition::SaveEntryName(int villageId)
{
    return "VillageDefs/villageDefSave" + std::to_string(villageId) + ".mrw";
}

// Writes the village's state as one JSON entry. What can be rebuilt is left out: overrides,
// offered lists and the list of unlocked entities come back from the start actions, the building
// history and the influence. Tools and workers are not written either, as they belong to the
// profile.
SaveLoadOperationStatus VillageDefinition::Save()
{
    // While saves are held back the callback is kept for later and success is returned, although
    // nothing has been written yet.
    if (MoveSaveHold::Defer(this, [this] { Save(); }))
        return SaveLoadOperationStatus::Success;
    Config* config = Config::GetInstance();
    rapidjson::Document document(rapidjson::kObjectType);
    auto& alloc = document.GetAllocator();
    Json root(rapidjson::kObjectType);
    auto intArray = [&alloc](const std::vector<int>& values) {
        Json array(rapidjson::kArrayType);
        for (int value : values)
            array.PushBack(value, alloc);
        return array;
    };

    root.AddMember("ID", miId, alloc);
    root.AddMember("ActivePuzzles", intArray(mvActivePuzzles), alloc);
    Json resources(rapidjson::kArrayType);
    for (const auto& entry : mmResources)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("ResID", entry.first, alloc);
        item.AddMember("Quantity", entry.second, alloc);
        // The current trade prices sit on the shared definitions, so they are written next to this
        // village's quantity. A resource the config doesn't know keeps its quantity but gets no
        // prices.
        if (const ResourceDefinition* definition = config != nullptr ? config->GetResourceDefinition(entry.first) : nullptr)
        {
            item.AddMember("miCurrentSellValue", definition->miCurrentTradePrice, alloc);
            item.AddMember("mfRealCurrentSellValue", static_cast<double>(definition->mfCurrentTradePrice), alloc);
        }
        resources.PushBack(item, alloc);
    }
    root.AddMember("Resources", resources, alloc);
    root.AddMember("VillageRenamed", mbOwnName, alloc);
    root.AddMember("MineVisits", miMineVisits, alloc);
    root.AddMember("FarmVisits", miFarmVisits, alloc);
    root.AddMember("SeaVisits", miSeaVisits, alloc);
    root.AddMember("IAPBought", mbInAppBought, alloc);
    // With an endless preset installed these are the preset's sea parameters, not the village's
    // own.
    const SeaParameters* sea = Rulesets::GetSeaParameters(mpRuleset.get());
    root.AddMember("ShipLevel", sea != nullptr ? sea->miShipLevel : 0, alloc);
    Json collectibles(rapidjson::kArrayType);
    for (const auto& entry : mmCollectibles)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("ColID", entry.first, alloc);
        item.AddMember("Quantity", entry.second, alloc);
        collectibles.PushBack(item, alloc);
    }
    root.AddMember("Collectibles", collectibles, alloc);
    Json entities(rapidjson::kArrayType);
    for (const auto& entry : mmEntities)
    {
        const EntityDefinition* definition = config != nullptr ? config->GetEntityDefinition(entry.first) : nullptr;
        if (definition == nullptr || definition->GetEntityType() != EntityType::ENTITY_BUILDING)
            continue;
        Json item(rapidjson::kObjectType);
        item.AddMember("EntID", entry.first, alloc);
        item.AddMember("Quantity", entry.second, alloc);
        entities.PushBack(item, alloc);
    }
    root.AddMember("Entities", entities, alloc);
    // Only the marks for new entities are saved. An id here doesn't unlock anything when it is
    // loaded.
    std::vector<int> markedAsNew;
    for (int entityId : mvUnlockedEntities)
    {
        const EntityDefinition* definition = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
        if (definition != nullptr && definition->mbUnlocked)
            markedAsNew.push_back(entityId);
    }
    root.AddMember("EntitiesMarkedAsNew", intArray(markedAsNew), alloc);
    root.AddMember("meVillageState", meVillageState, alloc);
    Json drops(rapidjson::kArrayType);
    for (const BonusDropInfo* drop : mvBonusDrops)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("DropType", drop->miDropType, alloc);
        item.AddMember("Count", drop->miCount, alloc);
        item.AddMember("PosX", static_cast<double>(drop->mfX), alloc);
        item.AddMember("PosY", static_cast<double>(drop->mfY), alloc);
        item.AddMember("AdditionalParameter", drop->miParameter, alloc);
        drops.PushBack(item, alloc);
    }
    root.AddMember("BonusDrops", drops, alloc);
    Json queued(rapidjson::kArrayType);
    for (const QueuedBonusDrop& drop : mvQueuedBonusDrops)
    {
        Json item(rapidjson::kObjectType);
        // -1 stands for a drop without an entity. Load keeps only drops whose entity the config
        // can find.
        item.AddMember("Entity", drop.mpEntity != nullptr ? drop.mpEntity->miId : -1, alloc);
        item.AddMember("PositionX", static_cast<double>(drop.mfX), alloc);
        item.AddMember("PositionY", static_cast<double>(drop.mfY), alloc);
        item.AddMember("FromTimeManager", drop.mbFromTimeManager, alloc);
        queued.PushBack(item, alloc);
    }
    root.AddMember("QueuedBonusDrops", queued, alloc);
    root.AddMember("BuildingsHistory", intArray(mvBuildingsHistory), alloc);
    // The challenges come as JSON text, and their members are placed directly among the village's
    // own keys. Text that doesn't parse to an object is left out without failing the save.
    if (sServices.writeChallenges)
    {
        rapidjson::Document challenges;
        challenges.Parse<rapidjson::kParseIterativeFlag>(sServices.writeChallenges().c_str());
        if (!challenges.HasParseError() && challenges.IsObject())
            for (auto& member : challenges.GetObject())
                root.AddMember(Json(member.name, alloc), Json(member.value, alloc), alloc);
    }
    root.AddMember("CurrentEndlessPresetID", mpEndlessPreset ? mpEndlessPreset->miId : -1, alloc);
    root.AddMember("UsedEndlessPresetIDs", intArray(mvUsedEndlessPresets), alloc);
    root.AddMember("FirstTimeEndless", mbFirstTimeEndless, alloc);
    root.AddMember("RolledToolsBoosterID", miRolledToolsBoosterId, alloc);
    document.AddMember("VillageDefinition", root, alloc);

    mbSaved = true;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    // Before dumping is enabled the entry stays in memory only, which is no failure.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (!saves->writeSave(SaveEntryName(miId), buffer.GetString(), -1, false) && saves->isSaveDumpingEnabled())
        return SaveLoadOperationStatus::Failure;
    return SaveLoadOperationStatus::Success;
}

// Restores the village from its entry, or starts it when there is none. The order matters: state
// and preset first, then the start actions that set the rules, then the counts those rules limit,
// then the building history. Used presets are appended and actions add to overrides, so the
// village should be freshly made.
SaveLoadOperationStatus VillageDefinition::Load()
{
    Config* config = Config::GetInstance();
    const std::string text = CloudSaveManager::GetInstance()->readSave(SaveEntryName(miId));
    // No entry means a first visit and not an error. The start actions run, a booster is drawn,
    // and the decorations unlocked now are marked as new. FileNotFound tells the caller which of
    // the two it was.
    if (text.empty())
    {
        postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(0));
        if (sServices.setChallengeVillage)
            sServices.setChallengeVillage(this);
        if (config != nullptr)
            config->ResetBoosterWeights();
        RunStartActions();
        UnlockDecorationsByInfluence(true);
        RollToolsBooster();
        mbSaveLoaded = true;
        return SaveLoadOperationStatus::FileNotFound;
    }
    rapidjson::Document document;
    // Parsing stops after the first complete value, so text behind it does no harm. The iterative
    // parser keeps deep nesting off the call stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text.c_str());
    if (document.HasParseError())
    {
        // Returns before anything of the village has been changed, and mbSaveLoaded is not set.
        engine::showMessageBox("Error while loading save - JSON Parse Error\nCorrupted file?", "Oops!");
        return SaveLoadOperationStatus::Failure;
    }
    // Stands in when the text is valid JSON but holds no village object. Every key then counts as
    // missing and the defaults stay, while the start actions below still run. It is static so that
    // the pointer to it remains valid.
    static const Json kEmpty(rapidjson::kObjectType);
    const Json* rootPointer = &kEmpty;
    if (document.IsObject())
    {
        const auto member = document.FindMember("VillageDefinition");
        if (member != document.MemberEnd() && member->value.IsObject())
            rootPointer = &member->value;
    }
    const Json& root = *rootPointer;

    int state = 0;
    if (readInt(root, "meVillageState", state))
    {
        // Set directly and not through SetVillageState, which would finish the village again or
        // draw a new preset with each load.
        meVillageState = state;
        if (PlayerProfile* profile = PlayerProfile::GetInstance())
            profile->SetVillageStatus(miId, state);
        // States up to 2 give the ruleset kind 1, and 3 and 4 give kind 2. Any other value is kept
        // but reported.
        if (state <= 2)
        {
            Rulesets::SetNumber(mpRuleset.get(), RulesetNumber::Kind, 1);
            Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
        }
        else if (state <= 4)
        {
            Rulesets::SetNumber(mpRuleset.get(), RulesetNumber::Kind, 2);
            Rulesets::SetSwitch(mpRuleset.get(), RulesetSwitch::ExperienceEnabled, true);
        }
        else
            engine::showMessageBox("Village is neither active nor finished!", "Los blendos");
    }
    if (sServices.setChallengeVillage)
        sServices.setChallengeVillage(this);
    int presetId = -1;
    if (readInt(root, "CurrentEndlessPresetID", presetId) && presetId > 0 && config != nullptr)
    {
        const EndlessPresetDefinition* preset = config->GetEndlessPresetDefinition(presetId);
        if (preset != nullptr && preset->mTierInfo.miTier > 0)
        {
            // Comes before the ship level and the history are read, since both change the
            // parameters the ruleset points to at that moment. The preset has its own piece sets,
            // so the sets of the village have to be replaced as well.
            installPreset(*preset);
            Rulesets::LoadPuzzleSets(mpRuleset.get(), mpEndlessPreset->mFarm.miPieceSetId,
                                     mpEndlessPreset->mMine.miPieceSetId, mpEndlessPreset->mSea.miPieceSetId);
            Rulesets::ResetGroupEntriesFromConfig(mpRuleset.get());
        }
    }
    if (const Json* used = readArray(root, "UsedEndlessPresetIDs"))
        for (const Json& item : used->GetArray())
            if (item.IsInt())
                mvUsedEndlessPresets.push_back(item.GetInt());
    readBool(root, "FirstTimeEndless", mbFirstTimeEndless);
    if (sServices.readChallenges)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The challenge keys sit among the village's own, so the whole object is written back to
        // text and the reader picks out what it knows.
        root.Accept(writer);
        sServices.readChallenges(buffer.GetString());
    }
    // Has to come before the start actions, because action 81 sets weights that a later reset
    // would wipe out.
    if (config != nullptr)
        config->ResetBoosterWeights();
    RunStartActions();
    // Items without an integer id and quantity can only come from a damaged entry: skipped.
    if (const Json* entities = readArray(root, "Entities"))
        for (const Json& item : entities->GetArray())
        {
            int id = 0, quantity = 0;
            // AddEntityCount limits the count to the availability, so this must follow the start
            // actions. With 4 available, a saved 6 becomes 4.
            if (item.IsObject() && readInt(item, "EntID", id) && readInt(item, "Quantity", quantity))
                AddEntityCount(id, heldQuantity("Quantity", id, quantity));
        }
    if (const Json* marked = readArray(root, "EntitiesMarkedAsNew"))
        for (const Json& item : marked->GetArray())
            if (item.IsInt() && config != nullptr)
                if (EntityDefinition* definition = config->GetEntityDefinition(item.GetInt()))
                    definition->mbUnlocked = true;
    int shipLevel = 0;
    SeaParameters* sea = Rulesets::GetSeaParameters(mpRuleset.get());
    if (readInt(root, "ShipLevel", shipLevel) && sea != nullptr)
        sea->SetShipLevel(shipLevel);
    readBool(root, "VillageRenamed", mbOwnName);
    readInt(root, "MineVisits", miMineVisits);
    readInt(root, "FarmVisits", miFarmVisits);
    readInt(root, "SeaVisits", miSeaVisits);
    readBool(root, "IAPBought", mbInAppBought);
    readInt(root, "RolledToolsBoosterID", miRolledToolsBoosterId);
    // A saved booster that has left the tables is replaced by a new draw, as is -1.
    if (miRolledToolsBoosterId == -1 || GetRolledToolsBooster() == nullptr)
        RollToolsBooster();
    if (const Json* resources = readArray(root, "Resources"))
        for (const Json& item : resources->GetArray())
        {
            int id = 0, quantity = 0;
            if (!item.IsObject() || !readInt(item, "ResID", id) || !readInt(item, "Quantity", quantity))
                continue;
            // No event and no change to the total: restoring is not a gain. The quantity is
            // clamped first, so -5 is read as 0.
            SetResourceQuantity(id, heldQuantity("Quantity", id, quantity), false, false);
            if (ResourceDefinition* definition = config != nullptr ? config->GetResourceDefinition(id) : nullptr)
            {
                // A missing price leaves the definition's value as it is; one that was read is
                // clamped in place.
                if (readInt(item, "miCurrentSellValue", definition->miCurrentTradePrice))
                    definition->miCurrentTradePrice =
                        heldQuantity("miCurrentSellValue", id, definition->miCurrentTradePrice);
                double price = 0.0;
                if (readNumber(item, "mfRealCurrentSellValue", price))
                    definition->mfCurrentTradePrice = static_cast<float>(std::clamp(price, 0.0, 1e6));
            }
        }
    if (const Json* collectibles = readArray(root, "Collectibles"))
        for (const Json& item : collectibles->GetArray())
        {
            int id = 0, quantity = 0;
            if (item.IsObject() && readInt(item, "ColID", id) && readInt(item, "Quantity", quantity))
                SetCollectibleQuantity(id, heldQuantity("Quantity", id, quantity));
        }
    if (const Json* drops = readArray(root, "BonusDrops"))
        for (const Json& item : drops->GetArray())
        {
            int type = 0, count = 0, parameter = 0;
            double x = 0, y = 0;
            // Every field is checked before the drop is allocated, so a damaged item is skipped
            // without leaving anything to free.
            if (!item.IsObject() || !readTruncatedInt(item, "DropType", type) || !readTruncatedInt(item, "Count", count) ||
                !readTruncatedInt(item, "AdditionalParameter", parameter) || !readNumber(item, "PosX", x) ||
                !readNumber(item, "PosY", y))
                continue;
            auto* drop = new BonusDropInfo;
            drop->miDropType = type;
            drop->miCount = count;
            drop->miParameter = parameter;
            drop->mfX = static_cast<float>(x);
            drop->mfY = static_cast<float>(y);
            AddBonusDrop(drop);
        }
    mvQueuedBonusDrops.clear();
    if (const Json* queued = readArray(root, "QueuedBonusDrops"))
        for (const Json& item : queued->GetArray())
        {
            int entityId = 0;
            double x = 0, y = 0;
            bool fromTimeManager = false;
            if (!item.IsObject() || !readInt(item, "Entity", entityId) || !readNumber(item, "PositionX", x) ||
                !readNumber(item, "PositionY", y) || !readBool(item, "FromTimeManager", fromTimeManager))
                continue;
            const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
            if (entity != nullptr)
                mvQueuedBonusDrops.push_back({entity, static_cast<float>(x), static_cast<float>(y), fromTimeManager});
        }
    // Sets the groups to their usual state first; the saved choices below then replace it group by
    // group.
    Rulesets::ActivatePuzzleGroups(mpRuleset.get());
    mvActivePuzzles.clear();
    if (const Json* active = readArray(root, "ActivePuzzles"))
        for (const Json& item : active->GetArray())
        {
            if (!item.IsInt())
                continue;
            mvActivePuzzles.push_back(item.GetInt());
            if (PuzzleGroup* group = config != nullptr ? config->GetPuzzleGroupOfPuzzle(item.GetInt()) : nullptr)
                group->SetActivePuzzle(item.GetInt());
        }
    if (const Json* history = readArray(root, "BuildingsHistory"))
    {
        for (const Json& item : history->GetArray())
        {
            if (!item.IsInt())
                continue;
            AddToBuildingsHistory(item.GetInt());
            EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(item.GetInt()) : nullptr;
            if (entity == nullptr)
                continue;
            // Effects of kinds 76 to 78 are kept in a list of their own in addition to being run
            // with the others below.
            for (const EntityEffect& effect : entity->mvEffects)
                if (effect.miKind >= 76 && effect.miKind <= 78)
                    mvBuildingBonuses.push_back({effect.miKind, effect.mfParameter1, effect.mfParameter2});
            for (const EntityEffect& effect : entity->mvEffects)
                runConductorAction(effect.miKind, effect.mfParameter1, effect.mfParameter2);
            // Unmarked, because the marks for new entities have already been restored. The
            // building counts must be in place by now, as the call rebuilds the offered lists from
            // them.
            UnlockDependentEntities(entity, false);
        }
    }
    // The history has just been replayed on the installed preset's parameters, so they are ready
    // for use.
    if (mpEndlessPreset)
        mbRulesPrepared = true;
    RunUnlockedPuzzleActions();
    mbSaved = true;
    mbSaveLoaded = true;
    OnLoaded();
    return SaveLoadOperationStatus::Success;
}

// Returns a reference to a list the village keeps, whose contents change at the next refresh.
// Without refresh it is the list as last built, even if quantities or prices have changed since.
// With no config a refresh leaves it empty.
const std::vector<int>& VillageDefinition::GetSellableResources(bool refresh)
{
    if (!refresh)
        return mvSellableResources;
    mvSellableResources.clear();
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return mvSellableResources;
    for (const auto& entry : mmResources)
    {
        // Free workers and influence live in the profile; they are never traded.
        if (entry.first == 31 || entry.first == 32)
            continue;
        // The quantity plays no part: a resource with an entry of 0 is listed as long as its sell
        // value is above 0.
        const ResourceDefinition* resource = config->GetResourceDefinition(entry.first);
        if (resource != nullptr && resource->GetSellValue(1) > 0)
            mvSellableResources.push_back(entry.first);
    }
    return mvSellableResources;
}
