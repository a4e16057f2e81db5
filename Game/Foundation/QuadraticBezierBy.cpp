/*
 * Moves a node along a quadratic curve relative to where it started. startWithTarget records the
 * position, and each update shifts the start by whatever else moved the node since the last step
 * before placing it on the curve.
 */
#include "Foundation/QuadraticBezierBy.h"

#include "scene/Node.h"

QuadraticBezierBy* QuadraticBezierBy::create(float duration, const engine::BezierConfig& config)
{
    auto* action = new QuadraticBezierBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool QuadraticBezierBy::initWithDuration(float duration, const engine::BezierConfig& config)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    mConfig = config;
    return true;
}

QuadraticBezierBy* QuadraticBezierBy::clone() const
{
    return create(_duration, mConfig);
}

QuadraticBezierBy* QuadraticBezierBy::reverse() const
{
    engine::BezierConfig back;
    back.endPosition = -mConfig.endPosition;
    // The control point is seen from the old end: an end of (10, 0) with control (4, 6) turns into
    // an end of (-10, 0) with control (-6, 6).
    back.controlPoint1 = mConfig.controlPoint1 - mConfig.endPosition;
    back.controlPoint2 = engine::Vec2::ZERO;
    return create(_duration, back);
}

void QuadraticBezierBy::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    mStartPosition = target->getPosition();
    mPreviousPosition = mStartPosition;
}

void QuadraticBezierBy::update(float t)
{
    if (_target == nullptr)
        return;
    const engine::Vec2 current = _target->getPosition();
    mStartPosition = mStartPosition + (current - mPreviousPosition);
    // The curve starts at zero, so its first term drops out. At t 0.5 the control point weighs 0.5
    // and the end 0.25.
    const engine::Vec2 curve = mConfig.controlPoint1 * (2.0f * t * (1.0f - t)) + mConfig.endPosition * (t * t);
    const engine::Vec2 position = mStartPosition + curve;
    _target->setPosition(position);
    mPreviousPosition = position;
}
