#pragma once

#include "actions/FiniteTimeAction.h"

namespace engine {

// An action that lasts: it counts elapsed time and hands `update` the fraction done.
class ActionInterval : public FiniteTimeAction
{
public:
    float getElapsed() const { return _elapsed; }

    // A duration of exactly 0 is kept as the float epsilon so that no step divides by zero.
    bool initWithDuration(float d);

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

} // namespace engine
