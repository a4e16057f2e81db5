#pragma once

#include "actions/JumpBy.h"

namespace engine {

// Jumps the target to a position; the delta is measured at each start.
class JumpTo : public JumpBy
{
public:
    static JumpTo* create(float d, const Vec2& position, float height, int jumps);

    bool initWithDuration(float d, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    // No reverse: null.
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

    // Kept apart from the delta so that a restart or a clone still aims at the same point.
    Vec2 _endPosition;
};

} // namespace engine
