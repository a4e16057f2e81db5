#pragma once

#include "actions/EaseRateAction.h"

namespace engine {

class EaseIn : public EaseRateAction
{
public:
    // Null when `action` is null.
    static EaseIn* create(ActionInterval* action, float rate);

    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    void update(float t) override;

protected:
    EaseIn() = default;
};

} // namespace engine
