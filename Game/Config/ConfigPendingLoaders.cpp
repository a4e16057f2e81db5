#include "Config/Config.h"

// Tables whose records are not read yet; each moves to its own file when it is.

void Config::LoadRoyalQuests() {}
void Config::LoadChallenges() {}
void Config::LoadAchievements() {}
void Config::LoadCaravans() {}
