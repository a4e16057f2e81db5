/*
 * Scales a node to absolute values per axis. Starting it reads the current scales and stores the
 * differences, and updates add a share of these to the start. `ScaleBy` builds on the same fields
 * and update.
 */
#include "actions/ScaleTo.h"

#include "scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float d, float scale)
{
    auto* action = new ScaleTo();
    // The single factor also applies to z, unlike in the overload for x and y.
    action->initWithDuration(d, scale, scale, scale);
    action->autorelease();
    return action;
}

ScaleTo* ScaleTo::create(float d, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->initWithDuration(d, scaleX, scaleY, 1.0f);
    action->autorelease();
    return action;
}

bool ScaleTo::initWithDuration(float d, float scaleX, float scaleY, float scaleZ)
{
    ActionInterval::initWithDuration(d);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    // Goes through `initWithDuration` because neither `create` overload takes three separate
    // factors; the one for x and y would reset z to 1.
    auto* action = new ScaleTo();
    action->initWithDuration(_duration, _endScaleX, _endScaleY, _endScaleZ);
    action->autorelease();
    return action;
}

ScaleTo* ScaleTo::reverse() const
{
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // Recomputed at each start, so a restart aims at the same end from wherever the scale now is:
    // from 0.5 to 2 the delta is 1.5.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t)
{
    if (_target == nullptr)
        return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

} // namespace engine
