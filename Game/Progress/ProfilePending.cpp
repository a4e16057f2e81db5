// The developer menu's actions on the profile. The daily-reward speed-up stands in until the
// daily rewards are built: nothing is done.
#include "Progress/Profile.h"

void Profile::SpeedUpDailyReward() {}
void Profile::CollectRandomCollectionItem() { FindRandomCollectionItem(); }
void Profile::SetResourceMultiplierEnabled(bool on) { miResourceMultiplier = on ? 10 : 1; }
