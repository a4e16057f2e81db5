#pragma once

#include "actions/FiniteTimeAction.h"

namespace engine {

// An action that does all its work in one step; its duration is 0 and it is always done.
class ActionInstant : public FiniteTimeAction
{
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
    bool isDone() const override;
    // Ignores `dt`: the work happens at once, with `update` (1).
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

} // namespace engine
