// Stands in until the profile's progress is built: nothing is done.
#include "Progress/Profile.h"

void Profile::SpeedUpDailyReward() {}
void Profile::CollectRandomCollectionItem() { FindRandomCollectionItem(); }
void Profile::SetResourceGatheringBoost(bool) {}
