/*
 * Shapes the inner action's progress with easeSineOut.
 */
#include "actions/EaseSineOut.h"

#include "actions/EaseSineIn.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseSineOut* EaseSineOut::create(ActionInterval* action)
{
    return finish(new EaseSineOut(), action);
}

EaseSineOut* EaseSineOut::clone() const
{
    return create(_innerAction->clone());
}

// Pairs with EaseSineIn: both the curve and the inner action are turned around, so two reverses
// return to this class.
ActionEase* EaseSineOut::reverse() const
{
    return EaseSineIn::create(_innerAction->reverse());
}

void EaseSineOut::update(float t)
{
    _innerAction->update(easeSineOut(t));
}

} // namespace engine
