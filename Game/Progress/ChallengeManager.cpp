#include "Progress/ChallengeManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

ChallengeManager* ChallengeManager::spInstance = nullptr;

void ChallengeManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new ChallengeManager();
    LifecycleLog::Record("ChallengeManager::Create");
}

void ChallengeManager::Destroy()
{
    LifecycleLog::Record("ChallengeManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void ChallengeManager::LoadEndlessChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadEndlessChallenges");
}

void ChallengeManager::LoadCaravanChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadCaravanChallenges");
}

void ChallengeManager::LoadRoyalQuests()
{
    LifecycleLog::Record("ChallengeManager::LoadRoyalQuests");
}

void ChallengeManager::SkipChallengesOfUnlockedPuzzles()
{
    ++miSkipUnlockedPuzzlesCount;
}
