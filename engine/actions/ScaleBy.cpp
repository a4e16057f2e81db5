/*
 * Relative scaling on top of `ScaleTo`: the inherited end fields hold factors here, and only the
 * deltas are worked out differently, so the inherited update serves both.
 */
#include "actions/ScaleBy.h"

#include "scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float d, float scale)
{
    return create(d, scale, scale, scale);
}

ScaleBy* ScaleBy::create(float d, float scaleX, float scaleY, float scaleZ)
{
    auto* action = new ScaleBy();
    action->initWithDuration(d, scaleX, scaleY, scaleZ);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const
{
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::reverse() const
{
    return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target)
{
    // Runs first because it reads the start scales; the deltas it also sets are replaced below.
    ScaleTo::startWithTarget(target);
    if (target == nullptr)
        return;
    // The end values hold the factors.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    // From a scale of 2 with factor 3 the delta is 2 * 3 - 2 = 4, ending at 6.
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

} // namespace engine
