/*
 * Applies easeQuintInOut to each fraction for the inner action; clone and reverse go through
 * create, which sets up the new wrapper.
 */
#include "actions/EaseQuinticActionInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuinticActionInOut* EaseQuinticActionInOut::create(ActionInterval* action)
{
    return finish(new EaseQuinticActionInOut(), action);
}

EaseQuinticActionInOut* EaseQuinticActionInOut::clone() const
{
    return create(_innerAction->clone());
}

// The curve does not change, only the inner action's direction.
EaseQuinticActionInOut* EaseQuinticActionInOut::reverse() const
{
    return EaseQuinticActionInOut::create(_innerAction->reverse());
}

void EaseQuinticActionInOut::update(float t)
{
    _innerAction->update(easeQuintInOut(t));
}

} // namespace engine
