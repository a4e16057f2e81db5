/*
 * Picks the end opacity when the action starts, then leaves the fading to FadeTo.
 */
#include "actions/FadeOut.h"

#include "actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float d)
{
    auto* action = new FadeOut();
    action->initWithDuration(d, 0);
    action->autorelease();
    return action;
}

FadeOut::~FadeOut()
{
    safeRelease(_reverseAction);
}

FadeOut* FadeOut::clone() const
{
    return create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* action = FadeIn::create(_duration);
    // The link only reads this action's start opacity; it never changes it.
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target)
{
    // The linked fade-in must have started by now, or its start opacity is still the initial 0.
    _toOpacity = _reverseAction != nullptr ? _reverseAction->_fromOpacity : 0;
    FadeTo::startWithTarget(target);
}

void FadeOut::setReverseAction(FadeTo* action)
{
    // Retain comes before release so that setting the current action again cannot destroy it.
    safeRetain(action);
    safeRelease(_reverseAction);
    _reverseAction = action;
}

} // namespace engine
