#pragma once

#include "actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic Bezier path given in the parent's space.
class BezierTo : public BezierBy
{
public:
    static BezierTo* create(float d, const BezierConfig& config);

    bool initWithDuration(float d, const BezierConfig& config);

    BezierTo* clone() const override;
    // No reverse: null.
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

    BezierConfig _toConfig;
};

} // namespace engine
