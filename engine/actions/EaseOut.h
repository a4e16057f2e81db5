#pragma once

#include "actions/EaseRateAction.h"

namespace engine {

class EaseOut : public EaseRateAction
{
public:
    // Null when `action` is null.
    static EaseOut* create(ActionInterval* action, float rate);

    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    void update(float t) override;

protected:
    EaseOut() = default;
};

} // namespace engine
