#include "Progress/DailyRewardsManager.h"

void DailyRewardsManager::InitFresh()
{
    mbInitialised = true;
    miWindowStartTime = 0;
    miWindowEndTime = 0;
    miCurrentDay = 0;
    mvTakenAlternativeRewards.clear();
    ++miInitFreshCount;
}

void DailyRewardsManager::InitFromProfile(std::int64_t windowStart, std::int64_t windowEnd, int currentDay,
                                          const std::vector<int>& takenAlternatives)
{
    if (mbInitialised)
        return;
    mbInitialised = true;
    miWindowStartTime = windowStart;
    miWindowEndTime = windowEnd;
    miCurrentDay = currentDay;
    mvTakenAlternativeRewards = takenAlternatives;
}

void DailyRewardsManager::MarkOwnedAlternativesTaken()
{
}
