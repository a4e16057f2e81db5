/*
 * A jump aimed at a fixed point, which reuses the arc code of `JumpBy` and only swaps in a fresh
 * delta whenever it is started.
 */
#include "actions/JumpTo.h"

#include "scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps)
{
    auto* action = new JumpTo();
    action->initWithDuration(d, position, height, jumps);
    action->autorelease();
    return action;
}

bool JumpTo::initWithDuration(float d, const Vec2& position, float height, int jumps)
{
    JumpBy::initWithDuration(d, position, height, jumps);
    _endPosition = _delta;
    return true;
}

JumpTo* JumpTo::clone() const
{
    return create(_duration, _endPosition, _height, _jumps);
}

JumpTo* JumpTo::reverse() const
{
    return nullptr;
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    if (target == nullptr)
        return;
    // Must follow the base start, which records `_startPosition`. From x = 30 to an end of 100 the
    // delta is 70.
    _delta = _endPosition - _startPosition;
}

} // namespace engine
