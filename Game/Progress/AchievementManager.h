#pragma once

#include "Config/AchievementDefinition.h"
#include "Config/AchievementType.h"
#include "Foundation/ISerializable.h"
#include "Foundation/MRWEventListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// What the achievements ask of the platform's game service. Unset: no service is available and
// nothing is reported.
struct AchievementServices
{
    std::function<bool()> isSocialServiceAvailable;
    std::function<void(const std::string& serviceId, float ratio)> reportProgress;
};

// The player's achievements and badges: the definitions read from the table, the counters that
// the game's events feed, completion, game-service reports and the save entry.
class AchievementManager : public MRWEventListener
{
public:
    using Achievements = std::map<std::int32_t, std::unique_ptr<AchievementDefinition>>;

    static constexpr const char* kEntryName = "achievements.mrw";
    // As an update's sub-type: every definition of the key matches.
    static constexpr int kAnySubType = -2147483647 - 1;

    static void Create();
    static AchievementManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();
    static void SetServices(AchievementServices services);
    static const AchievementServices& GetServices();

    ~AchievementManager() override;

    // Start-up: a missing entry is written fresh; a broken one is reported.
    void LoadAchievements();
    SaveLoadOperationStatus Load();
    void Save();

    // Reports the progress of every achievement (not badges) again.
    void ReportAllProgress();
    void AchievementProgressChanged(const AchievementDefinition* definition);

    // Takes the definition over; a second one of an id is not registered (and deleted).
    // Answers whether it was registered.
    bool AddAchievement(AchievementDefinition* definition);
    // After the last definition: definitions by key, achievements by category, each list by its
    // place within the category, and badges by group, each list by tier. Ties keep id order.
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
    bool HasUncollectedAchievementReward() const;
    bool HasUncollectedBadgeReward() const;
    // Finished achievements whose done banner has not been shown; never emptied here.
    const std::set<std::int32_t>& GetPendingDoneNotices() const { return msPendingDoneNotices; }
    bool IsFirstAchievementCompleted() const { return mbFirstAchievementCompleted; }
    bool IsFirstBadgeCompleted() const { return mbFirstBadgeCompleted; }

    void NormalProgressAchievement(AchievementType key, int subType, int amount);
    void SetAchievementsToGivenScore(AchievementType key, long long value, int subType);
    // Open definitions of the key and sub-type start counting again from 0.
    void ResetCounters(AchievementType key, int subType, bool alsoBest);
    // Completes what the pushed totals reached and carries each badge tier into the next.
    void RecheckAll();

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

private:
    AchievementManager();

    void Update(AchievementType key, int subType, bool add, std::int32_t value);
    void Complete(AchievementDefinition* definition);
    void CompleteAchievement(AchievementDefinition* definition);
    void CompleteBadge(AchievementDefinition* definition);
    void HandleCollected(const MRWEvent& event);
    void ClearAlmanacMark(int tab, bool saveProfile);

    static AchievementManager* spInstance;

    Achievements mmAchievements;
    // Borrowed from mmAchievements.
    std::map<AchievementType, std::vector<AchievementDefinition*>> mmByKey;
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmCategories;
    std::map<std::int32_t, std::vector<AchievementDefinition*>> mmBadgeGroups;
    std::set<std::int32_t> msPendingDoneNotices;
    bool mbFirstBadgeCompleted = false;
    bool mbFirstAchievementCompleted = false;
};
