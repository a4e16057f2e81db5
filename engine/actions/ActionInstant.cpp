/*
 * Does the whole work on each step by calling update(1).
 */
#include "actions/ActionInstant.h"

namespace engine {

bool ActionInstant::isDone() const
{
    return true;
}

void ActionInstant::step(float)
{
    update(1.0f);
}

} // namespace engine
