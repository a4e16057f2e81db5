#pragma once

#include "base/Timer.h"

#include <string>

namespace engine {

// A timer that calls a function object, named by a key unique per target.
class TimerTargetCallback : public Timer
{
public:
    TimerTargetCallback(Scheduler* scheduler, void* target, ScheduleCallback callback,
                        const std::string& key, float interval, std::uint32_t repeat,
                        float delay);

    void trigger() override;
    void cancel() override;

    void* getTarget() const { return _target; }
    const std::string& getKey() const { return _key; }

private:
    void* _target; // not retained
    ScheduleCallback _callback;
    std::string _key;
};

} // namespace engine
