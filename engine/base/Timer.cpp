#include "base/Timer.h"

namespace engine {

Timer::Timer(Scheduler* scheduler, float interval, std::uint32_t repeat, float delay)
    : _scheduler(scheduler), _forever(repeat == kRepeatForever), _delayPending(delay > 0.0f),
      _repeat(repeat), _delay(delay), _interval(interval)
{
}

void Timer::update(float dt)
{
    // The first frame's time is dropped: a timer fires at the earliest in its second update.
    if (_elapsed == -1.0f)
    {
        _elapsed = 0.0f;
        _firings = 0;
        return;
    }

    _elapsed += dt;

    if (_forever && !_delayPending)
    {
        if (_elapsed >= _interval)
        {
            trigger();
            _elapsed = 0.0f;
        }
        return;
    }

    if (_delayPending)
    {
        if (_elapsed >= _delay)
        {
            trigger();
            // The delay's overshoot carries over; an interval's overshoot is dropped.
            _elapsed -= _delay;
            ++_firings;
            _delayPending = false;
        }
    }
    else if (_elapsed >= _interval)
    {
        trigger();
        _elapsed = 0.0f;
        ++_firings;
    }

    if (!_forever && _firings > _repeat)
        cancel();
}

} // namespace engine
