/*
 * Fades a node's colour to a goal, channel by channel. The colour found at the start is kept, and
 * every update mixes from it afresh, so rounding doesn't build up over the run.
 */
#include "actions/TintTo.h"

#include "scene/Node.h"

namespace engine {

namespace {

std::uint8_t channelAt(std::uint8_t from, std::uint8_t to, float t)
{
    // The subtraction is done in int, so a falling channel works: 200 to 100 at t = 0.5 gives 200
    // - 50 = 150.
    float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    // Drops the fraction: 0 to 255 at t = 0.5 is 127.5 and becomes 127.
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

} // namespace

TintTo* TintTo::create(float d, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    auto* action = new TintTo();
    action->initWithDuration(d, red, green, blue);
    action->autorelease();
    return action;
}

bool TintTo::initWithDuration(float d, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    ActionInterval::initWithDuration(d);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return create(_duration, _to.r, _to.g, _to.b);
}

TintTo* TintTo::reverse() const
{
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target != nullptr)
        _from = target->getColor();
}

void TintTo::update(float t)
{
    if (_target == nullptr)
        return;
    _target->setColor(Color3B(channelAt(_from.r, _to.r, t), channelAt(_from.g, _to.g, t),
                              channelAt(_from.b, _to.b, t)));
}

} // namespace engine
