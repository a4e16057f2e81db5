/*
 * Applies easeQuartIn to the incoming fraction and forwards it, so timing is decided here and the
 * effect by the inner action.
 */
#include "actions/EaseQuarticActionIn.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuarticActionIn* EaseQuarticActionIn::create(ActionInterval* action)
{
    return finish(new EaseQuarticActionIn(), action);
}

EaseQuarticActionIn* EaseQuarticActionIn::clone() const
{
    return create(_innerAction->clone());
}

// Keeps the curve and reverses only the inner action.
EaseQuarticActionIn* EaseQuarticActionIn::reverse() const
{
    return EaseQuarticActionIn::create(_innerAction->reverse());
}

void EaseQuarticActionIn::update(float t)
{
    _innerAction->update(easeQuartIn(t));
}

} // namespace engine
