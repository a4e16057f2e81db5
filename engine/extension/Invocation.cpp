/*
 * Makes autoreleased target-action records and fires them; a null target or action makes invoke do
 * nothing, and a target must outlive its record.
 */
#include "extension/Invocation.h"

namespace engine::extension {

Invocation* Invocation::create(Ref* target, Control::Handler action, int controlEvent)
{
    auto* invocation = new Invocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender)
{
    if (_target && _action)
        (_target->*_action)(sender, static_cast<Control::EventType>(_controlEvent));
}

} // namespace engine::extension
