/*
 * Runs the base class's relative curve to absolute points. mToConfig keeps the points as given,
 * and each start rewrites mConfig as offsets from the target's position, which the inherited
 * update follows.
 */
#include "Foundation/QuadraticBezierTo.h"

#include "base/Macros.h"

QuadraticBezierTo* QuadraticBezierTo::create(float duration, const engine::BezierConfig& config)
{
    auto* action = new QuadraticBezierTo();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool QuadraticBezierTo::initWithDuration(float duration, const engine::BezierConfig& config)
{
    if (!QuadraticBezierBy::initWithDuration(duration, config))
        return false;
    mToConfig = config;
    return true;
}

QuadraticBezierTo* QuadraticBezierTo::clone() const
{
    // Copied from mToConfig, since mConfig holds offsets after a start.
    return create(_duration, mToConfig);
}

QuadraticBezierTo* QuadraticBezierTo::reverse() const
{
    ENGINE_ASSERT(false && "QuadraticBezierTo doesn't support the 'reverse' method");
    return nullptr;
}

void QuadraticBezierTo::startWithTarget(engine::Node* target)
{
    // Goes first because it sets mStartPosition: from (100, 50), an end of (160, 50) becomes (60,
    // 0).
    QuadraticBezierBy::startWithTarget(target);
    if (target == nullptr)
        return;
    mConfig.endPosition = mToConfig.endPosition - mStartPosition;
    mConfig.controlPoint1 = mToConfig.controlPoint1 - mStartPosition;
    mConfig.controlPoint2 = mToConfig.controlPoint2 - mStartPosition;
}
