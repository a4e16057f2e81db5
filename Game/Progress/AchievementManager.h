#pragma once

#include "Progress/AchievementDefinition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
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

    // Takes the definition over; a second one of an id is not registered (and deleted).
    // Answers whether it was registered.
    bool AddAchievement(AchievementDefinition* definition);
    // After the last achievement: the groups by group id and the categories by trophy tier.
    void BuildGroups();
    // Null for an id not held.
    AchievementDefinition* GetAchievement(std::int32_t id) const;
    // In table order; empty for a group not held.
    std::vector<AchievementDefinition*> GetGroup(std::int32_t groupId) const;
    std::vector<AchievementDefinition*> GetCategory(std::int32_t trophyTier) const;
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

    std::unordered_map<std::int32_t, std::unique_ptr<AchievementDefinition>> mmAchievements;
    std::vector<AchievementDefinition*> mvInOrder;
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmGroups;
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmCategories;
};
