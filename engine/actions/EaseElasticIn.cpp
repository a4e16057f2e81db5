/*
 * Drives the inner action with easeElasticIn, shaped by the stored period, which clone and reverse
 * both hand on.
 */
#include "actions/EaseElasticIn.h"

#include "actions/EaseElasticOut.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticIn();
    ease->_period = period;
    return finish(ease, action);
}

EaseElasticIn* EaseElasticIn::clone() const
{
    return create(_innerAction->clone(), _period);
}

// The reverse swaps the curve for its Out counterpart as well as reversing the inner action.
ActionEase* EaseElasticIn::reverse() const
{
    return EaseElasticOut::create(_innerAction->reverse(), _period);
}

void EaseElasticIn::update(float t)
{
    _innerAction->update(easeElasticIn(t, _period));
}

} // namespace engine
