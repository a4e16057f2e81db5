#pragma once

#include <set>

// The player's profile. Only what the foundation reads is here so far: the placeholder
// village names already handed out and the player's sex.
class Profile
{
public:
    static void Create();
    static Profile* GetInstance() { return spInstance; }
    static void Destroy();

    std::set<int> GetUsedVillageNameIds() const { return msUsedVillagesNamesIds; }
    void AddUsedVillageNameId(int id) { msUsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { msUsedVillagesNamesIds.clear(); }

    // Saved as "UsedVillagesNamesIds".
    std::set<int> msUsedVillagesNamesIds;
    // Saved as "PlayerSex": 1 = male.
    int miPlayerSex = 1;

private:
    Profile() = default;

    static Profile* spInstance;
};
