#include "Progress/ChallengeTimerRelay.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

ChallengeTimerRelay* ChallengeTimerRelay::spInstance = nullptr;

void ChallengeTimerRelay::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new ChallengeTimerRelay();
    LifecycleLog::Record("ChallengeTimerRelay::Create");
}

void ChallengeTimerRelay::Destroy()
{
    LifecycleLog::Record("ChallengeTimerRelay::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
