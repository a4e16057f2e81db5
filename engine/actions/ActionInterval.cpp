/*
 * Turns frame times into a fraction from 0 to 1 for update(); starting again resets the clock.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace engine {

bool ActionInterval::initWithDuration(float d)
{
    _duration = d == 0.0f ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    if (_firstTick)
    {
        // The first frame's delta belongs to the frame before the start.
        _firstTick = false;
        _elapsed = 0.0f;
    }
    else
    {
        // With a duration of 0.5 and steps of 0.1, update() gets 0, then 0.2, then 0.4.
        _elapsed += dt;
    }

    // A negative duration is stored unchanged, so the maximum keeps the divisor above zero.
    float fraction = _elapsed / std::max(_duration, FLT_EPSILON);
    if (!(fraction < 1.0f)) // also catches NaN
        fraction = 1.0f;
    else if (fraction <= 0.0f)
        fraction = 0.0f;
    update(fraction);
}

} // namespace engine
