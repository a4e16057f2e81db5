/*
 * Feeds the inner action a fraction shaped by easeCubicInOut, holding no state of its own beyond
 * the wrapped action.
 */
#include "actions/EaseCubicActionInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCubicActionInOut* EaseCubicActionInOut::create(ActionInterval* action)
{
    return finish(new EaseCubicActionInOut(), action);
}

EaseCubicActionInOut* EaseCubicActionInOut::clone() const
{
    return create(_innerAction->clone());
}

// Reverses the inner action and wraps the result in the same curve.
EaseCubicActionInOut* EaseCubicActionInOut::reverse() const
{
    return EaseCubicActionInOut::create(_innerAction->reverse());
}

void EaseCubicActionInOut::update(float t)
{
    _innerAction->update(easeCubicInOut(t));
}

} // namespace engine
