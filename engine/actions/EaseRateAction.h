#pragma once

#include "actions/ActionEase.h"

namespace engine {

// An ease whose curve is a power of t.
class EaseRateAction : public ActionEase
{
public:
    using ActionEase::initWithAction;
    bool initWithAction(ActionInterval* action, float rate);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    EaseRateAction() = default;

    float _rate = 0.0f;
};

} // namespace engine
