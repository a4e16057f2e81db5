#pragma once

#include "actions/ActionInterval.h"
#include "actions/BezierBy.h"
#include "math/Vec2.h"

// Moves the target along a quadratic curve through control point 1 to the end, both relative
// to the start; control point 2 is carried along unused. Moves made by other actions meanwhile
// add to the curve.
class QuadraticBezierBy : public engine::ActionInterval
{
public:
    static QuadraticBezierBy* create(float duration, const engine::BezierConfig& config);

    bool initWithDuration(float duration, const engine::BezierConfig& config);

    QuadraticBezierBy* clone() const override;
    QuadraticBezierBy* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    const engine::BezierConfig& GetConfig() const { return mConfig; }

protected:
    QuadraticBezierBy() = default;

    engine::BezierConfig mConfig;
    engine::Vec2 mStartPosition;
    engine::Vec2 mPreviousPosition;
};
