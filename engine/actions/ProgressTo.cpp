/*
 * Animates the percentage of a progress timer in a straight line from the value found at the start
 * to a stored goal.
 */
#include "actions/ProgressTo.h"

#include "scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percentage)
{
    auto* action = new ProgressTo();
    action->initWithDuration(duration, percentage);
    action->autorelease();
    return action;
}

bool ProgressTo::initWithDuration(float duration, float percentage)
{
    ActionInterval::initWithDuration(duration);
    _to = percentage;
    return true;
}

ProgressTo* ProgressTo::clone() const
{
    return create(_duration, _to);
}

ProgressTo* ProgressTo::reverse() const
{
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The cast also gives null for a null target, so `_from` then keeps its old value.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        _from = timer->getPercentage();
}

void ProgressTo::update(float t)
{
    // From 20 to 80, t = 0.5 sets 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * t);
}

} // namespace engine
