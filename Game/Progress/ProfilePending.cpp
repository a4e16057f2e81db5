// Stands in until the profile's progress is built: influence is kept, the rest does nothing.
#include "Progress/Profile.h"

void Profile::Save() {}

void Profile::AddInfluence(std::int32_t amount, bool)
{
    const long long influence = static_cast<long long>(muInfluence) + amount;
    muInfluence = influence < 0 ? 0u : static_cast<std::uint32_t>(influence);
}

void Profile::AddRunes(std::int32_t) {}
void Profile::SpeedUpDailyReward() {}
void Profile::CollectRandomCollectionItem() {}
void Profile::SetResourceGatheringBoost(bool) {}
void Profile::UnlockAllCrests() {}
