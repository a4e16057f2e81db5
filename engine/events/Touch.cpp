/*
 * Records a touch's positions in view coordinates and converts them through the director on each
 * request, so no GL position is stored.
 */
#include "events/Touch.h"

#include "director/Director.h"

namespace engine {

namespace {

Vec2 toGL(const Vec2& viewPoint)
{
    return Director::getInstance()->convertToGL(viewPoint);
}

} // namespace

Vec2 Touch::getLocation() const
{
    return toGL(_point);
}

Vec2 Touch::getPreviousLocation() const
{
    return toGL(_prevPoint);
}

Vec2 Touch::getStartLocation() const
{
    return toGL(_startPoint);
}

Vec2 Touch::getDelta() const
{
    Vec2 delta = toGL(_point);
    delta.subtract(toGL(_prevPoint));
    return delta;
}

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    // Has to come before `_point` is overwritten: after (10, 20) and then (13, 24), the previous
    // point is (10, 20).
    _prevPoint = _point;
    _point = Vec2(x, y);
    if (!_startPointCaptured)
    {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

} // namespace engine
