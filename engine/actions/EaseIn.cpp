/*
 * Eases the inner action with easeRateIn and a stored rate.
 */
#include "actions/EaseIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    auto* ease = new EaseIn();
    ease->_rate = rate;
    return finish(ease, action);
}

EaseIn* EaseIn::clone() const
{
    return create(_innerAction->clone(), _rate);
}

// The rate is inverted, not the class: 2 becomes 0.5, and reversing again gives 2.
EaseIn* EaseIn::reverse() const
{
    return create(_innerAction->reverse(), 1.0f / _rate);
}

void EaseIn::update(float t)
{
    _innerAction->update(easeRateIn(t, _rate));
}

} // namespace engine
