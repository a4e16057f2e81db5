#pragma once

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

private:
    AchievementManager() = default;

    static AchievementManager* spInstance;
};
