/*
 * Calls a stored function object with the elapsed seconds and, on cancel, unschedules itself by
 * its key and target.
 */
#include "base/TimerTargetCallback.h"

#include "base/Scheduler.h"

#include <utility>

namespace engine {

TimerTargetCallback::TimerTargetCallback(Scheduler* scheduler, void* target,
                                         ScheduleCallback callback, const std::string& key,
                                         float interval, std::uint32_t repeat, float delay)
    : Timer(scheduler, interval, repeat, delay), _target(target), _callback(std::move(callback)),
      _key(key)
{
}

void TimerTargetCallback::trigger()
{
    // An empty std::function throws when called, so a timer without a callback fires silently
    // instead.
    if (_callback)
        _callback(_elapsed);
}

void TimerTargetCallback::cancel()
{
    _scheduler->unscheduleKey(_key, _target);
}

} // namespace engine
