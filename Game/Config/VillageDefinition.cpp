#include "Config/VillageDefinition.h"

#include "Board/GameRuleset.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Progress/ResourceCountChangedData.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/TopBar.h"
#include "Village/TradePort.h"

#include "core/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

std::function<bool(const EntityDefinition*)> VillageDefinition::sVillageSceneVeto;

namespace {

void postResourceCountChanged(int resourceId, int newCount, int oldCount)
{
    if (MRWEventManager::GetInstance() == nullptr)
        return;
    sendEvent(new MRWEvent("MRWEventType::kMRWEventResourceCountChanged", kMRWEventResourceCountChanged,
                           new ResourceCountChangedData(resourceId, newCount, oldCount)));
}

bool isDecoration(const EntityDefinition* entity)
{
    return entity->mfInfluenceValue > 0.0f;
}

} // namespace

VillageValues VillageDefinition::valuesWithId(std::int32_t id)
{
    VillageValues values;
    values.miId = id;
    return values;
}

VillageDefinition::VillageDefinition(const VillageValues& values)
    : miId(values.miId), miLandId(values.miLandId), miLevelBonus(values.miLevelBonus),
      miBonusDropKind(values.miBonusDropKind), miBonusDropAmount(values.miBonusDropAmount),
      miBonusDropInterval(values.miBonusDropInterval), miColumn22Value(values.miColumn22Value),
      miStartLevel(values.miStartLevel), msName(values.msName), msLayoutFile(values.msLayoutFile),
      mvInitiallyUnlocked(values.mvInitiallyUnlocked), mvPresetBuildings(values.mvPresetBuildings),
      mvStartActions(values.mvStartActions), mvLandActions(values.mvLandActions), mvPlaylist(values.mvPlaylist)
{
    char idText[16];
    std::snprintf(idText, sizeof idText, miId < 10 ? "00%i" : miId < 100 ? "0%i" : "%i", miId);
    msIdText = idText;
    mpRuleset = std::make_unique<GameRuleset>(this, 1);
    mpRuleset->mbAllNextPuzzlesUnlocked = false;
    mpRuleset->mbExperienceEnabled = true;
    mpRuleset->mbAllEntitiesAvailable = false;
    mpRuleset->mbResourcesToVillage = true;
    mpRuleset->mbResearchEnabled = true;
    mpRuleset->mbSeaShipMovesRule = true;
    mpTradePort = std::make_unique<TradePort>(miId);
}

VillageDefinition::~VillageDefinition()
{
    for (BonusDropInfo* drop : mvBonusDrops)
        delete drop;
}

// The village's save entry is written by its own table; until then nothing is stored.
void VillageDefinition::SetVillageState(std::int32_t state)
{
    if (state == meVillageState)
        return;
    const bool fourthBackToFinished = meVillageState == 4 && state == 3 && GetId() == 4;
    if (meVillageState >= 3 && state < meVillageState && !fourthBackToFinished)
        return;
    meVillageState = state;
}

SaveLoadOperationStatus VillageDefinition::Save()
{
    return SaveLoadOperationStatus::Failure;
}

SaveLoadOperationStatus VillageDefinition::Load()
{
    return SaveLoadOperationStatus::FileNotFound;
}

void VillageDefinition::AttachBoardParameters(std::unique_ptr<FarmParameters> farm, std::unique_ptr<MineParameters> mine,
                                              std::unique_ptr<SeaParameters> sea)
{
    mpFarm = std::move(farm);
    mpMine = std::move(mine);
    mpSea = std::move(sea);
    mpRuleset->mpFarmParams = mpFarm.get();
    mpRuleset->mpMineParams = mpMine.get();
    mpRuleset->mpSeaParams = mpSea.get();
    mpRuleset->LoadPuzzleSets(mpFarm ? mpFarm->miPieceSetId : 0, mpMine ? mpMine->miPieceSetId : 0,
                              mpSea ? mpSea->miPieceSetId : 0);
    SeedPieceEntries();
    mpRuleset->ResetGroupEntriesFromConfig();
}

void VillageDefinition::SeedPieceEntries()
{
    const Config* config = Config::GetInstance();
    for (const PuzzleInfoTable* table : {&mpRuleset->mFarmPuzzleInfos, &mpRuleset->mMinePuzzleInfos, &mpRuleset->mSeaPuzzleInfos})
        for (const auto& entry : *table)
            if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(entry->miPuzzleId))
            {
                SetResourceQuantity(puzzle->miResourceId, GetResourceQuantity(puzzle->miResourceId), false, false);
                SetCollectibleQuantity(puzzle->miID, GetCollectibleQuantity(puzzle->miID));
            }
}

void VillageDefinition::ApplyInitialUnlocks()
{
    const Config* config = Config::GetInstance();
    for (const int id : mvInitiallyUnlocked)
        if (config->GetEntityDefinition(id) != nullptr &&
            std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), id) == mvUnlockedEntities.end())
            mvUnlockedEntities.push_back(id);
}

void VillageDefinition::ResetResources()
{
    mmResources.clear();
    const Config* config = Config::GetInstance();
    for (const PuzzleInfoTable* table : {&mpRuleset->mFarmPuzzleInfos, &mpRuleset->mMinePuzzleInfos, &mpRuleset->mSeaPuzzleInfos})
        for (const auto& entry : *table)
            if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(entry->miPuzzleId))
            {
                SetResourceQuantity(puzzle->miResourceId, 0, false, true);
                SetCollectibleQuantity(puzzle->miID, 0);
            }
    mmResources[kFreeWorkersResource] = 0;
    mmResources[kInfluenceResource] = 0;
}

int VillageDefinition::GetResourceQuantity(int resourceId) const
{
    const Profile* profile = Profile::GetInstance();
    if (resourceId == kFreeWorkersResource)
        return profile != nullptr ? profile->GetFreeWorkers() : 0;
    if (resourceId == kInfluenceResource)
        return profile != nullptr ? profile->GetInfluence() : 0;
    const auto found = mmResources.find(resourceId);
    return found == mmResources.end() ? 0 : found->second;
}

ResourceDefinition* VillageDefinition::HasResourceEntry(int resourceId) const
{
    if (resourceId != kAlwaysKeptResource && mmResources.count(resourceId) == 0)
        return nullptr;
    return Config::GetInstance()->GetResourceDefinition(resourceId);
}

void VillageDefinition::ChangeResourceQuantity(int resourceId, int by, bool sendEvent)
{
    Profile* profile = Profile::GetInstance();
    if (resourceId == kInfluenceResource)
    {
        const int before = profile->GetInfluence();
        profile->AddInfluence(by, false);
        TopBar::RefreshCurrent(64, false);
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
        ENGINE_ASSERT(by >= 0);
        mmResources[resourceId] = by;
        if (sendEvent)
            postResourceCountChanged(resourceId, by, 0);
    }
    else
    {
        iter->second += by;
        ENGINE_ASSERT(iter->second >= 0);
        if (sendEvent)
            postResourceCountChanged(resourceId, iter->second, iter->second - by);
    }
    if (profile != nullptr)
        profile->AddToResourceTotal(by);
}

void VillageDefinition::SetResourceQuantity(int resourceId, int quantity, bool sendEvent, bool countTowardsTotal)
{
    if (Config::GetInstance()->GetResourceDefinition(resourceId) == nullptr)
        return;
    auto found = mmResources.find(resourceId);
    const int change = found == mmResources.end() ? quantity : quantity - found->second;
    mmResources[resourceId] = quantity;
    if (sendEvent)
        postResourceCountChanged(resourceId, quantity, quantity - change);
    if (countTowardsTotal && Profile::GetInstance() != nullptr)
        Profile::GetInstance()->AddToResourceTotal(change);
}

void VillageDefinition::SetResources(const std::map<int, int>& resources)
{
    if (&resources != &mmResources)
        mmResources = resources;
}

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

int VillageDefinition::GetEntityCount(int entityId) const
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    if (entity == nullptr)
        return 0;
    const Profile* profile = Profile::GetInstance();
    if (entity->GetEntityType() == EntityType::ENTITY_TOOL)
        return profile != nullptr ? profile->GetToolCount(entityId) : 0;
    if (entity->GetEntityType() == EntityType::ENTITY_WORKER)
        return profile != nullptr ? profile->GetWorkerCount(entityId) : 0;
    const auto found = mmEntities.find(entityId);
    return found == mmEntities.end() ? 0 : found->second;
}

int VillageDefinition::GetEntityAvailabilityCount(int entityId) const
{
    return mpRuleset->GetEntityAvailabilityCountById(entityId);
}

void VillageDefinition::SetEntityAvailabilityCount(int entityId, int count)
{
    mpRuleset->SetEntityAvailabilityCount(entityId, count);
}

void VillageDefinition::AddEntityCount(int entityId, int amount)
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    if (entity == nullptr || entity->GetEntityType() != EntityType::ENTITY_BUILDING)
        return;
    const auto found = mmEntities.find(entityId);
    const int count = (found == mmEntities.end() ? 0 : found->second) + amount;
    mmEntities[entityId] = std::max(0, std::min(count, GetEntityAvailabilityCount(entityId)));
}

EntityOverride* VillageDefinition::GetEntityOverride(int entityId) const
{
    const auto found = mmEntityOverrides.find(entityId);
    return found == mmEntityOverrides.end() ? nullptr : found->second.get();
}

int VillageDefinition::GetEntityUnlockLevel(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const EntityOverride* entityOverride = GetEntityOverride(entity->miId);
    return entityOverride != nullptr ? entityOverride->miUnlockLevel : entity->miUnlockLevel;
}

int VillageDefinition::GetEntityLevelRequirement(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const Profile* profile = Profile::GetInstance();
    return std::max(0, GetEntityUnlockLevel(entity) + (profile != nullptr ? profile->GetLevelIncrease() : 0));
}

int VillageDefinition::costMultiplier(int resourceId, const EntityDefinition* entity) const
{
    if (resourceId == kFreeWorkersResource || entity->GetEntityType() != EntityType::ENTITY_WORKER)
        return 1;
    return GetEntityCount(entity->miId) + 1;
}

int VillageDefinition::GetEntityCost(int resourceId, const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return -1;
    const auto found = entity->mmCost.find(resourceId);
    if (found == entity->mmCost.end())
        return -1;
    return found->second * costMultiplier(resourceId, entity);
}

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

void VillageDefinition::PayEntityCost(const EntityDefinition* entity)
{
    if (entity == nullptr)
        return;
    // The multiplier is taken before paying: paying for a worker does not change its count.
    for (const auto& cost : entity->mmCost)
        if (const ResourceDefinition* resource = HasResourceEntry(cost.first))
            ChangeResourceQuantity(resource->GetId(), -cost.second * costMultiplier(cost.first, entity), true);
}

bool VillageDefinition::AreEntityRequirementsMet(const EntityDefinition* entity) const
{
    if (entity == nullptr)
        return false;
    const Config* config = Config::GetInstance();
    for (const int required : entity->mvRequiredEntities)
        if (config->GetEntityDefinition(required) != nullptr && GetEntityAvailabilityCount(required) != 0 &&
            GetEntityCount(required) < 1)
            return false;
    const Profile* profile = Profile::GetInstance();
    for (const int collection : entity->mvRequiredCollections)
        if (config->GetCollectionDefinition(collection) != nullptr &&
            (profile == nullptr || !profile->IsCollectionComplete(collection)))
            return false;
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
    return mpRuleset->mAvailableTools;
}

void VillageDefinition::RebuildAvailableTools()
{
    mpRuleset->RebuildAvailableEntities();
}

int VillageDefinition::CountBuildableEntities(int type, std::set<int>* out, bool levelCheck) const
{
    if (out != nullptr)
        out->clear();
    const std::vector<EntityDefinition*>* list = type == 3   ? &mpRuleset->mAvailableTools
                                                 : type == 2 ? &mvWorkersOffered
                                                 : type == 1 ? &mvBuildingsOffered
                                                             : nullptr;
    if (list == nullptr)
        return 0;
    const Profile* profile = Profile::GetInstance();
    const int level = profile != nullptr ? profile->GetLevel() : 0;
    const int levelIncrease = profile != nullptr ? profile->GetLevelIncrease() : 0;
    int count = 0;
    for (const EntityDefinition* entity : *list)
    {
        if (type == 1 && isDecoration(entity))
            continue;
        if (GetEntityCount(entity->miId) >= GetEntityAvailabilityCount(entity->miId))
            continue;
        if (levelCheck && level < std::max(0, GetEntityUnlockLevel(entity) + levelIncrease))
            continue;
        if (!AreEntityRequirementsMet(entity))
            continue;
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

int VillageDefinition::CountAllBuildableEntities() const
{
    int count = 0;
    for (int type = 0; type <= 3; ++type)
        count += CountBuildableEntities(type, nullptr, true);
    return count;
}

bool VillageDefinition::HasLevelLockedBuilding() const
{
    std::set<int> ids;
    CountBuildableEntities(1, &ids, false);
    ids.erase(170);
    ids.erase(17);
    const Profile* profile = Profile::GetInstance();
    const int level = profile != nullptr ? profile->GetLevel() : 0;
    const Config* config = Config::GetInstance();
    return std::any_of(ids.begin(), ids.end(),
                       [&](int id) { return GetEntityLevelRequirement(config->GetEntityDefinition(id)) > level; });
}

bool VillageDefinition::HasNewEntityOfType(int type) const
{
    const std::vector<EntityDefinition*>* list = type == 3   ? &mpRuleset->mAvailableTools
                                                 : type == 2 ? &mvWorkersOffered
                                                 : type == 1 ? &mvBuildingsOffered
                                                             : nullptr;
    return list != nullptr &&
           std::any_of(list->begin(), list->end(), [](const EntityDefinition* entity) { return entity->mbUnlocked; });
}

int VillageDefinition::CountResearchablePuzzles(std::set<int>* out) const
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return 0;
    const Config* config = Config::GetInstance();
    std::set<int> seen;
    int count = 0;
    for (const int id : profile->mvPuzzleCollection)
    {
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

bool VillageDefinition::UnlockEntity(EntityDefinition* entity)
{
    if (entity == nullptr || GetEntityAvailabilityCount(entity->miId) == 0)
        return false;
    mvUnlockedEntities.push_back(entity->miId);
    Profile* profile = Profile::GetInstance();
    if (entity->GetEntityType() == EntityType::ENTITY_TOOL && profile != nullptr && profile->UnlockTool(entity->miId))
        profile->AddTools(entity->miId, 1);
    return true;
}

void VillageDefinition::postNewEntityUnlocked() const
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("MRWEventType::kMRWEventNewEntityUnlocked", kMRWEventNewEntityUnlocked));
}

void VillageDefinition::UnlockDependentEntities(const EntityDefinition* entity, bool mark)
{
    if (entity == nullptr)
        return;
    const Config* config = Config::GetInstance();
    Profile* profile = Profile::GetInstance();
    bool flagSet = false;
    for (const int id : entity->mvUnlockedEntities)
    {
        EntityDefinition* unlocked = config->GetEntityDefinition(id);
        if (unlocked == nullptr)
            continue;
        const EntityType type = unlocked->GetEntityType();
        if (type == EntityType::ENTITY_TOOL && profile != nullptr && profile->IsToolUnlocked(id))
            continue;
        if (type == EntityType::ENTITY_WORKER && profile != nullptr && profile->HasWorker(id))
            continue;
        if (type == EntityType::ENTITY_BUILDING &&
            std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), id) != mvUnlockedEntities.end())
            continue;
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
        if (type == EntityType::ENTITY_WORKER && profile != nullptr)
            profile->AddWorkers(id, 0);
    }
    PreprocessEntities();
    if (flagSet)
        postNewEntityUnlocked();
}

void VillageDefinition::UnlockDecorationsByInfluence(bool mark)
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr || !profile->IsInfluenceUnlocked())
        return;
    const Config* config = Config::GetInstance();
    std::vector<EntityDefinition*> decorations;
    for (const auto& entity : config->GetEntityDefinitions())
        if (entity.second->GetEntityType() == EntityType::ENTITY_BUILDING && isDecoration(entity.second.get()))
            decorations.push_back(entity.second.get());
    std::stable_sort(decorations.begin(), decorations.end(), [](const EntityDefinition* a, const EntityDefinition* b) {
        return a->mfInfluenceValue < b->mfInfluenceValue;
    });
    const float threshold = static_cast<float>(profile->GetMaxInfluence());
    bool previousWithin = true;
    bool haveFirstAbove = false;
    float firstAbove = 0.0f;
    bool flagSet = false;
    for (EntityDefinition* decoration : decorations)
    {
        const float value = decoration->mfInfluenceValue;
        const bool within = value <= threshold;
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

bool VillageDefinition::isEntityOffered(const EntityDefinition* entity) const
{
    const Profile* profile = Profile::GetInstance();
    switch (entity->GetEntityType())
    {
    case EntityType::ENTITY_TOOL:
        return GetEntityAvailabilityCount(entity->miId) != 0 && profile != nullptr && profile->IsToolUnlocked(entity->miId);
    case EntityType::ENTITY_WORKER:
        return entity->miId != 2012 && profile != nullptr && profile->HasWorker(entity->miId);
    case EntityType::ENTITY_BUILDING:
        return GetEntityCount(entity->miId) < GetEntityAvailabilityCount(entity->miId) &&
               std::find(mvUnlockedEntities.begin(), mvUnlockedEntities.end(), entity->miId) != mvUnlockedEntities.end();
    default:
        return false;
    }
}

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
    auto priority = [this](const EntityDefinition* entity) {
        const EntityOverride* entityOverride = GetEntityOverride(entity->miId);
        return entityOverride != nullptr ? entityOverride->miPriority : entity->miPriority;
    };
    std::stable_sort(mvBuildingsOffered.begin(), mvBuildingsOffered.end(),
                     [&](const EntityDefinition* a, const EntityDefinition* b) { return priority(a) < priority(b); });
    std::stable_sort(mvWorkersOffered.begin(), mvWorkersOffered.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->miPriority < b->miPriority; });
}

void VillageDefinition::AddBonusDrop(BonusDropInfo* drop)
{
    if (std::find(mvBonusDrops.begin(), mvBonusDrops.end(), drop) == mvBonusDrops.end())
        mvBonusDrops.push_back(drop);
}

void VillageDefinition::RemoveBonusDrop(BonusDropInfo* drop)
{
    const auto found = std::find(mvBonusDrops.begin(), mvBonusDrops.end(), drop);
    if (found != mvBonusDrops.end())
        mvBonusDrops.erase(found);
}

void VillageDefinition::ClearBonusDrops()
{
    mvBonusDrops.clear();
}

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

int VillageDefinition::GetMusicTrack(int index) const
{
    if (index < 0 || index >= static_cast<int>(mvPlaylist.size()))
        return 0;
    return mvPlaylist[static_cast<std::size_t>(index)];
}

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
    mpRuleset->ActivatePuzzleGroups();
}
