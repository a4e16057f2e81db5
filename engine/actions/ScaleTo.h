#pragma once

#include "actions/ActionInterval.h"

namespace engine {

// Scales the target to given factors per axis.
class ScaleTo : public ActionInterval
{
public:
    static ScaleTo* create(float d, float scale);
    // z goes to 1.
    static ScaleTo* create(float d, float scaleX, float scaleY);

    bool initWithDuration(float d, float scaleX, float scaleY, float scaleZ);

    ScaleTo* clone() const override;
    // No reverse: null.
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;

    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

} // namespace engine
