#include "actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float d)
{
    auto* action = new DelayTime();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const
{
    return create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return create(_duration);
}

void DelayTime::update(float)
{
}

} // namespace engine
