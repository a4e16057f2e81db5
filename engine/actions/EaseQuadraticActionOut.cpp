/*
 * Bends the fraction with easeQuadOut before the inner action sees it, leaving the inner action
 * itself unaware of the easing.
 */
#include "actions/EaseQuadraticActionOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuadraticActionOut* EaseQuadraticActionOut::create(ActionInterval* action)
{
    return finish(new EaseQuadraticActionOut(), action);
}

EaseQuadraticActionOut* EaseQuadraticActionOut::clone() const
{
    return create(_innerAction->clone());
}

// The reversed inner action still runs under easeQuadOut, not an In curve.
EaseQuadraticActionOut* EaseQuadraticActionOut::reverse() const
{
    return EaseQuadraticActionOut::create(_innerAction->reverse());
}

void EaseQuadraticActionOut::update(float t)
{
    _innerAction->update(easeQuadOut(t));
}

} // namespace engine
