/*
 * Maps each fraction through easeExpoOut and hands the result to the inner action, which does the
 * visible work.
 */
#include "actions/EaseExponentialOut.h"

#include "actions/EaseExponentialIn.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action)
{
    return finish(new EaseExponentialOut(), action);
}

EaseExponentialOut* EaseExponentialOut::clone() const
{
    return create(_innerAction->clone());
}

// The In ease takes over here, which is why the return type is the shared base class.
ActionEase* EaseExponentialOut::reverse() const
{
    return EaseExponentialIn::create(_innerAction->reverse());
}

void EaseExponentialOut::update(float t)
{
    _innerAction->update(easeExpoOut(t));
}

} // namespace engine
