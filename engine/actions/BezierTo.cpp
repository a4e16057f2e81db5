#include "actions/BezierTo.h"

#include "scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float d, const BezierConfig& config)
{
    auto* action = new BezierTo();
    action->initWithDuration(d, config);
    action->autorelease();
    return action;
}

bool BezierTo::initWithDuration(float d, const BezierConfig& config)
{
    ActionInterval::initWithDuration(d);
    _toConfig = config;
    return true;
}

BezierTo* BezierTo::clone() const
{
    return create(_duration, _toConfig);
}

BezierTo* BezierTo::reverse() const
{
    return nullptr;
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    if (target == nullptr)
        return;
    _config.endPosition = _toConfig.endPosition - _startPosition;
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
}

} // namespace engine
