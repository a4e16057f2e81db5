#pragma once

#include "Foundation/QuadraticBezierBy.h"

// A quadratic curve to absolute points; it has no reverse.
class QuadraticBezierTo : public QuadraticBezierBy
{
public:
    static QuadraticBezierTo* create(float duration, const engine::BezierConfig& config);

    bool initWithDuration(float duration, const engine::BezierConfig& config);

    QuadraticBezierTo* clone() const override;
    // Stops the program: a curve to fixed points cannot be run backwards.
    QuadraticBezierTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;

protected:
    QuadraticBezierTo() = default;

    engine::BezierConfig mToConfig;
};
