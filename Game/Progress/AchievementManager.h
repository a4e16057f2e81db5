#pragma once

#include "Progress/AchievementDefinition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// The player's achievements and badges: the definitions read from the table, their indexes,
// and the start-up and foreground steps. Its coming and going is recorded in the lifecycle log.
class AchievementManager
{
public:
    using Achievements = std::map<std::int32_t, std::unique_ptr<AchievementDefinition>>;

    static void Create();
    static AchievementManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // Loads the achievements from the save.
    void LoadAchievements();

    // Reports the progress of every unfinished achievement again.
    void ReportAllProgress();

    // Takes the definition over; a second one of an id is not registered (and deleted).
    // Answers whether it was registered.
    bool AddAchievement(AchievementDefinition* definition);
    // After the last definition: achievements by category, each list by its place within the
    // category, and badges by group, each list by tier. Ties keep id order.
    void BuildIndexes();

    // Every definition, achievements and badges, in id order.
    const Achievements& GetAchievements() const { return mmAchievements; }
    // Null for an id not held.
    AchievementDefinition* FindAchievement(std::int32_t id) const;
    // Null for a category without achievements.
    const std::vector<AchievementDefinition*>* GetAchievementsOfCategory(std::int32_t category) const;
    // A copy; empty for a group without badges.
    std::vector<AchievementDefinition*> GetAchievementsOfGroup(std::int32_t group) const;
    int GetBadgeCountOfGroup(std::int32_t group) const;
    // Every badge, groups in ascending id, tiers in order.
    std::vector<AchievementDefinition*> GetAllAchievements() const;

    // Counter updates are recorded in order until the achievements act on them.
    void SetAchievementsToGivenScore(int key, long long value, int subType);
    void RecheckAll();
    void Save();

    // Recorded until the counters exist: key, sub-type, also-best flag.
    void ResetCounters(int key, int subType, bool alsoBest) { mvCounterResets.emplace_back(key, subType, alsoBest); }
    std::vector<std::tuple<int, int, bool>> mvCounterResets;

    std::vector<std::tuple<int, long long, int>> mvScoreUpdates; // key, value, sub-type
    int miRecheckCount = 0;
    int miSaveCount = 0;

private:
    AchievementManager() = default;

    static AchievementManager* spInstance;

    Achievements mmAchievements;
    // Borrowed from mmAchievements.
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmCategories;
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmBadgeGroups;
};
