/*
 * Fades in a straight line from the opacity read at start to the stored end value, so
 * startWithTarget must run before update.
 */
#include "actions/FadeTo.h"

#include "scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float d, std::uint8_t opacity)
{
    auto* action = new FadeTo();
    action->initWithDuration(d, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float d, std::uint8_t opacity)
{
    ActionInterval::initWithDuration(d);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const
{
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target != nullptr)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (_target == nullptr)
        return;
    // From 200 to 100 at t = 0.25 this gives 200 - 25 = 175.
    float value = static_cast<float>(_fromOpacity) +
                  static_cast<float>(_toOpacity - _fromOpacity) * t;
    // The step through int gives out-of-range values a defined wrap: 280.5 becomes 280, then 24.
    _target->setOpacity(static_cast<std::uint8_t>(static_cast<int>(value)));
}

} // namespace engine
