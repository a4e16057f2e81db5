/*
 * Drives the inner action with easeElasticInOut, using the period that create stores before finish
 * attaches the action.
 */
#include "actions/EaseElasticInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticInOut();
    ease->_period = period;
    return finish(ease, action);
}

EaseElasticInOut* EaseElasticInOut::clone() const
{
    return create(_innerAction->clone(), _period);
}

// Stays in this class, unlike the In and Out eases, which turn into each other when reversed.
EaseElasticInOut* EaseElasticInOut::reverse() const
{
    return EaseElasticInOut::create(_innerAction->reverse(), _period);
}

void EaseElasticInOut::update(float t)
{
    _innerAction->update(easeElasticInOut(t, _period));
}

} // namespace engine
