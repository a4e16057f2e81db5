#pragma once

#include "actions/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by factors per axis, from its scale at the start.
class ScaleBy : public ScaleTo
{
public:
    static ScaleBy* create(float d, float scale);
    static ScaleBy* create(float d, float scaleX, float scaleY, float scaleZ);

    ScaleBy* clone() const override;
    // Divides by the same factors.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

} // namespace engine
