#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class PuzzleDefinition;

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

    // Balances, flags and experience as the top bar reads them.
    std::int32_t GetCurrencyAmount(int currency) const;
    void AddInfluence(std::int32_t amount) { miInfluence += amount; }
    void AddExperience(std::uint32_t amount) { muExpCurrent += amount; }
    // 0 nothing pending, 1 experience moved, 2 level reached, 3 experience not allowed here.
    // Answers come from the script, one per call, then 0.
    int AdvanceExperience(float amount);
    bool IsXPBonusActive() const { return mbXPBonusActive; }
    std::int32_t miGold = 0;
    std::int32_t miGold2 = 0;
    std::int32_t miRunes = 0;
    std::int32_t miRunes2 = 0;
    std::int32_t miInfluence = 0;
    std::int32_t miFreeWorkers = 0;
    std::int32_t miLevel = 1;
    std::uint32_t muExpCurrent = 0;
    std::uint32_t muExpLevelStart = 0;
    std::uint32_t muExpNextLevel = 100;
    float mfExpPool = 0.0f;
    bool mbGoldUnlocked = true;
    bool mbRunesUnlocked = true;
    bool mbInfluenceUnlocked = true;
    bool mbInAppsUnlocked = true;
    bool mbXPBonusActive = false;
    std::vector<int> mvAdvanceExperienceAnswers;
    std::vector<float> mvAdvanceExperienceAmounts; // what each call was handed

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
    // Saved as "UnlockedAlmanacTabs": per tab, open / new / something to collect / spare.
    std::map<std::int32_t, std::array<bool, 4>> mmUnlockedAlmanacTabs;

private:
    Profile() { InitAlmanacTabs(); }

    bool mbLoaded = true;

    static Profile* spInstance;
};
