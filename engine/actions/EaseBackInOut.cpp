#include "actions/EaseBackInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    return finish(new EaseBackInOut(), action);
}

EaseBackInOut* EaseBackInOut::clone() const
{
    return create(_innerAction->clone());
}

EaseBackInOut* EaseBackInOut::reverse() const
{
    return EaseBackInOut::create(_innerAction->reverse());
}

void EaseBackInOut::update(float t)
{
    _innerAction->update(easeBackInOut(t));
}

} // namespace engine
