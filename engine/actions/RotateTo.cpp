/*
 * Turns a node to an absolute angle. Each start turns the goal into a signed change per axis
 * through `shortestTurn`, and updates then run straight from the reduced start angle.
 */
#include "actions/RotateTo.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

namespace {

// The start is reduced to (-360, 360) first, so a node turned many times round
// still takes the short way.
void shortestTurn(float current, float end, float* start, float* change)
{
    *start = std::fmod(current, 360.0f);
    *change = end - *start;
    // From 10 to 350 the plain change is 340, which becomes -20: the node turns back through 0 and
    // ends at -10, the same direction as 350.
    if (*change > 180.0f)
        *change -= 360.0f;
    // From 350 to 10 the change of -340 becomes 20, ending at 370.
    if (*change < -180.0f)
        *change += 360.0f;
}

} // namespace

RotateTo* RotateTo::create(float d, float angle)
{
    auto* action = new RotateTo();
    action->initWithDuration(d, angle, angle);
    action->autorelease();
    return action;
}

bool RotateTo::initWithDuration(float d, float angleX, float angleY)
{
    ActionInterval::initWithDuration(d);
    _endAngleX = angleX;
    _endAngleY = angleY;
    return true;
}

RotateTo* RotateTo::clone() const
{
    // Built by hand because `create` takes a single angle and would lose a differing Y angle.
    auto* action = new RotateTo();
    action->initWithDuration(_duration, _endAngleX, _endAngleY);
    action->autorelease();
    return action;
}

RotateTo* RotateTo::reverse() const
{
    return nullptr;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    shortestTurn(target->getRotationSkewX(), _endAngleX, &_startAngleX, &_changeX);
    shortestTurn(target->getRotationSkewY(), _endAngleY, &_startAngleY, &_changeY);
}

void RotateTo::update(float t)
{
    if (_target == nullptr)
        return;
    _target->setRotationSkewX(_startAngleX + _changeX * t);
    _target->setRotationSkewY(_startAngleY + _changeY * t);
}

} // namespace engine
