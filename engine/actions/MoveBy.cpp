/*
 * Moves a node in a straight line by writing the start plus a share of the delta on each update.
 * `moveTo` compares the node's position with the last one written here, so moves made by others
 * are kept and not overwritten.
 */
#include "actions/MoveBy.h"

#include "scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float d, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(d, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float d, const Vec2& delta)
{
    ActionInterval::initWithDuration(d);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const
{
    return create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void MoveBy::update(float t)
{
    if (_target != nullptr)
        moveTo(_delta * t);
}

void MoveBy::moveTo(const Vec2& offset)
{
    // With a delta of 10 from 0, t = 0.2 writes 2. If something else then shifts the node to 5,
    // the start becomes 3, and t = 0.4 writes 7.
    _startPosition += _target->getPosition() - _previousPosition;
    Vec2 position = _startPosition + offset;
    _target->setPosition(position);
    // Without this, the action's own step would count as an outside move next time.
    _previousPosition = position;
}

} // namespace engine
