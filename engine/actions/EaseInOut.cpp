/*
 * Eases the inner action with easeRateInOut and a stored rate.
 */
#include "actions/EaseInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    auto* ease = new EaseInOut();
    ease->_rate = rate;
    return finish(ease, action);
}

EaseInOut* EaseInOut::clone() const
{
    return create(_innerAction->clone(), _rate);
}

// The rate is kept as it is here, whereas EaseIn and EaseOut invert theirs.
EaseInOut* EaseInOut::reverse() const
{
    return create(_innerAction->reverse(), _rate);
}

void EaseInOut::update(float t)
{
    _innerAction->update(easeRateInOut(t, _rate));
}

} // namespace engine
