#include "actions/EaseBounceInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action)
{
    return finish(new EaseBounceInOut(), action);
}

EaseBounceInOut* EaseBounceInOut::clone() const
{
    return create(_innerAction->clone());
}

EaseBounceInOut* EaseBounceInOut::reverse() const
{
    return EaseBounceInOut::create(_innerAction->reverse());
}

void EaseBounceInOut::update(float t)
{
    _innerAction->update(easeBounceInOut(t));
}

} // namespace engine
