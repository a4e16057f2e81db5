/*
 * Applies easeQuintOut to each fraction for the inner action; clone and reverse go through create,
 * which sets up the new wrapper.
 */
#include "actions/EaseQuinticActionOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuinticActionOut* EaseQuinticActionOut::create(ActionInterval* action)
{
    return finish(new EaseQuinticActionOut(), action);
}

EaseQuinticActionOut* EaseQuinticActionOut::clone() const
{
    return create(_innerAction->clone());
}

// The curve does not change, only the inner action's direction.
EaseQuinticActionOut* EaseQuinticActionOut::reverse() const
{
    return EaseQuinticActionOut::create(_innerAction->reverse());
}

void EaseQuinticActionOut::update(float t)
{
    _innerAction->update(easeQuintOut(t));
}

} // namespace engine
