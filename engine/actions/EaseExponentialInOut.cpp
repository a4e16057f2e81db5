/*
 * Maps each fraction through easeExpoInOut and hands the result to the inner action; copies are
 * built through create.
 */
#include "actions/EaseExponentialInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action)
{
    return finish(new EaseExponentialInOut(), action);
}

EaseExponentialInOut* EaseExponentialInOut::clone() const
{
    return create(_innerAction->clone());
}

// This class serves as its own counterpart, so only the inner action is reversed.
EaseExponentialInOut* EaseExponentialInOut::reverse() const
{
    return EaseExponentialInOut::create(_innerAction->reverse());
}

void EaseExponentialInOut::update(float t)
{
    _innerAction->update(easeExpoInOut(t));
}

} // namespace engine
