/*
 * Loops one retained interval action by driving its `step` directly and restarting it whenever it
 * reports done.
 */
#include "actions/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (action == nullptr)
        return nullptr;
    auto* repeat = new RepeatForever();
    action->retain();
    repeat->_innerAction = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever()
{
    safeRelease(_innerAction);
}

RepeatForever* RepeatForever::clone() const
{
    return create(_innerAction->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    // Null when the inner action has no reverse, as with `RotateTo`.
    return create(_innerAction->reverse());
}

bool RepeatForever::isDone() const
{
    return false;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    if (_innerAction->isDone())
    {
        // Read before the restart, while the inner action still holds the finished cycle's time.
        // With a duration of 1 and 1.1 elapsed, 0.1 goes into the next cycle.
        float overshoot = _innerAction->getElapsed() - _innerAction->getDuration();
        _innerAction->startWithTarget(_target);
        _innerAction->step(0.0f); // the first tick: update (0)
        _innerAction->step(overshoot);
    }
}

} // namespace engine
