/*
 * Eases the inner action with easeRateOut and a stored rate.
 */
#include "actions/EaseOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    auto* ease = new EaseOut();
    ease->_rate = rate;
    return finish(ease, action);
}

EaseOut* EaseOut::clone() const
{
    return create(_innerAction->clone(), _rate);
}

// Stays an EaseOut but inverts the rate: 4 becomes 0.25, and a second reverse restores 4.
EaseOut* EaseOut::reverse() const
{
    return create(_innerAction->reverse(), 1.0f / _rate);
}

void EaseOut::update(float t)
{
    _innerAction->update(easeRateOut(t, _rate));
}

} // namespace engine
