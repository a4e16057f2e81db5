/*
 * Supplies the defaults for actions: done at once, steps without effect, and a target held from
 * start to stop.
 */
#include "actions/Action.h"

#include "base/Log.h"

namespace engine {

std::string Action::getDescription() const
{
    return formatToString("<Action | Tag = %d", _tag);
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    _ownerTarget = target;
    _target = target;
}

void Action::stop()
{
    // The owner target is kept, so the manager can still find the action.
    _target = nullptr;
}

void Action::step(float)
{
}

void Action::update(float)
{
}

} // namespace engine
