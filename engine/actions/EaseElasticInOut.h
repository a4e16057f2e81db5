#pragma once

#include "actions/EaseElastic.h"

namespace engine {

class EaseElasticInOut : public EaseElastic
{
public:
    // Null when `action` is null.
    static EaseElasticInOut* create(ActionInterval* action, float period = DEFAULT_PERIOD);

    EaseElasticInOut* clone() const override;
    // Keeps the period.
    EaseElasticInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseElasticInOut() = default;
};

} // namespace engine
