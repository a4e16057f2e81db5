#pragma once

#include "Foundation/TimeManager.h"

#include <cstdint>

// Turns finished challenge timers (time-event kind 3, the challenge id in bits 32-47 of the tag)
// into kMRWEventChallengeTimerFinished with that id. Its coming and going is recorded in the
// lifecycle log. It listens to the time manager that exists when it is created.
class ChallengeTimerRelay
{
public:
    static constexpr std::uint32_t kChallengeTimerKind = 3;

    static void Create();
    static ChallengeTimerRelay* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    static std::uint64_t ChallengeTimerTag(int challengeId);
    // -1 for a tag of another kind.
    static int ChallengeIdOf(std::uint64_t tag);

private:
    ChallengeTimerRelay();
    ~ChallengeTimerRelay();
    ChallengeTimerRelay(const ChallengeTimerRelay&) = delete;
    ChallengeTimerRelay& operator=(const ChallengeTimerRelay&) = delete;

    // Never consumes: the challenge's owner may be listening to the time manager as well.
    bool OnTimeEvent(const TimeManager::TimeEvent& event);

    static ChallengeTimerRelay* spInstance;
};
