#pragma once

#include "Config/AchievementType.h"

#include <array>
#include <cstdint>
#include <string>

// One achievement or badge and its progress; owned by the achievement manager once handed over.
struct AchievementDefinition
{
    std::int32_t miId = -1;
    std::string msNameKey;
    std::string msDescriptionKey;
    // 1 to 6: an achievement's category, a badge's tier within its group.
    std::int32_t miTrophyTier = -1;
    // The counter whose updates the definition takes; the table's group column.
    AchievementType miCounterKey = -1;
    std::int32_t miTargetValue = 0;
    // Updates of another sub-type pass it by.
    std::int32_t miSubType = 4;
    std::array<std::int32_t, 3> maiTriple{{5, 0, 0}};
    // The platform game service's id; empty when the table has none.
    std::string msServiceId;
    // A badge's group; an achievement's place within its category, which friends' lists sort by
    // after the tier.
    std::int32_t miGroup = -1;
    bool mbBadge = false;

    // Best value reached; completion is judged on it.
    std::int32_t miValue = 0;
    // The counter that updates change; may fall below the value.
    std::int32_t miRunningTotal = 0;
    bool mbRewardTaken = false;
    bool mbPopupShown = false;
    // Once set it stays.
    bool mbDone = false;
    // The highest badge of a group goes on counting after it is finished.
    bool mbIncreaseProgressAfterFinished = false;

    bool IsBadge() const { return mbBadge; }
    bool IsDone() const { return mbDone; }
    bool IsRewardTaken() const { return mbRewardTaken; }

    // Each returns the completed flag; growth of the value is announced on the event bus.
    bool AddValue(std::int32_t delta);
    bool SetValueAtLeast(std::int32_t value);
    void UpdateCompleted();
    // At most 1; with target 0 it is 1 once completed, else 0.
    float GetProgressRatio() const;
    // The trophy image of tiers 1 to 6.
    std::string GetFilename() const;
};
