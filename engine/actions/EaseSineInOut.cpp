/*
 * Shapes the inner action's progress with easeSineInOut; copies are built through create.
 */
#include "actions/EaseSineInOut.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    return finish(new EaseSineInOut(), action);
}

EaseSineInOut* EaseSineInOut::clone() const
{
    return create(_innerAction->clone());
}

// No partner class is involved: the same curve wraps the reversed inner action.
EaseSineInOut* EaseSineInOut::reverse() const
{
    return EaseSineInOut::create(_innerAction->reverse());
}

void EaseSineInOut::update(float t)
{
    _innerAction->update(easeSineInOut(t));
}

} // namespace engine
