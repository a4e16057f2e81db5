// The developer menu's actions on the profile.
#include "Progress/Profile.h"

// The reward waits no longer, and that is kept.
void Profile::SpeedUpDailyReward()
{
    OpenDailyRewardWindowNow();
    Save();
}

void Profile::CollectRandomCollectionItem() { FindRandomCollectionItem(); }
void Profile::SetResourceMultiplierEnabled(bool on) { miResourceMultiplier = on ? 10 : 1; }
