#include "actions/EaseBounceOut.h"

#include "actions/EaseBounceIn.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    return finish(new EaseBounceOut(), action);
}

EaseBounceOut* EaseBounceOut::clone() const
{
    return create(_innerAction->clone());
}

ActionEase* EaseBounceOut::reverse() const
{
    return EaseBounceIn::create(_innerAction->reverse());
}

void EaseBounceOut::update(float t)
{
    _innerAction->update(easeBounceOut(t));
}

} // namespace engine
