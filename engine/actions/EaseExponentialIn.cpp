/*
 * Maps each fraction through easeExpoIn and hands the result to the inner action, which does the
 * visible work.
 */
#include "actions/EaseExponentialIn.h"

#include "actions/EaseExponentialOut.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action)
{
    return finish(new EaseExponentialIn(), action);
}

EaseExponentialIn* EaseExponentialIn::clone() const
{
    return create(_innerAction->clone());
}

// The Out ease takes over here, so the curve is swapped along with the inner action.
ActionEase* EaseExponentialIn::reverse() const
{
    return EaseExponentialOut::create(_innerAction->reverse());
}

void EaseExponentialIn::update(float t)
{
    _innerAction->update(easeExpoIn(t));
}

} // namespace engine
