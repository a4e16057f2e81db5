#pragma once

#include <algorithm>

#include "Config/AchievementType.h"
#include "Config/BonusDropInfo.h"
#include "Config/EntityOverride.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"
#include "Foundation/ISerializable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class EntityDefinition;
class BoosterDefinition;
class GameRuleset;
struct EndlessPresetDefinition;
class ResourceDefinition;
class TradePort;

// A scripted action of a village: id and two parameters.
struct VillageAction
{
    std::int32_t miId = 0;
    float mfFirst = 0.0f;
    float mfSecond = 0.0f;
};

// One row of the village table, as the village is built from it.
struct VillageValues
{
    std::int32_t miId = -1;
    std::int32_t miLandId = -1;
    std::string msName;
    std::string msLayoutFile = "Village_1.xml";
    std::vector<std::int32_t> mvInitiallyUnlocked;
    std::vector<std::int32_t> mvPresetBuildings;
    std::int32_t miBonusDropKind = -1;
    std::int32_t miBonusDropAmount = -1;
    std::int32_t miBonusDropInterval = -1;
    std::int32_t miWorkersSwitch = 1;
    std::int32_t miLevelBonus = 0;
    std::vector<VillageAction> mvStartActions;
    std::vector<VillageAction> mvLandActions;
    std::vector<std::int32_t> mvPlaylist;
    std::int32_t miStartLevel = 0;
};

// A bonus drop waiting to be placed.
struct QueuedBonusDrop
{
    const EntityDefinition* mpEntity = nullptr;
    float mfX = 0.0f;
    float mfY = 0.0f;
    bool mbFromTimeManager = false;
};

// An effect of a built entity that the village scene applies to the village's paths, streams
// and trails (kinds 76, 77 and 78).
struct BuildingBonus
{
    std::int32_t miKind = 0;
    float mfFirst = 0.0f;
    float mfSecond = 0.0f;
};

class VillageDefinition;

// What the village asks of the profile, the challenge manager, the achievement manager and the
// trade port's action handler. The start-up wiring installs these; an empty one does nothing
// (no piece is unlocked, no action reaches a port, no counter is reset). Scripted actions, the
// counters' scores and their recheck go through VillageDefinitionHooks alone.
struct VillageServices
{
    std::function<void(VillageDefinition*)> finishVillage;
    std::function<void(int villageId)> applyKingdomBuildings;
    std::function<std::vector<EndlessPresetDefinition*>(int villageId)> endlessPresetsOf;
    std::function<bool(int puzzleId, bool)> unlockPuzzle;
    std::function<bool(VillageDefinition& village, int actionId, float, float)> tradePortAction;
    std::function<void(VillageDefinition*)> setChallengeVillage;
    // A JSON object whose members go after "BuildingsHistory"; reading gets the whole object.
    std::function<std::string()> writeChallenges;
    std::function<void(const std::string& objectText)> readChallenges;
    std::function<int(int type)> completedChallengeCount;
    std::function<void(int type)> requestChallengeList;
    // Open counters of the key and sub-type start again from 0; the flag clears their best too.
    std::function<void(AchievementType key, int subType, bool alsoBest)> resetAchievementCounters;
};

// What the village falls back on when its services are unset: the top bar, the action conductor
// and the achievement manager, floors up. Game/App connects these; unset ones do nothing, as
// without the bar, the conductor or the manager.
struct VillageDefinitionHooks
{
    // The current top bar shows the changed counters of the mask again.
    std::function<void(int mask, bool animated)> refreshTopBar;
    std::function<void(int actionId, VillageDefinition* village, float first, float second)> runConductorAction;
    std::function<void(AchievementType key, int value, int parameter)> setAchievementScore;
    std::function<void()> recheckAchievements;
};

// One village of the kingdom: its design values together with what the player holds and has
// built there. Config owns every village.
class VillageDefinition : public ISerializable
{
public:
    static constexpr int kFreeWorkersResource = 31;
    static constexpr int kInfluenceResource = 32;
    static constexpr int kAlwaysKeptResource = 99;

    explicit VillageDefinition(const VillageValues& values);
    explicit VillageDefinition(std::int32_t id) : VillageDefinition(valuesWithId(id)) {}
    ~VillageDefinition() override;
    VillageDefinition(const VillageDefinition&) = delete;
    VillageDefinition& operator=(const VillageDefinition&) = delete;

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    // Load has read the saved state, or found none to read.
    bool IsSaveLoaded() const { return mbSaveLoaded; }

    std::int32_t GetId() const { return miId; }
    std::int32_t GetLandId() const { return miLandId; }
    const std::string& GetName() const { return msName; }
    const std::string& GetLayoutFile() const { return msLayoutFile; }
    const std::string& GetIdText() const { return msIdText; }
    std::int32_t GetLevelBonus() const { return miLevelBonus; }
    std::int32_t GetWorkersSwitch() const { return miWorkersSwitch; }
    std::int32_t GetStartLevel() const { return miStartLevel; }
    std::int32_t GetBonusDropKind() const { return miBonusDropKind; }
    std::int32_t GetBonusDropAmount() const { return miBonusDropAmount; }
    std::int32_t GetBonusDropInterval() const { return miBonusDropInterval; }
    const std::vector<std::int32_t>& GetInitiallyUnlocked() const { return mvInitiallyUnlocked; }
    const std::vector<std::int32_t>& GetPresetBuildings() const { return mvPresetBuildings; }
    const std::vector<VillageAction>& GetStartActions() const { return mvStartActions; }
    const std::vector<VillageAction>& GetLandActions() const { return mvLandActions; }
    const std::vector<std::int32_t>& GetPlaylist() const { return mvPlaylist; }
    GameRuleset* GetGameRuleset() const { return mpRuleset.get(); }
    TradePort* GetTradePort() const { return mpTradePort.get(); }
    FarmParameters* GetFarmParameters() const { return mpFarm.get(); }
    MineParameters* GetMineParameters() const { return mpMine.get(); }
    SeaParameters* GetSeaParameters() const { return mpSea.get(); }

    // Takes the records and loads their piece sets.
    void AttachBoardParameters(std::unique_ptr<FarmParameters> farm, std::unique_ptr<MineParameters> mine,
                               std::unique_ptr<SeaParameters> sea);
    void SeedPieceEntries();
    void ApplyInitialUnlocks();
    void ResetResources();

    // Resources and collectibles. 31 and 32 are the profile's free workers and influence.
    int GetResourceQuantity(int resourceId) const;
    ResourceDefinition* HasResourceEntry(int resourceId) const;
    // A negative result is a programming error: callers check first.
    void ChangeResourceQuantity(int resourceId, int amount, bool sendEvent);
    void SetResourceQuantity(int resourceId, int quantity, bool sendEvent, bool countTowardsTotal);
    const std::map<int, int>& GetResources() const { return mmResources; }
    void SetResources(const std::map<int, int>& resources);
    bool HasResources(const std::map<int, int>& amounts) const;
    int GetCollectibleQuantity(int puzzleId) const;
    const std::map<int, int>& GetCollectibles() const { return mmCollectibles; }
    void SetCollectibles(const std::map<int, int>& collectibles);
    void SetCollectibleQuantity(int puzzleId, int count) { mmCollectibles[puzzleId] = count; }

    // Entities.
    int GetEntityCount(int entityId) const;
    int GetEntityAvailabilityCount(int entityId) const;
    void SetEntityAvailabilityCount(int entityId, int count);
    void AddEntityCount(int entityId, int amount);
    int GetEntityUnlockLevel(const EntityDefinition* entity) const;
    int GetEntityLevelRequirement(const EntityDefinition* entity) const;
    int GetEntityCost(int resourceId, const EntityDefinition* entity) const;
    bool CanAffordEntity(const EntityDefinition* entity) const;
    void PayEntityCost(const EntityDefinition* entity);
    bool AreEntityRequirementsMet(const EntityDefinition* entity) const;
    int CountBuildableEntities(int type, std::set<int>* out, bool levelCheck) const;
    int CountAllBuildableEntities() const;
    bool HasLevelLockedBuilding() const;
    bool HasNewEntityOfType(int type) const;
    int CountResearchablePuzzles(std::set<int>* out) const;
    const std::vector<EntityDefinition*>& GetAvailableTools() const;
    void RebuildAvailableTools();
    bool UnlockEntity(EntityDefinition* entity);
    void UnlockDependentEntities(const EntityDefinition* entity, bool mark);
    void UnlockDecorationsByInfluence(bool mark);
    void PreprocessEntities();
    const std::vector<std::int32_t>& GetUnlockedEntities() const { return mvUnlockedEntities; }
    const std::vector<EntityDefinition*>& GetBuildingsOffered() const { return mvBuildingsOffered; }
    const std::vector<EntityDefinition*>& GetWorkersOffered() const { return mvWorkersOffered; }
    EntityOverride* GetEntityOverride(int entityId) const;
    void AddToBuildingsHistory(int entityId) { mvBuildingsHistory.push_back(entityId); }
    const std::vector<std::int32_t>& GetBuildingsHistory() const { return mvBuildingsHistory; }
    const std::vector<BuildingBonus>& GetBuildingBonuses() const { return mvBuildingBonuses; }

    // Bonus drops: the village owns the records once added.
    const std::vector<BonusDropInfo*>& GetBonusDrops() const { return mvBonusDrops; }
    void AddBonusDrop(BonusDropInfo* drop);
    void RemoveBonusDrop(BonusDropInfo* drop);
    void ClearBonusDrops();

    void AddBoardVisit(int boardMode, int amount);
    int GetBoardVisits(int boardMode) const;
    int GetMusicTrack(int index) const;
    int miMusicIndex = 0;

    // Active puzzles of the groups, kept across a change of the piece sets.
    void CollectPuzzleGroups();
    void ReactivateActivePuzzles();
    void ActivatePuzzleGroups();
    const std::vector<int>& GetActivePuzzles() const { return mvActivePuzzles; }
    bool IsPuzzleActive(int id) const
    {
        return std::find(mvActivePuzzles.begin(), mvActivePuzzles.end(), id) != mvActivePuzzles.end();
    }
    void ForgetUnlockedPuzzle(int puzzleId) { msPuzzlesUnlockedByAction.erase(puzzleId); }
    // The pieces this village's actions unlocked: their unlock challenges are done.
    const std::set<int>& GetCompletedUnlockPuzzles() const { return msPuzzlesUnlockedByAction; }
    // Ids of the resources the village keeps that bring gold when sold, in id order; refresh
    // rebuilds the list from the current stock and prices.
    const std::vector<int>& GetSellableResources(bool refresh);
    // Pieces found in this village while the player was away, shown when the village is entered.
    const std::set<int>& GetNewlyDiscoveredPuzzles() const { return msNewlyDiscoveredPuzzles; }
    void AddNewlyDiscoveredPuzzle(int puzzleId) { msNewlyDiscoveredPuzzles.insert(puzzleId); }
    void RemoveNewlyDiscoveredPuzzle(int puzzleId) { msNewlyDiscoveredPuzzles.erase(puzzleId); }

    // Life cycle.
    static constexpr int kAnyParameter = -2147483648;
    static VillageServices sServices;
    static void SetHooks(VillageDefinitionHooks hooks);
    static const VillageDefinitionHooks& GetHooks();
    void SetVillageState(int state);
    void PickEndlessPreset(int tier);
    // Installs the village's preset of that id quietly (no tier request, no dialog); -1, or an
    // id the village has no preset for, goes back to the village's own board records.
    void SetCurrentEndlessPreset(int presetId);
    const EndlessPresetDefinition* GetCurrentEndlessPreset() const { return mpEndlessPreset.get(); }
    void RollToolsBooster();
    void SetRolledToolsBooster(int boosterId);
    BoosterDefinition* GetRolledToolsBooster() const;
    bool RunActionByIDWithParameters(int actionId, float first, float second);
    void RunStartActions();
    void RunBuildingsHistoryActions();
    void RunUnlockedPuzzleActions();
    void ReportAchievementCounters();
    void RefreshChallengeLists();
    void OnLoaded();
    static std::string SaveEntryName(int villageId);

    // Whether the running village scene forbids buying the entity now; the scene installs it.
    static std::function<bool(const EntityDefinition*)> sVillageSceneVeto;

    std::int32_t miRolledToolsBoosterId = -1;
    bool mbSaved = false;
    bool mbRulesPrepared = false;
    bool mbSaveLoaded = false;
    bool mbFeatureFlags[4] = {false, false, false, false};
    // Set by the village scene once the end of the village is under way: the summary's wagon
    // then carries its cover.
    bool mbWagonFlag = false;
    bool mbOwnName = false;
    bool mbInAppBought = false;
    // A VillageState: 0 not opened, 1 active, 2 story done, 3 finished, 4 endless.
    std::int32_t meVillageState = 0;
    bool mbFirstTimeEndless = true;
    std::vector<std::int32_t> mvUsedEndlessPresets;
    std::set<int> msPuzzlesUnlockedByAction;
    std::set<int> msNewlyDiscoveredPuzzles;
    std::vector<QueuedBonusDrop> mvQueuedBonusDrops;
    // Scripted actions waiting for the village scene, which runs them once its save entry is read.
    std::vector<VillageAction> mvQueuedActions;
    // The closed village's piece tables were reloaded from its endless preset in this run.
    bool mbPuzzlesReset = false;
    // Village 1 has been seen closed by its scene.
    bool mbFirstVillageClosedSeen = false;
    // Whether the village map's caravan starts on a path (or on a trail); set by the scene.
    bool mbCaravanOnPath = true;
    std::map<int, std::unique_ptr<EntityOverride>> mmEntityOverrides;

private:
    static VillageValues valuesWithId(std::int32_t id);
    bool isEntityOffered(const EntityDefinition* entity) const;
    // 1, or for a worker its count plus 1; resource 31 is always paid once.
    int costMultiplier(int resourceId, const EntityDefinition* entity) const;
    void postNewEntityUnlocked() const;
    void installPreset(const EndlessPresetDefinition& preset);
    EntityOverride* overrideFor(int entityId);
    void runConductorAction(int actionId, float first, float second);

    std::int32_t miId;
    std::int32_t miLandId;
    std::int32_t miLevelBonus;
    std::int32_t miBonusDropKind;
    std::int32_t miBonusDropAmount;
    std::int32_t miBonusDropInterval;
    std::int32_t miWorkersSwitch;
    std::int32_t miStartLevel;
    std::string msName;
    std::string msLayoutFile;
    std::string msIdText;
    std::map<int, int> mmCollectibles;
    std::map<int, int> mmResources;
    std::vector<int> mvSellableResources;
    std::map<int, int> mmEntities;
    std::vector<std::int32_t> mvUnlockedEntities;
    std::vector<EntityDefinition*> mvBuildingsOffered;
    std::vector<EntityDefinition*> mvWorkersOffered;
    std::vector<std::int32_t> mvInitiallyUnlocked;
    std::vector<std::int32_t> mvPresetBuildings;
    std::vector<BonusDropInfo*> mvBonusDrops; // owned
    std::vector<VillageAction> mvStartActions;
    std::vector<VillageAction> mvLandActions;
    std::vector<std::int32_t> mvBuildingsHistory;
    std::vector<BuildingBonus> mvBuildingBonuses;
    std::vector<std::int32_t> mvPlaylist;
    int miFarmVisits = 0;
    int miMineVisits = 0;
    int miSeaVisits = 0;
    // Made by the ruleset hooks; none without them.
    std::shared_ptr<GameRuleset> mpRuleset;
    std::vector<int> mvActivePuzzles;
    std::unique_ptr<FarmParameters> mpFarm;
    std::unique_ptr<MineParameters> mpMine;
    std::unique_ptr<SeaParameters> mpSea;
    std::unique_ptr<TradePort> mpTradePort;
    std::unique_ptr<EndlessPresetDefinition> mpEndlessPreset;
};
