#pragma once

#include "actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function each time it is updated. Nothing the function captures is retained:
// the caller keeps it alive until the action has run or been removed.
class CallFunc : public ActionInstant
{
public:
    // An empty function makes an action that does nothing.
    static CallFunc* create(const std::function<void()>& function);

    CallFunc* clone() const override;
    // Calls the same function again.
    CallFunc* reverse() const override;
    void update(float t) override;
    virtual void execute();

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

} // namespace engine
