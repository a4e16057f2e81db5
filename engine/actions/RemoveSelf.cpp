/*
 * Instant action that detaches its target from the parent when updated.
 */
#include "actions/RemoveSelf.h"

#include "scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new RemoveSelf();
    action->_cleanupOnRemove = cleanup;
    action->autorelease();
    return action;
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(_cleanupOnRemove);
}

RemoveSelf* RemoveSelf::reverse() const
{
    // Removal has no opposite, so the reverse removes too; being non-null, it lets a sequence that
    // holds it be reversed.
    return create(_cleanupOnRemove);
}

void RemoveSelf::update(float)
{
    if (_target != nullptr)
        _target->removeFromParentAndCleanup(_cleanupOnRemove);
}

} // namespace engine
