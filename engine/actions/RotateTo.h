#pragma once

#include "actions/ActionInterval.h"

namespace engine {

// Turns the target to an angle in degrees, the short way round (at most 180 degrees).
class RotateTo : public ActionInterval
{
public:
    static RotateTo* create(float d, float angle);

    bool initWithDuration(float d, float angleX, float angleY);

    RotateTo* clone() const override;
    // No reverse: null.
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;

    float _endAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _changeX = 0.0f;
    float _endAngleY = 0.0f;
    float _startAngleY = 0.0f;
    float _changeY = 0.0f;
};

} // namespace engine
