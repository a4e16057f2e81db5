/*
 * Bends the fraction with easeQuadInOut before the inner action sees it; the wrapped action is the
 * only state to copy.
 */
#include "actions/EaseQuadraticActionInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuadraticActionInOut* EaseQuadraticActionInOut::create(ActionInterval* action)
{
    return finish(new EaseQuadraticActionInOut(), action);
}

EaseQuadraticActionInOut* EaseQuadraticActionInOut::clone() const
{
    return create(_innerAction->clone());
}

// Wraps the reversed inner action in a new ease with the same curve.
EaseQuadraticActionInOut* EaseQuadraticActionInOut::reverse() const
{
    return EaseQuadraticActionInOut::create(_innerAction->reverse());
}

void EaseQuadraticActionInOut::update(float t)
{
    _innerAction->update(easeQuadInOut(t));
}

} // namespace engine
