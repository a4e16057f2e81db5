/*
 * Applies easeQuintIn to each fraction for the inner action; clone and reverse go through create,
 * which sets up the new wrapper.
 */
#include "actions/EaseQuinticActionIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuinticActionIn* EaseQuinticActionIn::create(ActionInterval* action)
{
    return finish(new EaseQuinticActionIn(), action);
}

EaseQuinticActionIn* EaseQuinticActionIn::clone() const
{
    return create(_innerAction->clone());
}

// The curve does not change, only the inner action's direction.
EaseQuinticActionIn* EaseQuinticActionIn::reverse() const
{
    return EaseQuinticActionIn::create(_innerAction->reverse());
}

void EaseQuinticActionIn::update(float t)
{
    _innerAction->update(easeQuintIn(t));
}

} // namespace engine
