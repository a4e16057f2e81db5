#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>

namespace engine {

class Scheduler;

// The repeat count that never ends a timer (the largest unsigned 32-bit value minus one).
constexpr std::uint32_t kRepeatForever = 4294967294u;

using ScheduleCallback = std::function<void(float)>;
using ScheduleSelector = void (Ref::*)(float);

// One timer of a target, held by its scheduler's per-target array. It fires `repeat` + 1 times
// (or forever), `delay` seconds after its first update and then every `interval` seconds.
class Timer : public Ref
{
public:
    // Called only by the scheduler's update; `dt` is already scaled.
    void update(float dt);

    // Calls the timer's function with the elapsed seconds, overshoot included.
    virtual void trigger() = 0;
    // Unschedules this timer from its scheduler.
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float seconds) { _interval = seconds; }
    float getElapsed() const { return _elapsed; }
    std::uint32_t getRepeat() const { return _repeat; }
    float getDelay() const { return _delay; }
    bool isForever() const { return _forever; }

protected:
    Timer(Scheduler* scheduler, float interval, std::uint32_t repeat, float delay);

    Scheduler* _scheduler; // the owner; not retained
    float _elapsed = -1.0f; // -1: not updated yet
    bool _forever;
    bool _delayPending;
    std::uint32_t _firings = 0;
    std::uint32_t _repeat;
    float _delay;
    float _interval;
};

} // namespace engine
