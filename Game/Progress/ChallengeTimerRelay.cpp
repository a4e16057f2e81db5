/*
 * Finished challenge timers reach the rest of the game as posted events: a time event is decoded
 * by its tag, and one of the challenge kind is posted with the challenge id as payload. Create
 * hooks the instance into the time manager through a callback keyed by `this`, and Destroy takes
 * it out again. The time manager has to exist before Create, since the constructor does not try
 * again later.
 */
#include "Progress/ChallengeTimerRelay.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "base/Log.h"
#include "base/Macros.h"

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

std::uint64_t ChallengeTimerRelay::ChallengeTimerTag(int challengeId)
{
    // Only the low 16 bits of the id are kept, so ids from 0 to 65535 come back unchanged from
    // ChallengeIdOf. Id 300 (0x12C) gives 0x12C00000003.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(challengeId) & 0xFFFFu) << 32) | kChallengeTimerKind;
}

int ChallengeTimerRelay::ChallengeIdOf(std::uint64_t tag)
{
    if ((tag & 0xFFFFFFFFu) != kChallengeTimerKind)
        return -1;
    return static_cast<int>((tag >> 32) & 0xFFFFu);
}

ChallengeTimerRelay::ChallengeTimerRelay()
{
    TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr)
    {
        engine::log("ChallengeTimerRelay: no time manager, challenge timers are not relayed");
        return;
    }
    // Timers that ended while the game was closed were finished before anyone listened: they
    // are relayed now rather than lost.
    time->addCallback(
        this, [this](const TimeManager::TimeEvent& event, bool) { return OnTimeEvent(event); }, true);
}

ChallengeTimerRelay::~ChallengeTimerRelay()
{
    // The clean-up may have destroyed the time manager first; its callbacks went with it.
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
}

bool ChallengeTimerRelay::OnTimeEvent(const TimeManager::TimeEvent& event)
{
    const int challengeId = ChallengeIdOf(event.tag);
    // Decoded ids are never negative, so this drops just the other timer kinds.
    if (challengeId < 0)
        return false;
    postEvent("MRWEventChallengeTimerFinished", kMRWEventChallengeTimerFinished, new MRWEventData<int>(challengeId));
    return false;
}
