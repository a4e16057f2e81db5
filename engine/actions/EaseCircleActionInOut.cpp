#include "actions/EaseCircleActionInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCircleActionInOut* EaseCircleActionInOut::create(ActionInterval* action)
{
    return finish(new EaseCircleActionInOut(), action);
}

EaseCircleActionInOut* EaseCircleActionInOut::clone() const
{
    return create(_innerAction->clone());
}

EaseCircleActionInOut* EaseCircleActionInOut::reverse() const
{
    return EaseCircleActionInOut::create(_innerAction->reverse());
}

void EaseCircleActionInOut::update(float t)
{
    _innerAction->update(easeCircInOut(t));
}

} // namespace engine
