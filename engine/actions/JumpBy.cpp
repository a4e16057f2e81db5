/*
 * Interval action that moves a node along a run of parabolic arcs. Starting it records where the
 * node stands, and each update places the node at that start plus an offset worked out from the
 * progress `t` alone. The recorded start is shifted by whatever else moved the node in between.
 */
#include "actions/JumpBy.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps)
{
    auto* action = new JumpBy();
    action->initWithDuration(d, delta, height, jumps);
    action->autorelease();
    return action;
}

bool JumpBy::initWithDuration(float d, const Vec2& delta, float height, int jumps)
{
    ActionInterval::initWithDuration(d);
    if (jumps >= 0)
    {
        _delta = delta;
        _height = height;
        _jumps = jumps;
    }
    return true;
}

JumpBy* JumpBy::clone() const
{
    return create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const
{
    // The height keeps its sign, so the way back also arcs upwards.
    return create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void JumpBy::update(float t)
{
    if (_target == nullptr)
        return;
    // Progress within the current arc, from 0 up to 1. With 2 jumps, t = 0.25 gives phase 0.5 and
    // 4 * 0.5 * 0.5 = 1, the full height; t = 1 gives phase 0, so the node lands exactly on the
    // delta.
    float phase = std::fmod(static_cast<float>(_jumps) * t, 1.0f);
    float y = _delta.y * t + _height * 4.0f * phase * (1.0f - phase);
    float x = _delta.x * t;

    _startPosition += _target->getPosition() - _previousPosition;
    Vec2 position = _startPosition + Vec2(x, y);
    _target->setPosition(position);
    _previousPosition = position;
}

} // namespace engine
