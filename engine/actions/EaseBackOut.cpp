#include "actions/EaseBackOut.h"

#include "actions/EaseBackIn.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action)
{
    return finish(new EaseBackOut(), action);
}

EaseBackOut* EaseBackOut::clone() const
{
    return create(_innerAction->clone());
}

ActionEase* EaseBackOut::reverse() const
{
    return EaseBackIn::create(_innerAction->reverse());
}

void EaseBackOut::update(float t)
{
    _innerAction->update(easeBackOut(t));
}

} // namespace engine
