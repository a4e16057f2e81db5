#include "actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->_nodeFunction = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const
{
    return create(_nodeFunction);
}

void CallFuncN::execute()
{
    if (_nodeFunction)
        _nodeFunction(_target);
}

} // namespace engine
