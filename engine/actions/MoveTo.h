#pragma once

#include "actions/MoveBy.h"

namespace engine {

// Moves the target to a position; the delta is measured at each start.
class MoveTo : public MoveBy
{
public:
    static MoveTo* create(float d, const Vec2& position);

    bool initWithDuration(float d, const Vec2& position);

    MoveTo* clone() const override;
    // A move by minus the delta of the last start (a zero move before any start).
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec2 _endPosition;
};

} // namespace engine
