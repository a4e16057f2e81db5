/*
 * Picks the end opacity when the action starts, then leaves the fading to FadeTo.
 */
#include "actions/FadeIn.h"

#include "actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float d)
{
    auto* action = new FadeIn();
    action->initWithDuration(d, 255);
    action->autorelease();
    return action;
}

FadeIn::~FadeIn()
{
    safeRelease(_reverseAction);
}

FadeIn* FadeIn::clone() const
{
    return create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* action = FadeOut::create(_duration);
    // The link only reads this action's start opacity; it never changes it.
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::startWithTarget(Node* target)
{
    // Read now, not in reverse(), because the linked action records its start opacity only when it
    // starts.
    _toOpacity = _reverseAction != nullptr ? _reverseAction->_fromOpacity : 255;
    FadeTo::startWithTarget(target);
}

void FadeIn::setReverseAction(FadeTo* action)
{
    // Retaining first keeps the object alive when the same action is set again.
    safeRetain(action);
    safeRelease(_reverseAction);
    _reverseAction = action;
}

} // namespace engine
