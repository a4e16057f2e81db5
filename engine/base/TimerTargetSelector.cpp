/*
 * Calls a member function on its target with the elapsed seconds and, on cancel, unschedules
 * itself by that selector and target.
 */
#include "base/TimerTargetSelector.h"

#include "base/Scheduler.h"

namespace engine {

TimerTargetSelector::TimerTargetSelector(Scheduler* scheduler, Ref* target,
                                         ScheduleSelector selector, float interval,
                                         std::uint32_t repeat, float delay)
    : Timer(scheduler, interval, repeat, delay), _target(target), _selector(selector)
{
}

void TimerTargetSelector::trigger()
{
    // Calling through a null object or a null member pointer is undefined, so either one skips the
    // firing.
    if (_target != nullptr && _selector != nullptr)
        (_target->*_selector)(_elapsed);
}

void TimerTargetSelector::cancel()
{
    _scheduler->unscheduleSelector(_selector, _target);
}

} // namespace engine
