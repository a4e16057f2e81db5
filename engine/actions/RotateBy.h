#pragma once

#include "actions/ActionInterval.h"
#include "math/Vec3.h"

namespace engine {

// Turns the target by an angle in degrees, from wherever it stands when started.
class RotateBy : public ActionInterval
{
public:
    static RotateBy* create(float d, float angle);
    static RotateBy* create(float d, float angleX, float angleY);
    // Turns about all three axes.
    static RotateBy* create(float d, const Vec3& angle);

    bool initWithDuration(float d, float angleX, float angleY);
    bool initWithDuration(float d, const Vec3& angle);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;

    float _angleX = 0.0f;
    float _startAngleX = 0.0f;
    float _angleY = 0.0f;
    float _startAngleY = 0.0f;
    bool _is3D = false;
    Vec3 _angle3D;
    Vec3 _startAngle3D;
};

} // namespace engine
