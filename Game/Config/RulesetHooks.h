#pragma once

#include <functional>
#include <memory>
#include <vector>

class EntityDefinition;
class GameRuleset;
class PuzzleDefinition;
class VillageDefinition;
struct FarmParameters;
struct MineParameters;
struct SeaParameters;

// The ruleset's switches that the tables and the villages set.
enum class RulesetSwitch
{
    AllNextPuzzlesUnlocked,
    ExperienceEnabled,
    WorkersEnabled,
    AllEntitiesAvailable,
    ResourcesToVillage,
    ResearchEnabled,
    SeaShipMovesRule,
    Caravan,
    BonusIslandEnabled,
    ChangerTargetsUnlockedOnly,
    PresetApplied,
};

enum class RulesetNumber
{
    Kind,
    BaseSeaPuzzleId,
    ForcedNextPirateId,
};

// What the villages, caravans and royal quests do with the rules their boards play by. Each owns
// its ruleset; the ruleset stands a floor up, and Game/App connects these.
struct RulesetHooks
{
    // Shared only for the deleter the maker gives.
    std::function<std::shared_ptr<GameRuleset>(VillageDefinition* owner, int kind)> make;
    std::function<void(GameRuleset& rules, RulesetSwitch which, bool value)> setSwitch;
    std::function<void(GameRuleset& rules, RulesetNumber which, int value)> setNumber;
    std::function<void(GameRuleset& rules, FarmParameters* farm)> setFarmParameters;
    std::function<void(GameRuleset& rules, MineParameters* mine)> setMineParameters;
    std::function<void(GameRuleset& rules, SeaParameters* sea)> setSeaParameters;
    std::function<FarmParameters*(const GameRuleset& rules)> farmParameters;
    std::function<SeaParameters*(const GameRuleset& rules)> seaParameters;
    std::function<void(GameRuleset& rules, int farmSetId, int mineSetId, int seaSetId)> loadPuzzleSets;
    std::function<void(GameRuleset& rules)> resetGroupEntriesFromConfig;
    std::function<void(const GameRuleset& rules)> activatePuzzleGroups;
    std::function<void(GameRuleset& rules)> rebuildAvailableEntities;
    std::function<const std::vector<EntityDefinition*>&(const GameRuleset& rules)> availableTools;
    std::function<int(const GameRuleset& rules, int entityId)> entityAvailabilityCount;
    std::function<void(GameRuleset& rules, int entityId, int count)> setEntityAvailabilityCount;
    std::function<bool(GameRuleset& rules, int actionId, float first, float second)> runAction;
    // The pieces of the farm's, the mine's and the sea's tables, in that order.
    std::function<std::vector<int>(const GameRuleset& rules)> boardPuzzleIds;
    std::function<bool(const PuzzleDefinition* piece)> isPlainSeaPiece;
};

// The calls the records make on a ruleset. Unset hooks, or a missing ruleset, do nothing and
// read as none: no ruleset is made, no tools, counts 0, no action taken, no plain sea piece.
class Rulesets
{
public:
    static void SetHooks(RulesetHooks hooks);
    static const RulesetHooks& GetHooks();

    static std::shared_ptr<GameRuleset> Make(VillageDefinition* owner, int kind);
    static void SetSwitch(GameRuleset* rules, RulesetSwitch which, bool value);
    static void SetNumber(GameRuleset* rules, RulesetNumber which, int value);
    static void SetFarmParameters(GameRuleset* rules, FarmParameters* farm);
    static void SetMineParameters(GameRuleset* rules, MineParameters* mine);
    static void SetSeaParameters(GameRuleset* rules, SeaParameters* sea);
    static FarmParameters* GetFarmParameters(const GameRuleset* rules);
    static SeaParameters* GetSeaParameters(const GameRuleset* rules);
    static void LoadPuzzleSets(GameRuleset* rules, int farmSetId, int mineSetId, int seaSetId);
    static void ResetGroupEntriesFromConfig(GameRuleset* rules);
    static void ActivatePuzzleGroups(const GameRuleset* rules);
    static void RebuildAvailableEntities(GameRuleset* rules);
    static const std::vector<EntityDefinition*>& GetAvailableTools(const GameRuleset* rules);
    static int GetEntityAvailabilityCount(const GameRuleset* rules, int entityId);
    static void SetEntityAvailabilityCount(GameRuleset* rules, int entityId, int count);
    static bool RunAction(GameRuleset* rules, int actionId, float first, float second);
    static std::vector<int> GetBoardPuzzleIds(const GameRuleset* rules);
    static bool IsPlainSeaPiece(const PuzzleDefinition* piece);
};
