/*
 * Straight move to a fixed point, built on `MoveBy`: only the delta is worked out here, and the
 * inherited update does the moving.
 */
#include "actions/MoveTo.h"

#include "scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float d, const Vec2& position)
{
    auto* action = new MoveTo();
    action->initWithDuration(d, position);
    action->autorelease();
    return action;
}

bool MoveTo::initWithDuration(float d, const Vec2& position)
{
    ActionInterval::initWithDuration(d);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

MoveBy* MoveTo::reverse() const
{
    return MoveBy::create(_duration, -_delta);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target == nullptr)
        return;
    // Measured afresh at each start, so in a sequence it counts from where the previous action
    // left the node.
    _delta = _endPosition - target->getPosition();
}

} // namespace engine
