#include "actions/EaseBounceIn.h"

#include "actions/EaseBounceOut.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseBounceIn* EaseBounceIn::create(ActionInterval* action)
{
    return finish(new EaseBounceIn(), action);
}

EaseBounceIn* EaseBounceIn::clone() const
{
    return create(_innerAction->clone());
}

ActionEase* EaseBounceIn::reverse() const
{
    return EaseBounceOut::create(_innerAction->reverse());
}

void EaseBounceIn::update(float t)
{
    _innerAction->update(easeBounceIn(t));
}

} // namespace engine
