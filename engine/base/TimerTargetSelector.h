#pragma once

#include "base/Timer.h"

namespace engine {

// A timer that calls a member function of its target.
class TimerTargetSelector : public Timer
{
public:
    TimerTargetSelector(Scheduler* scheduler, Ref* target, ScheduleSelector selector,
                        float interval, std::uint32_t repeat, float delay);

    void trigger() override;
    void cancel() override;

    Ref* getTarget() const { return _target; }
    ScheduleSelector getSelector() const { return _selector; }

private:
    Ref* _target; // not retained
    ScheduleSelector _selector;
};

} // namespace engine
