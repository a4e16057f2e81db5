/*
 * Drives the inner action with easeElasticOut, shaped by the stored period, which clone and
 * reverse both hand on.
 */
#include "actions/EaseElasticOut.h"

#include "actions/EaseElasticIn.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticOut();
    ease->_period = period;
    return finish(ease, action);
}

EaseElasticOut* EaseElasticOut::clone() const
{
    return create(_innerAction->clone(), _period);
}

// Reversing yields the In ease around the reversed inner action, so reversing twice returns to
// this type.
ActionEase* EaseElasticOut::reverse() const
{
    return EaseElasticIn::create(_innerAction->reverse(), _period);
}

void EaseElasticOut::update(float t)
{
    _innerAction->update(easeElasticOut(t, _period));
}

} // namespace engine
