/*
 * Declares a rate-based ease; create takes the rate without a default, so each caller has to
 * choose one.
 */
#pragma once

#include "actions/EaseRateAction.h"

namespace engine {

class EaseInOut : public EaseRateAction
{
public:
    // Null when `action` is null.
    static EaseInOut* create(ActionInterval* action, float rate);

    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseInOut() = default;
};

} // namespace engine
