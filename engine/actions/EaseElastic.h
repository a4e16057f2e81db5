#pragma once

#include "actions/ActionEase.h"

namespace engine {

// An ease that springs past its ends; `period` is in units of the fraction.
class EaseElastic : public ActionEase
{
public:
    using ActionEase::initWithAction;
    static constexpr float DEFAULT_PERIOD = 0.3f;

    bool initWithAction(ActionInterval* action, float period);

    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    EaseElastic() = default;

    float _period = DEFAULT_PERIOD;
};

} // namespace engine
