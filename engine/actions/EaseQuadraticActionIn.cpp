/*
 * Bends the fraction with easeQuadIn before the inner action sees it, leaving the inner action
 * itself unaware of the easing.
 */
#include "actions/EaseQuadraticActionIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuadraticActionIn* EaseQuadraticActionIn::create(ActionInterval* action)
{
    return finish(new EaseQuadraticActionIn(), action);
}

EaseQuadraticActionIn* EaseQuadraticActionIn::clone() const
{
    return create(_innerAction->clone());
}

// The reversed inner action still runs under easeQuadIn, not an Out curve.
EaseQuadraticActionIn* EaseQuadraticActionIn::reverse() const
{
    return EaseQuadraticActionIn::create(_innerAction->reverse());
}

void EaseQuadraticActionIn::update(float t)
{
    _innerAction->update(easeQuadIn(t));
}

} // namespace engine
