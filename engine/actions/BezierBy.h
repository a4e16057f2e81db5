#pragma once

#include "actions/ActionInterval.h"
#include "math/Vec2.h"

namespace engine {

// A cubic path that starts at the node's position.
struct BezierConfig
{
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves the target along a cubic Bezier path given relative to its start. Like `MoveBy`,
// it carries along outside moves.
class BezierBy : public ActionInterval
{
public:
    static BezierBy* create(float d, const BezierConfig& config);

    bool initWithDuration(float d, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;

    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

} // namespace engine
