#include "Progress/AchievementManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

AchievementManager* AchievementManager::spInstance = nullptr;

void AchievementManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new AchievementManager();
    LifecycleLog::Record("AchievementManager::Create");
}

void AchievementManager::Destroy()
{
    LifecycleLog::Record("AchievementManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void AchievementManager::LoadAchievements()
{
    LifecycleLog::Record("AchievementManager::LoadAchievements");
}

void AchievementManager::ReportAllProgress()
{
    LifecycleLog::Record("AchievementManager::ReportAllProgress");
}

bool AchievementManager::AddAchievement(AchievementDefinition* definition)
{
    if (definition == nullptr)
        return false;
    std::unique_ptr<AchievementDefinition> owned(definition);
    if (mmAchievements.count(definition->miId) != 0)
        return false;
    mvInOrder.push_back(definition);
    mmAchievements.emplace(definition->miId, std::move(owned));
    return true;
}

void AchievementManager::BuildGroups()
{
    mmGroups.clear();
    mmCategories.clear();
    for (AchievementDefinition* achievement : mvInOrder)
    {
        mmGroups[achievement->miGroupId].push_back(achievement);
        mmCategories[achievement->miTrophyTier].push_back(achievement);
    }
}

AchievementDefinition* AchievementManager::GetAchievement(std::int32_t id) const
{
    const auto found = mmAchievements.find(id);
    return found == mmAchievements.end() ? nullptr : found->second.get();
}

std::vector<AchievementDefinition*> AchievementManager::GetGroup(std::int32_t groupId) const
{
    const auto found = mmGroups.find(groupId);
    return found == mmGroups.end() ? std::vector<AchievementDefinition*>{} : found->second;
}

std::vector<AchievementDefinition*> AchievementManager::GetCategory(std::int32_t trophyTier) const
{
    const auto found = mmCategories.find(trophyTier);
    return found == mmCategories.end() ? std::vector<AchievementDefinition*>{} : found->second;
}

void AchievementManager::SetAchievementsToGivenScore(int key, long long value, int subType)
{
    mvScoreUpdates.emplace_back(key, value, subType);
}

void AchievementManager::RecheckAll()
{
    ++miRecheckCount;
}

void AchievementManager::Save()
{
    ++miSaveCount;
}
