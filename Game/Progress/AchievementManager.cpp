#include "Progress/AchievementManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

#include <algorithm>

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
    return mmAchievements.emplace(definition->miId, std::move(owned)).second;
}

void AchievementManager::BuildIndexes()
{
    mmCategories.clear();
    mmBadgeGroups.clear();
    for (const auto& entry : mmAchievements)
    {
        AchievementDefinition* definition = entry.second.get();
        if (definition->IsBadge())
            mmBadgeGroups[definition->miGroup].push_back(definition);
        else
            mmCategories[definition->miTrophyTier].push_back(definition);
    }
    const auto byPlace = [](const AchievementDefinition* a, const AchievementDefinition* b) { return a->miGroup < b->miGroup; };
    const auto byTier = [](const AchievementDefinition* a, const AchievementDefinition* b) {
        return a->miTrophyTier < b->miTrophyTier;
    };
    for (auto& category : mmCategories)
        std::stable_sort(category.second.begin(), category.second.end(), byPlace);
    for (auto& group : mmBadgeGroups)
        std::stable_sort(group.second.begin(), group.second.end(), byTier);
}

AchievementDefinition* AchievementManager::FindAchievement(std::int32_t id) const
{
    const auto found = mmAchievements.find(id);
    return found == mmAchievements.end() ? nullptr : found->second.get();
}

const std::vector<AchievementDefinition*>* AchievementManager::GetAchievementsOfCategory(std::int32_t category) const
{
    const auto found = mmCategories.find(category);
    return found == mmCategories.end() ? nullptr : &found->second;
}

std::vector<AchievementDefinition*> AchievementManager::GetAchievementsOfGroup(std::int32_t group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? std::vector<AchievementDefinition*>{} : found->second;
}

int AchievementManager::GetBadgeCountOfGroup(std::int32_t group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<AchievementDefinition*> AchievementManager::GetAllAchievements() const
{
    std::vector<AchievementDefinition*> badges;
    for (const auto& group : mmBadgeGroups)
        badges.insert(badges.end(), group.second.begin(), group.second.end());
    return badges;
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
