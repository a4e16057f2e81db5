#pragma once

// Turns finished challenge timers into bus events. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class ChallengeTimerRelay
{
public:
    static void Create();
    static ChallengeTimerRelay* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    ChallengeTimerRelay() = default;

    static ChallengeTimerRelay* spInstance;
};
