/*
 * Wraps a callback as a render command, which does nothing while no callback is set.
 */
#include "renderer/CustomCommand.h"

namespace engine {

CustomCommand::CustomCommand()
{
    _type = Type::CUSTOM_COMMAND;
}

void CustomCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
}

void CustomCommand::execute() const
{
    if (func)
        func();
}

} // namespace engine
