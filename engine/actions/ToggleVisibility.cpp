/*
 * Flips whatever visibility the target has at each update call, so a second toggle undoes the
 * first and reverse can simply return another toggle.
 */
#include "actions/ToggleVisibility.h"

#include "scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create()
{
    auto* action = new ToggleVisibility();
    action->autorelease();
    return action;
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const
{
    return create();
}

void ToggleVisibility::update(float)
{
    if (_target != nullptr)
        _target->setVisible(!_target->isVisible());
}

} // namespace engine
