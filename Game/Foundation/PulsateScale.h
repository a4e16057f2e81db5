#pragma once

#include "Foundation/PulsateAction.h"

// Swings the target's scale between A and B once every period until stopped.
class PulsateScale : public PulsateAction
{
public:
    static PulsateScale* create(float a, float b, float period);

    bool init(float a, float b, float period);

    PulsateScale* clone() const override;
    PulsateScale* reverse() const override;

private:
    PulsateScale() = default;

    float mA = 1.0f;
    float mB = 1.0f;
    float mPeriod = 0.0f;
};
