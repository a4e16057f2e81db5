/*
 * Applies easeQuartInOut to the incoming fraction and forwards it, so timing is decided here and
 * the effect by the inner action.
 */
#include "actions/EaseQuarticActionInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseQuarticActionInOut* EaseQuarticActionInOut::create(ActionInterval* action)
{
    return finish(new EaseQuarticActionInOut(), action);
}

EaseQuarticActionInOut* EaseQuarticActionInOut::clone() const
{
    return create(_innerAction->clone());
}

// Keeps the curve and reverses only the inner action.
EaseQuarticActionInOut* EaseQuarticActionInOut::reverse() const
{
    return EaseQuarticActionInOut::create(_innerAction->reverse());
}

void EaseQuarticActionInOut::update(float t)
{
    _innerAction->update(easeQuartInOut(t));
}

} // namespace engine
