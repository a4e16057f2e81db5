/*
 * Forwards daily reward calls to the profile's rewards manager; without one the calls do nothing
 * and the getters return 0 or -1.
 */
#include "Progress/DailyRewardsManager.h"
#include "Progress/Profile.h"

// The popup depends on AreDailyRewardsUnlocked; OpenDailyRewardWindowNow skips that check.
void Profile::TryShowDailyRewardPopup()
{
    if (AreDailyRewardsUnlocked() && mpDailyRewardsManager != nullptr)
        mpDailyRewardsManager->TryShowPopup();
}

int Profile::GetDailyRewardDay() const
{
    return mpDailyRewardsManager != nullptr ? mpDailyRewardsManager->GetNextDay() : 0;
}

int Profile::GetNextDailyAlternativeRewardDay() const
{
    return mpDailyRewardsManager != nullptr ? mpDailyRewardsManager->GetNextAlternativeRewardDay() : -1;
}

void Profile::OpenDailyRewardWindowNow()
{
    if (mpDailyRewardsManager != nullptr)
        mpDailyRewardsManager->OpenWindowNow();
}
