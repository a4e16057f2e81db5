/*
 * Passes start, stop and progress on to a retained inner action, which must be set by
 * initWithAction() before the ease is started.
 */
#include "actions/ActionEase.h"

namespace engine {

ActionEase::~ActionEase()
{
    safeRelease(_innerAction);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (action == nullptr)
        return false;
    initWithDuration(action->getDuration());
    // Retained before the old one is released, so passing the same action again cannot free it.
    action->retain();
    safeRelease(_innerAction);
    _innerAction = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void ActionEase::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    _innerAction->update(t);
}

ActionInterval* ActionEase::getInnerAction()
{
    return _innerAction;
}

} // namespace engine
