/*
 * Feeds the inner action a fraction shaped by easeCubicIn, so the timing changes while the inner
 * action still does the work.
 */
#include "actions/EaseCubicActionIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseCubicActionIn* EaseCubicActionIn::create(ActionInterval* action)
{
    return finish(new EaseCubicActionIn(), action);
}

EaseCubicActionIn* EaseCubicActionIn::clone() const
{
    return create(_innerAction->clone());
}

// Only the inner action is reversed; the curve stays easeCubicIn.
EaseCubicActionIn* EaseCubicActionIn::reverse() const
{
    return EaseCubicActionIn::create(_innerAction->reverse());
}

void EaseCubicActionIn::update(float t)
{
    _innerAction->update(easeCubicIn(t));
}

} // namespace engine
