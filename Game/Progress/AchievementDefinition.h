#pragma once

#include <cstdint>

// One achievement or badge. Only what its listeners read is declared so far; the achievement
// manager fills in the rest.
struct AchievementDefinition
{
    std::int32_t miId = 0;
    bool mbBadge = false;
    bool mbRewardTaken = false;
    bool mbDone = false;
    // 1 to 6.
    std::int32_t miCategory = 0;

    bool IsBadge() const { return mbBadge; }
    bool IsDone() const { return mbDone; }
    bool IsRewardTaken() const { return mbRewardTaken; }
};
