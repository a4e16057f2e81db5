#pragma once

#include <array>
#include <cstdint>
#include <string>

// One achievement or badge and its progress.
struct AchievementDefinition
{
    std::int32_t miId = 0;
    bool mbBadge = false;
    bool mbRewardTaken = false;
    // Once set it stays.
    bool mbDone = false;
    // 1 to 6.
    std::int32_t miCategory = 0;

    // Friends' lists sort by trophy tier, then by this.
    std::int32_t miColumn9Value = -1;
    std::int32_t miTrophyTier = -1;
    std::int32_t miTargetValue = 0;
    std::int32_t miColumn6Value = 4;
    std::int32_t miValue = 0;
    std::int32_t miRunningTotal = 0;
    bool mbFlag = false;
    bool mbRuntimeFlag3 = false;
    std::string msNameKey;
    std::string msDescriptionKey;
    std::string msThirdText;
    std::int32_t miGroupId = -1;
    std::array<std::int32_t, 3> maiTriple{{5, 0, 0}};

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
