#include "actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->_function = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const
{
    return create(_function);
}

CallFunc* CallFunc::reverse() const
{
    return clone();
}

void CallFunc::update(float)
{
    execute();
}

void CallFunc::execute()
{
    if (_function)
        _function();
}

} // namespace engine
