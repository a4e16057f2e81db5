#include "actions/EaseCircleActionIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCircleActionIn* EaseCircleActionIn::create(ActionInterval* action)
{
    return finish(new EaseCircleActionIn(), action);
}

EaseCircleActionIn* EaseCircleActionIn::clone() const
{
    return create(_innerAction->clone());
}

EaseCircleActionIn* EaseCircleActionIn::reverse() const
{
    return EaseCircleActionIn::create(_innerAction->reverse());
}

void EaseCircleActionIn::update(float t)
{
    _innerAction->update(easeCircIn(t));
}

} // namespace engine
