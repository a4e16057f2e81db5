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
