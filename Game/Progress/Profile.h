#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class EntityDefinition;
class PuzzleDefinition;
class VillageDefinition;

// The player's profile. Only what the foundation and the piece definitions read is here so
// far: the placeholder village names already handed out, the player's sex, the unlocked and
// researched pieces, the unlocked resources, the villages' status, the experience bonus, the
// almanac tab flags and the start-up and foreground steps. Its coming and going is recorded in
// the lifecycle log.
class Profile
{
public:
    static void Create();
    static Profile* GetInstance() { return spInstance; }
    static void Destroy();

    std::set<int> GetUsedVillageNameIds() const { return msUsedVillagesNamesIds; }
    void AddUsedVillageNameId(int id) { msUsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { msUsedVillagesNamesIds.clear(); }

    bool IsPuzzleUnlocked(int puzzleId) const { return msUnlockedPuzzles.count(puzzleId) > 0; }
    bool IsResourceUnlocked(int resourceId) const { return msUnlockedResources.count(resourceId) > 0; }
    // 0 not started, 2 fully researched; pieces without an entry are not started.
    int GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const;
    int GetPuzzleResearched(int puzzleId) const;
    // Above 0: the village is available. Villages without an entry have status 0.
    int GetVillageStatus(int villageId) const;
    void SetVillageStatus(int villageId, int status) { mmVillageStatus[villageId] = status; }
    // A fraction: 0.25 adds a quarter.
    float GetExperienceBonus(bool includeTimedBonus) const { return mfExperienceBonus; }

    void InitAlmanacTabs();
    // Sets members 0 and 1 of an existing tab; the bottom bar is told to refresh in any case.
    void SetAlmanacTabStates(std::int32_t tab, bool first, bool second);
    bool GetAlmanacTabFlag(std::int32_t tab, std::int32_t member) const;

    // Whether the profile holds its data.
    bool IsProfileLoaded() const { return mbLoaded; }
    // The fix-ups of older saves, after loading.
    void ApplyVersionFixes();
    void ReportDistanceToLeaderboards();
    void ReportExperienceToLeaderboards();

    // What the villages read and change.
    int GetFreeWorkers() const { return miFreeWorkersCount; }
    // The count never goes below 0.
    void ChangeFreeWorkerCount(int amount);
    int GetInfluence() const { return miInfluence; }
    int GetMaxInfluence() const { return miMaxInfluence; }
    bool IsInfluenceUnlocked() const { return mbInfluenceUnlocked; }
    // Never below 0; the maximum follows when exceeded.
    void AddInfluence(int amount, bool delayed);
    int GetLevel() const { return miLevel; }
    int GetLevelIncrease() const { return miLevelIncrease; }
    void AddToResourceTotal(int amount) { miResourceTotal += amount; }
    int GetResourceTotal() const { return miResourceTotal; }
    // False when the tool was unlocked already.
    bool UnlockTool(int toolId) { return msUnlockedTools.insert(toolId).second; }
    bool IsToolUnlocked(int toolId) const { return msUnlockedTools.count(toolId) > 0; }
    // Never below 0.
    void AddTools(int toolId, int amount);
    int GetToolCount(int toolId) const;
    // Count 0 only enters the worker.
    void AddWorkers(int workerId, int count) { mmWorkers[workerId] += count; }
    bool HasWorker(int workerId) const { return mmWorkers.count(workerId) > 0; }
    int GetWorkerCount(int workerId) const;
    bool IsCollectionComplete(int collectionId) const { return msCompleteCollections.count(collectionId) > 0; }
    // False only in village 1 before its entity 3 is built.
    bool CheckActiveVillageState() const;
    // The balance of the currency the entity is priced in.
    int GetCurrencyAmountFor(const EntityDefinition* entity) const;

    VillageDefinition* mpActiveVillage = nullptr;
    int miFreeWorkersCount = 0;
    int miInfluence = 0;
    // Saved as "MaxInfluence".
    int miMaxInfluence = 0;
    // Saved as "InfluenceUnlocked".
    bool mbInfluenceUnlocked = false;
    int miLevel = 0;
    // Of the active village.
    int miLevelIncrease = 0;
    int miResourceTotal = 0;
    int miGold = 0;
    int miRunes = 0;
    std::set<int> msUnlockedTools;
    std::map<int, int> mmTools;
    std::map<int, int> mmWorkers;
    std::set<int> msCompleteCollections;
    // Every piece the player has found, in finding order.
    std::vector<int> mvPuzzleCollection;

    // Saved as "UsedVillagesNamesIds".
    std::set<int> msUsedVillagesNamesIds;
    // Saved as "PlayerSex": 1 = male.
    int miPlayerSex = 1;
    std::set<int> msUnlockedPuzzles;
    std::set<int> msUnlockedResources;
    // Research state by piece id.
    std::map<int, int> mmPuzzleResearchProgress;
    std::map<int, int> mmVillageStatus;
    float mfExperienceBonus = 0.0f;
    // The offer whose experience bonus runs; -1 when none.
    int miActiveBonusOfferId = -1;
    // Where the player met the promotion on show; read by the purchase reports.
    std::string msPromoSource;
    // Saved as "UnlockedAlmanacTabs": per tab, open / new / something to collect / spare.
    std::map<std::int32_t, std::array<bool, 4>> mmUnlockedAlmanacTabs;

private:
    Profile() { InitAlmanacTabs(); }

    bool mbLoaded = true;

    static Profile* spInstance;
};
