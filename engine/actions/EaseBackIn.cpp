#include "actions/EaseBackIn.h"

#include "actions/EaseBackOut.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action)
{
    return finish(new EaseBackIn(), action);
}

EaseBackIn* EaseBackIn::clone() const
{
    return create(_innerAction->clone());
}

ActionEase* EaseBackIn::reverse() const
{
    return EaseBackOut::create(_innerAction->reverse());
}

void EaseBackIn::update(float t)
{
    _innerAction->update(easeBackIn(t));
}

} // namespace engine
