/*
 * Shapes the inner action's progress with easeSineIn.
 */
#include "actions/EaseSineIn.h"

#include "actions/EaseSineOut.h"
#include "actions/TweenFunction.h"

namespace engine {

EaseSineIn* EaseSineIn::create(ActionInterval* action)
{
    return finish(new EaseSineIn(), action);
}

EaseSineIn* EaseSineIn::clone() const
{
    return create(_innerAction->clone());
}

// Pairs with EaseSineOut: both the curve and the inner action are turned around, so two reverses
// return to this class.
ActionEase* EaseSineIn::reverse() const
{
    return EaseSineOut::create(_innerAction->reverse());
}

void EaseSineIn::update(float t)
{
    _innerAction->update(easeSineIn(t));
}

} // namespace engine
