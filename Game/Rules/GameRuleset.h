#pragma once

#include "Config/PieceSetEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class EntityDefinition;
class PuzzleDefinition;
class PuzzleGroup;
class VillageDefinition;
struct FarmParameters;
struct MineParameters;
struct SeaParameters;

// One piece of a board's table with the settings the ruleset gives it.
struct PuzzleInfo
{
    static PuzzleInfo FromEntry(const PieceSetEntry& entry);

    std::int32_t miPuzzleId = 0;
    std::int32_t miGroupId = 0;
    std::array<float, 4> mfWeights{{-1.0f, -1.0f, -1.0f, -1.0f}};
    std::int32_t miMinGroup = 0;
    std::int32_t miCollectForFree = 0;
    float mfJumpProbability = 0.0f;
    std::set<std::int32_t> mConnectionPuzzles;
    std::set<std::int32_t> mConnectionGroups;
    bool mbActiveInGroup = false;
    std::int32_t miCoinsValue = 0;
};

struct TreasureValue
{
    std::int32_t miTreasureId = 0;
    float mfValue = 0.0f;
};

using PuzzleInfoTable = std::vector<std::unique_ptr<PuzzleInfo>>;

// What the ruleset reads of the player's profile; the application connects it. Unset, no
// profile is known: the player owns nothing, no tool is unlocked and counts are not multiplied.
struct GameRulesetHooks
{
    std::function<int(int entityId)> getEntityAvailability;
    std::function<int()> getToolAvailabilityMultiplier;
    std::function<bool(int toolId)> isToolUnlocked;
};

// The rules under which every board of one owner (a village, a royal quest, a caravan
// challenge) is played.
class GameRuleset
{
public:
    // Kinds: 1 village being built, 2 finished village, 3 caravan challenge, 4 royal quest.
    GameRuleset(VillageDefinition* owner, std::int32_t kind);

    static void SetHooks(GameRulesetHooks hooks);
    static const GameRulesetHooks& GetHooks();

    VillageDefinition* GetOwner() const { return mpVillage; }
    std::int32_t GetKind() const { return miKind; }

    // The sea's bonus island may come once its island moves run out.
    bool IsBonusIslandEnabled() const { return mbBonusIslandEnabled; }
    // The fixed base sea piece when set, else 28 for an odd rand() and 23 for an even one.
    int GetBaseSeaPuzzleId() const;

    void SetAllNextPuzzlesUnlocked(bool unlocked) { mbAllNextPuzzlesUnlocked = unlocked; }
    bool AreNextPuzzlesUnlocked(int boardMode) const;

    // 0 for an entity without definition or without a count.
    int GetEntityAvailabilityCountById(int entityId) const;
    int GetEntityAvailabilityCount(const EntityDefinition* entity) const;
    void SetEntityAvailabilityCount(int entityId, int count) { mEntityAvailabilityCounts[entityId] = count; }
    const std::map<int, int>& GetEntityAvailabilityCounts() const { return mEntityAvailabilityCounts; }

    // A set id that names no set leaves that table empty.
    void LoadPuzzleSets(int farmSetId, int mineSetId, int seaSetId);
    // Treasure values back to the treasures' base values.
    void ResetGroupEntriesFromConfig();
    // Writes the tables into the shared piece definitions; run at every board start.
    void ApplyToConfig() const;
    void ActivatePuzzleGroups() const;
    std::map<int, PuzzleDefinition*> GetPuzzleDefinitionsForMode(int boardMode) const;

    // The tools that may be bought now, by priority.
    void RebuildAvailableEntities();
    const std::vector<EntityDefinition*>& GetAvailableTools() const { return mAvailableTools; }

    int GetNextPirateId() const;
    // A piece of the sea that the rules may fix as its base piece or the piece behind the ship:
    // no ship, obstacle, map or chest.
    static bool IsPlainSeaPiece(const PuzzleDefinition* piece);

    // 0 without the record.
    int GetMineEntryRuneCost() const;
    int GetFarmContinuePrice() const;
    int GetMineContinuePrice() const;
    int GetSeaContinuePrice() const;
    // The largest cargo per slot of a farm resource that some piece yields, times the sea
    // record's farm cargo slots.
    int GetSeaCargoCapacity() const;

    // False when the action is not the ruleset's to handle. No action takes a minimum chain
    // below 1 or a count below 0.
    bool RunAction(int actionId, float a, float b);

    const PuzzleInfoTable& GetFarmPuzzleInfos() const { return mFarmPuzzleInfos; }
    const PuzzleInfoTable& GetMinePuzzleInfos() const { return mMinePuzzleInfos; }
    const PuzzleInfoTable& GetSeaPuzzleInfos() const { return mSeaPuzzleInfos; }
    const std::vector<std::unique_ptr<TreasureValue>>& GetTreasureValues() const { return mTreasureValues; }
    // Board modes 1 to 3; null for any other.
    const PuzzleInfoTable* GetPuzzleInfosForMode(int boardMode) const;

    FarmParameters* GetFarmParams() const { return mpFarmParams; }
    MineParameters* GetMineParams() const { return mpMineParams; }
    SeaParameters* GetSeaParams() const { return mpSeaParams; }
    bool IsExperienceEnabled() const { return mbExperienceEnabled; }
    // The owner keeps workers: the village's top bar shows them.
    bool IsWorkersEnabled() const { return mbWorkersEnabled; }
    bool IsActiveGasAllowed() const { return mbActiveGasAllowed; }
    bool AreAllEntitiesAvailable() const { return mbAllEntitiesAvailable; }
    bool AreResourcesToVillage() const { return mbResourcesToVillage; }
    bool IsResearchEnabled() const { return mbResearchEnabled; }
    bool HasSeaShipMovesRule() const { return mbSeaShipMovesRule; }

    bool mbAllNextPuzzlesUnlocked = false;
    bool mbBonusIslandEnabled = false;
    // 0: none fixed.
    int miBaseSeaPuzzleId = 0;
    std::map<int, bool> mNextPuzzlesUnlockedByMode;
    PuzzleInfoTable mFarmPuzzleInfos;
    PuzzleInfoTable mMinePuzzleInfos;
    PuzzleInfoTable mSeaPuzzleInfos;
    std::vector<std::unique_ptr<TreasureValue>> mTreasureValues;
    std::vector<EntityDefinition*> mAvailableTools;
    std::map<int, int> mEntityAvailabilityCounts;
    FarmParameters* mpFarmParams = nullptr;
    MineParameters* mpMineParams = nullptr;
    SeaParameters* mpSeaParams = nullptr;
    VillageDefinition* mpVillage = nullptr;
    bool mbExperienceEnabled = false;
    bool mbWorkersEnabled = false;
    bool mbActiveGasAllowed = false;
    bool mbAllEntitiesAvailable = false;
    bool mbResourcesToVillage = true;
    bool mbResearchEnabled = false;
    bool mbSeaShipMovesRule = false;
    // Changers take only pieces the profile has unlocked.
    bool mbChangerTargetsUnlockedOnly = false;
    std::int32_t miKind;
    std::int32_t miForcedNextPirateId = 0;
    // Set on the boards of caravans.
    bool mbCaravan = false;
    // Set when a village's endless preset lends its parameter records.
    bool mbPresetApplied = false;
    // Entity id -> count the player holds when the ruleset's village is first entered. No table
    // fills it yet; a ruleset starts with none.
    std::map<int, int> mStartingTable;

private:
    PuzzleInfoTable* TableOfGroup(const PuzzleGroup* group);
    void ChangeMinGroup(int groupId, int delta);
    void AddConnectionGroup(int groupId, int connectedGroupId);
    void CollectGroupForFree(int groupId, int value);
    // The table of the piece's board mode; null, with `noMode` set, for a piece of no board.
    PuzzleInfoTable* TableOfPuzzle(int puzzleId, bool* noMode);
    bool RunParameterAction(int actionId, float a, float b);
    // Every record of `puzzleId` in its board's table; false when there is none, with the box
    // unless the piece belongs to no board.
    template <typename Change>
    bool ChangePuzzleRecords(PuzzleInfoTable* table, int puzzleId, const char* actionName, bool firstOnly, Change change);
};
