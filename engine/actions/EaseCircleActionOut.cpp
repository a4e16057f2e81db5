/*
 * Runs an inner action through easeCircOut: update bends the fraction and passes it on, while
 * clone and reverse wrap a new copy or reversal of that action.
 */
#include "actions/EaseCircleActionOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCircleActionOut* EaseCircleActionOut::create(ActionInterval* action)
{
    return finish(new EaseCircleActionOut(), action);
}

EaseCircleActionOut* EaseCircleActionOut::clone() const
{
    return create(_innerAction->clone());
}

EaseCircleActionOut* EaseCircleActionOut::reverse() const
{
    return EaseCircleActionOut::create(_innerAction->reverse());
}

void EaseCircleActionOut::update(float t)
{
    _innerAction->update(easeCircOut(t));
}

} // namespace engine
