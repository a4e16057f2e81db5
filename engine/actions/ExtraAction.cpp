/*
 * Makes autoreleased placeholder actions; clone and reverse each return a fresh one and carry no
 * duration over.
 */
#include "actions/ExtraAction.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

ExtraAction* ExtraAction::clone() const
{
    return create();
}

ExtraAction* ExtraAction::reverse() const
{
    return create();
}

} // namespace engine
