#pragma once

#include "Progress/AchievementDefinition.h"

#include <tuple>
#include <vector>

// The player's achievements. Stands in with its start-up and foreground steps only.
// Its coming and going is recorded in the lifecycle log.
class AchievementManager
{
public:
    static void Create();
    static AchievementManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // Loads the achievements from the save.
    void LoadAchievements();

    // Reports the progress of every unfinished achievement again.
    void ReportAllProgress();

    // Counter updates are recorded in order until the achievements themselves exist.
    void SetAchievementsToGivenScore(int key, long long value, int subType);
    void RecheckAll();
    void Save();
    const std::vector<AchievementDefinition>& GetDefinitions() const { return mvDefinitions; }

    std::vector<AchievementDefinition> mvDefinitions;
    std::vector<std::tuple<int, long long, int>> mvScoreUpdates; // key, value, sub-type
    int miRecheckCount = 0;
    int miSaveCount = 0;

private:
    AchievementManager() = default;

    static AchievementManager* spInstance;
};
