#pragma once

#include "actions/ActionInterval.h"
#include "math/Vec2.h"

namespace engine {

// Moves the target by a delta along `jumps` arcs of `height` above the straight line.
// Like `MoveBy`, it carries along outside moves.
class JumpBy : public ActionInterval
{
public:
    // A negative jump count makes an action that keeps the node still.
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);

    bool initWithDuration(float d, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;

    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

} // namespace engine
