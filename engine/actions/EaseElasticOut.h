#pragma once

#include "actions/EaseElastic.h"

namespace engine {

class EaseElasticOut : public EaseElastic
{
public:
    // Null when `action` is null.
    static EaseElasticOut* create(ActionInterval* action, float period = DEFAULT_PERIOD);

    EaseElasticOut* clone() const override;
    // Keeps the period.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseElasticOut() = default;
};

} // namespace engine
