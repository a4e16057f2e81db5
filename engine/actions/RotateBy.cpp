/*
 * Turns a node by a relative angle, in one of two modes: separate X and Y skew rotations, or a
 * rotation about three axes. The mode is fixed by which `initWithDuration` overload ran, and
 * cloning, reversing, starting and updating all branch on it. Updates write the start plus a share
 * of the angle, so a rotation set by others during the run is overwritten.
 */
#include "actions/RotateBy.h"

#include "scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float d, float angle)
{
    // Equal angles on both skew axes turn the node without skewing it further.
    return create(d, angle, angle);
}

RotateBy* RotateBy::create(float d, float angleX, float angleY)
{
    auto* action = new RotateBy();
    action->initWithDuration(d, angleX, angleY);
    action->autorelease();
    return action;
}

RotateBy* RotateBy::create(float d, const Vec3& angle)
{
    auto* action = new RotateBy();
    action->initWithDuration(d, angle);
    action->autorelease();
    return action;
}

bool RotateBy::initWithDuration(float d, float angleX, float angleY)
{
    ActionInterval::initWithDuration(d);
    _angleX = angleX;
    _angleY = angleY;
    return true;
}

bool RotateBy::initWithDuration(float d, const Vec3& angle)
{
    ActionInterval::initWithDuration(d);
    _angle3D = angle;
    // Set only here; the other overload leaves it false, and the two modes keep their angles in
    // separate fields.
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? create(_duration, _angle3D) : create(_duration, _angleX, _angleY);
}

RotateBy* RotateBy::reverse() const
{
    if (_is3D)
        return create(_duration, Vec3(-_angle3D.x, -_angle3D.y, -_angle3D.z));
    return create(_duration, -_angleX, -_angleY);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    if (_is3D)
    {
        // Only the active mode's start is read, and it is read again at each start, so a repeated
        // turn of 90 goes on from 90 to 180.
        _startAngle3D = target->getRotation3D();
    }
    else
    {
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

void RotateBy::update(float t)
{
    if (_target == nullptr)
        return;
    if (_is3D)
    {
        _target->setRotation3D(Vec3(_startAngle3D.x + _angle3D.x * t,
                                    _startAngle3D.y + _angle3D.y * t,
                                    _startAngle3D.z + _angle3D.z * t));
    }
    else
    {
        _target->setRotationSkewX(_startAngleX + _angleX * t);
        _target->setRotationSkewY(_startAngleY + _angleY * t);
    }
}

} // namespace engine
