#pragma once

#include "actions/EaseElastic.h"

namespace engine {

class EaseElasticIn : public EaseElastic
{
public:
    // Null when `action` is null.
    static EaseElasticIn* create(ActionInterval* action, float period = DEFAULT_PERIOD);

    EaseElasticIn* clone() const override;
    // Keeps the period.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseElasticIn() = default;
};

} // namespace engine
