#pragma once

#include "actions/ActionInterval.h"
#include "math/Vec2.h"

namespace engine {

// Moves the target by a delta. Moves stack: whatever else moved the node since the last update
// is carried along, so two moves at once add up.
class MoveBy : public ActionInterval
{
public:
    static MoveBy* create(float d, const Vec2& delta);

    bool initWithDuration(float d, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    // Places the node at the start plus `offset`, after carrying along outside moves.
    void moveTo(const Vec2& offset);

    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

} // namespace engine
