#pragma once

#include "actions/ActionInterval.h"

namespace engine {

// Moves a progress timer's percentage from its value at the start to `percentage`.
class ProgressTo : public ActionInterval
{
public:
    static ProgressTo* create(float duration, float percentage);

    bool initWithDuration(float duration, float percentage);

    ProgressTo* clone() const override;
    // No reverse: null.
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    // A target that is no progress timer is left alone.
    void update(float t) override;

protected:
    ProgressTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace engine
