#pragma once

#include "actions/Action.h"

namespace engine {

// An action with a known length in seconds.
class FiniteTimeAction : public Action
{
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

} // namespace engine
