/*
 * Passes each fraction through easeCubicOut before the inner action sees it; clone and reverse
 * build a new wrapper through create.
 */
#include "actions/EaseCubicActionOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCubicActionOut* EaseCubicActionOut::create(ActionInterval* action)
{
    return finish(new EaseCubicActionOut(), action);
}

EaseCubicActionOut* EaseCubicActionOut::clone() const
{
    return create(_innerAction->clone());
}

// The new wrapper keeps easeCubicOut; only the inner action is reversed.
EaseCubicActionOut* EaseCubicActionOut::reverse() const
{
    return EaseCubicActionOut::create(_innerAction->reverse());
}

void EaseCubicActionOut::update(float t)
{
    _innerAction->update(easeCubicOut(t));
}

} // namespace engine
