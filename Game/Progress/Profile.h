#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>

// The player's profile. Only what its users read so far is here: the placeholder village
// names already handed out, the player's sex, research states and the almanac tab flags.
class Profile
{
public:
    static void Create();
    static Profile* GetInstance() { return spInstance; }
    static void Destroy();

    std::set<int> GetUsedVillageNameIds() const { return msUsedVillagesNamesIds; }
    void AddUsedVillageNameId(int id) { msUsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { msUsedVillagesNamesIds.clear(); }

    // 0 when the puzzle has no research state.
    std::int32_t GetPuzzleResearched(std::int32_t puzzleId) const;
    void SetPuzzleResearched(std::int32_t puzzleId, std::int32_t state) { mmResearchedPuzzles[puzzleId] = state; }

    void InitAlmanacTabs();
    // Sets members 0 and 1 of an existing tab; the bottom bar is told to refresh in any case.
    void SetAlmanacTabStates(std::int32_t tab, bool first, bool second);
    bool GetAlmanacTabFlag(std::int32_t tab, std::int32_t member) const;

    // Saved as "UsedVillagesNamesIds".
    std::set<int> msUsedVillagesNamesIds;
    // Saved as "PlayerSex": 1 = male.
    int miPlayerSex = 1;
    // Saved as "ResearchedPuzzles": 1 researchable, 2 researched.
    std::map<std::int32_t, std::int32_t> mmResearchedPuzzles;
    // Saved as "UnlockedAlmanacTabs": per tab, open / new / something to collect / spare.
    std::map<std::int32_t, std::array<bool, 4>> mmUnlockedAlmanacTabs;

private:
    Profile() { InitAlmanacTabs(); }

    static Profile* spInstance;
};
