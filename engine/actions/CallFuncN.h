#pragma once

#include "actions/CallFunc.h"

#include <functional>

namespace engine {

class Node;

// Calls a function with the node the action runs on.
class CallFuncN : public CallFunc
{
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    CallFuncN* clone() const override;
    void execute() override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> _nodeFunction;
};

} // namespace engine
