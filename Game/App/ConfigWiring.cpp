/*
 * Gives the configuration, ruleset and village records their way into the running game through
 * three hook tables and a shared table of village services. Records see the player through a view
 * that holds no data and passes each call to the current profile. Ruleset hooks work on the
 * ruleset they are handed, with two enums choosing the field to set, while village hooks pass on
 * to the top bar, the action conductor and the achievements. The three hook tables start fresh
 * here, but the services table also holds ChallengeWiring's entries, so it is changed field by
 * field.
 */
#include "App/ConfigWiring.h"

#include "BoardScene/TimeFlowBar.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/PlayerProfile.h"
#include "Config/RulesetHooks.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/TopBar.h"

#include <memory>
#include <utility>

namespace {

// The profile of the moment, as the records see it; handed out only while there is one.
class ProfileView final : public PlayerProfile
{
public:
    // This and the forwards below fetch the profile anew on each call, so the view follows a
    // change of instance and has nothing to refresh.
    double GetExperienceBonus(bool withTimedBonus) const override { return profile().GetExperienceBonus(withTimedBonus); }
    int GetLevel() const override { return profile().GetLevel(); }
    int GetLevelIncrease() const override { return profile().GetLevelIncrease(); }

    int GetVillageStatus(int villageId) const override { return profile().GetVillageStatus(villageId); }
    void SetVillageStatus(int villageId, int status) override { profile().SetVillageStatus(villageId, status); }
    bool CheckActiveVillageState() const override { return profile().CheckActiveVillageState(); }

    int GetFreeWorkers() const override { return profile().GetFreeWorkers(); }
    void ChangeFreeWorkerCount(int amount) override { profile().ChangeFreeWorkerCount(amount); }
    int GetInfluence() const override { return profile().GetInfluence(); }
    int GetMaxInfluence() const override { return profile().GetMaxInfluence(); }
    bool IsInfluenceUnlocked() const override { return profile().IsInfluenceUnlocked(); }
    void AddInfluence(int amount, bool delayed) override { profile().AddInfluence(amount, delayed); }
    void AddToResourceTotal(int amount) override { profile().AddToResourceTotal(amount); }
    int GetCurrencyAmountFor(const BaseEntity* resource) const override { return profile().GetCurrencyAmountFor(resource); }

    bool UnlockTool(int toolId) override { return profile().UnlockTool(toolId); }
    bool IsToolUnlocked(int toolId) const override { return profile().IsToolUnlocked(toolId); }
    void AddTools(int toolId, int amount) override { profile().AddTools(toolId, amount); }
    int GetToolCount(int toolId) const override { return profile().GetToolCount(toolId); }
    bool HasWorker(int workerId) const override { return profile().HasWorker(workerId); }
    void AddWorkers(int workerId, int count) override { profile().AddWorkers(workerId, count); }
    int GetWorkerCount(int workerId) const override { return profile().GetWorkerCount(workerId); }

    bool IsCollectionComplete(int collectionId) const override { return profile().IsCollectionComplete(collectionId); }
    bool UnlockPuzzle(int puzzleId, bool alsoUnlockResource) override
    {
        return profile().UnlockPuzzle(puzzleId, alsoUnlockResource);
    }
    bool IsPuzzleUnlocked(int puzzleId) const override { return profile().IsPuzzleUnlocked(puzzleId); }
    // This set and the collection below are the profile's own, handed out by reference: later
    // changes show through, and the reference must not be kept beyond the profile.
    const std::set<int>& GetUnlockedPuzzles() const override { return profile().UnlockedPuzzles; }
    const std::vector<int>& GetPuzzleCollection() const override { return profile().mvPuzzleCollection; }
    int GetPuzzleResearched(int puzzleId) const override { return profile().GetPuzzleResearched(puzzleId); }
    int GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const override
    {
        return profile().GetPuzzleResearchedFor(puzzle);
    }

private:
    // Dereferenced without a test, because the profile hook gives the view out only after finding
    // an instance. The view outlives the profile, so code must ask the hook again rather than keep
    // the pointer.
    static Profile& profile() { return *Profile::GetInstance(); }
};

void connectConfig()
{
    ConfigHooks hooks;
    hooks.profile = []() -> PlayerProfile* {
        // One view serves the whole run. Its address stays the same when the profile is replaced,
        // so a change of profile cannot be told from the pointer.
        static ProfileView view;
        return Profile::GetInstance() != nullptr ? &view : nullptr;
    };
    hooks.addChallenge = [](ChallengeDefinition* challenge) {
        ChallengeManager* manager = ChallengeManager::GetInstance();
        // False covers both a missing manager and a manager that did not take the challenge.
        return manager != nullptr && manager->AddChallenge(challenge);
    };
    hooks.addAchievement = [](AchievementDefinition* achievement) {
        AchievementManager* manager = AchievementManager::GetInstance();
        if (manager == nullptr)
            return false;
        // The manager keeps every definition it is handed, a repeated id's only to delete it.
        manager->AddAchievement(achievement);
        // True means handed over, not newly added: a repeated id also answers true although its
        // definition is deleted. The caller must not delete or use the definition after true;
        // after false it still has it.
        return true;
    };
    hooks.indexAchievements = [] {
        if (AchievementManager* manager = AchievementManager::GetInstance())
            manager->BuildIndexes();
    };
    // The shared pointer carries the deleter of LandSave with it, so its holder can release it
    // even where the class is only declared.
    hooks.makeLandSave = [](const LandDefinition* land) { return std::make_shared<LandSave>(land); };
    hooks.resetLandSave = [](LandSave* save) {
        if (save != nullptr)
            save->Reset();
    };
    // No save counts as no castle built.
    hooks.countBuiltCastles = [](const LandSave* save) { return save != nullptr ? save->CountBuiltCastles() : 0; };
    hooks.makeEntityGraphics = [](const BaseEntity* entity, bool startAnimations) {
        EntityGraphicalRepresentation* node = EntityGraphicalRepresentation::create(entity);
        // Animations start only when asked for and only on a node that was made; a failed creation
        // goes back to the caller as null.
        if (node != nullptr && startAnimations)
            node->StartAnimations();
        return node;
    };
    hooks.makeEntityIcon = [](const EntityDefinition* entity) -> engine::Node* {
        return Config::GetInstance()->CreateEntityGraphicalRepresentation(entity, false);
    };
    hooks.runningSeason = [] {
        const TimeFlowBar* bar = TimeFlowBar::GetRunning();
        // Without a running bar the answer is season 1, so a caller cannot tell that case from a
        // real season 1; the pieces' hook in BoardWiring gives an empty optional instead.
        return bar != nullptr ? bar->GetCurrentSeason() : 1;
    };
    Config::SetHooks(std::move(hooks));
}

// Returns a reference to the field, so the setter hook can assign through it: setSwitch with
// Caravan and true ends as rules.mbCaravan = true.
bool& switchOf(GameRuleset& rules, RulesetSwitch which)
{
    // There is no default label, so a compiler can warn about an enumerator without a case. That
    // matters here, as a switch added to the enum alone would fall through to the last return and
    // change mbPresetApplied.
    switch (which)
    {
    case RulesetSwitch::AllNextPuzzlesUnlocked: return rules.mbAllNextPuzzlesUnlocked;
    case RulesetSwitch::ExperienceEnabled: return rules.mbExperienceEnabled;
    case RulesetSwitch::WorkersEnabled: return rules.mbWorkersEnabled;
    case RulesetSwitch::AllEntitiesAvailable: return rules.mbAllEntitiesAvailable;
    case RulesetSwitch::ResourcesToVillage: return rules.mbResourcesToVillage;
    case RulesetSwitch::ResearchEnabled: return rules.mbResearchEnabled;
    case RulesetSwitch::SeaShipMovesRule: return rules.mbSeaShipMovesRule;
    case RulesetSwitch::Caravan: return rules.mbCaravan;
    case RulesetSwitch::BonusIslandEnabled: return rules.mbBonusIslandEnabled;
    case RulesetSwitch::ChangerTargetsUnlockedOnly: return rules.mbChangerTargetsUnlockedOnly;
    case RulesetSwitch::PresetApplied: break;
    }
    // PresetApplied is returned here and not in its case, so that each path through the function
    // ends in a reference to a real field.
    return rules.mbPresetApplied;
}

// Works like switchOf for the numeric fields: BaseSeaPuzzleId with 7 sets miBaseSeaPuzzleId to 7,
// and a value without a case of its own would land on miForcedNextPirateId.
std::int32_t& numberOf(GameRuleset& rules, RulesetNumber which)
{
    switch (which)
    {
    case RulesetNumber::Kind: return rules.miKind;
    case RulesetNumber::BaseSeaPuzzleId: return rules.miBaseSeaPuzzleId;
    case RulesetNumber::ForcedNextPirateId: break;
    }
    return rules.miForcedNextPirateId;
}

void connectRulesets()
{
    RulesetHooks hooks;
    // Ownership is shared from the start, so the ruleset lives until its last holder lets go.
    hooks.make = [](VillageDefinition* owner, int kind) { return std::make_shared<GameRuleset>(owner, kind); };
    hooks.setSwitch = [](GameRuleset& rules, RulesetSwitch which, bool value) { switchOf(rules, which) = value; };
    hooks.setNumber = [](GameRuleset& rules, RulesetNumber which, int value) { numberOf(rules, which) = value; };
    // This and the next two setters store just the pointer. The parameters must therefore outlive
    // the ruleset's use of them, and a later change to them shows in the ruleset.
    hooks.setFarmParameters = [](GameRuleset& rules, FarmParameters* farm) { rules.mpFarmParams = farm; };
    hooks.setMineParameters = [](GameRuleset& rules, MineParameters* mine) { rules.mpMineParams = mine; };
    hooks.setSeaParameters = [](GameRuleset& rules, SeaParameters* sea) { rules.mpSeaParams = sea; };
    hooks.farmParameters = [](const GameRuleset& rules) { return rules.mpFarmParams; };
    hooks.seaParameters = [](const GameRuleset& rules) { return rules.mpSeaParams; };
    hooks.loadPuzzleSets = [](GameRuleset& rules, int farmSetId, int mineSetId, int seaSetId) {
        rules.LoadPuzzleSets(farmSetId, mineSetId, seaSetId);
    };
    hooks.resetGroupEntriesFromConfig = [](GameRuleset& rules) { rules.ResetGroupEntriesFromConfig(); };
    hooks.activatePuzzleGroups = [](const GameRuleset& rules) { rules.ActivatePuzzleGroups(); };
    hooks.rebuildAvailableEntities = [](GameRuleset& rules) { rules.RebuildAvailableEntities(); };
    // The return type is spelled out because a lambda would otherwise return a copy of the vector,
    // and the reference handed to the caller would point to a temporary that is already gone.
    hooks.availableTools = [](const GameRuleset& rules) -> const std::vector<EntityDefinition*>& {
        return rules.mAvailableTools;
    };
    hooks.entityAvailabilityCount = [](const GameRuleset& rules, int entityId) {
        return rules.GetEntityAvailabilityCountById(entityId);
    };
    hooks.setEntityAvailabilityCount = [](GameRuleset& rules, int entityId, int count) {
        rules.SetEntityAvailabilityCount(entityId, count);
    };
    hooks.runAction = [](GameRuleset& rules, int actionId, float first, float second) {
        return rules.RunAction(actionId, first, second);
    };
    // Gathers the ids of the farm, mine and sea tables in that order and keeps repeats: farm 3 and
    // 5, mine 5 and sea 9 give 3, 5, 5, 9. The loop runs over the tables' addresses, so no table
    // is copied.
    hooks.boardPuzzleIds = [](const GameRuleset& rules) {
        std::vector<int> ids;
        for (const PuzzleInfoTable* table : {&rules.mFarmPuzzleInfos, &rules.mMinePuzzleInfos, &rules.mSeaPuzzleInfos})
            for (const auto& entry : *table)
                ids.push_back(entry->miPuzzleId);
        return ids;
    };
    hooks.isPlainSeaPiece = [](const PuzzleDefinition* piece) { return GameRuleset::IsPlainSeaPiece(piece); };
    Rulesets::SetHooks(std::move(hooks));
}

void connectVillages()
{
    VillageDefinitionHooks hooks;
    hooks.refreshTopBar = [](int mask, bool animated) { TopBar::RefreshCurrent(mask, animated); };
    // Without a conductor the action is dropped, and as the hook returns nothing the village does
    // not learn of it.
    hooks.runConductorAction = [](int actionId, VillageDefinition* village, float first, float second) {
        if (ActionConductor* conductor = ActionConductor::GetInstance())
            conductor->RunAction(actionId, village, first, second);
    };
    hooks.setAchievementScore = [](AchievementType key, int value, int parameter) {
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetAchievementsToGivenScore(key, value, parameter);
    };
    hooks.recheckAchievements = [] {
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->RecheckAll();
    };
    VillageDefinition::SetHooks(std::move(hooks));

    // The one path of each: a village unlocks pieces in the profile, hands actions to its own
    // port and resets counters in the achievement manager.
    VillageServices& services = VillageDefinition::sServices;
    services.unlockPuzzle = [](int puzzleId, bool alsoUnlockResource) {
        // The profile only unlocks pieces that have a definition; table data may name others.
        const Config* config = Config::GetInstance();
        Profile* profile = Profile::GetInstance();
        // The tests run from left to right and stop at the first that fails, so an id without a
        // definition returns false before the profile is asked to change anything.
        return config != nullptr && profile != nullptr && config->GetPuzzleDefinition(puzzleId) != nullptr &&
               profile->UnlockPuzzle(puzzleId, alsoUnlockResource);
    };
    services.tradePortAction = [](VillageDefinition& village, int actionId, float first, float second) {
        TradePort* port = village.GetTradePort();
        // False means either that the village has no port or that the port's own action returned
        // false.
        return port != nullptr && port->RunAction(actionId, first, second);
    };
    services.resetAchievementCounters = [](AchievementType key, int subType, bool alsoBest) {
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->ResetCounters(key, subType, alsoBest);
    };
}

} // namespace

// The three calls fill separate tables and do not build on each other. Their hooks look up the
// profile, the managers and the time bar only when called, so none of these has to exist yet.
void ConfigWiring::Connect()
{
    connectConfig();
    connectRulesets();
    connectVillages();
}
