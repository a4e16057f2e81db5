#include "Config/Config.h"

// Tables whose records are not read yet; each moves to its own file when it is.
void Config::LoadBoosters() {}
void Config::LoadKingdomLevels() {}
void Config::LoadLevels() {}
void Config::LoadChests() {}
void Config::LoadTreasures() {}
void Config::LoadCollections() {}
void Config::LoadInApps() {}
void Config::LoadPromos() {}
void Config::LoadAdRewards() {}
void Config::LoadUpdatePopups() {}
void Config::LoadTradeOffers() {}
void Config::LoadCredits() {}
void Config::LoadLights() {}
void Config::LoadDailyRewards() {}

void Config::LoadVillages() {}
void Config::LoadEndlessPresets() {}
void Config::LoadVillageEntityLimits() {}
void Config::LoadRoyalQuests() {}
void Config::LoadChallenges() {}
void Config::LoadAchievements() {}
void Config::LoadCaravans() {}
void Config::ResetVillageResources() {}
