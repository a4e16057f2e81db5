#pragma once

#include <set>

// The player's profile. Only what the foundation and the start-up stages use is here so far:
// the placeholder village names already handed out, the player's sex and the start-up and
// foreground steps. Its coming and going is recorded in the lifecycle log.
class Profile
{
public:
    static void Create();
    static Profile* GetInstance() { return spInstance; }
    static void Destroy();

    std::set<int> GetUsedVillageNameIds() const { return msUsedVillagesNamesIds; }
    void AddUsedVillageNameId(int id) { msUsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { msUsedVillagesNamesIds.clear(); }

    // Whether the profile holds its data.
    bool IsProfileLoaded() const { return mbLoaded; }
    // The fix-ups of older saves, after loading.
    void ApplyVersionFixes();
    void ReportDistanceToLeaderboards();
    void ReportExperienceToLeaderboards();

    // Saved as "UsedVillagesNamesIds".
    std::set<int> msUsedVillagesNamesIds;
    // Saved as "PlayerSex": 1 = male.
    int miPlayerSex = 1;

private:
    Profile() = default;

    bool mbLoaded = true;

    static Profile* spInstance;
};
