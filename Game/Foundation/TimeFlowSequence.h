#pragma once

#include "actions/Sequence.h"

#include <vector>

// A sequence whose clock runs at a settable speed: a time factor of 2 plays it in half the
// time. Walks chain their path segments in one.
class TimeFlowSequence : public engine::Sequence
{
public:
    // Null for an empty list; one action is paired with an empty one; longer lists nest from
    // the left.
    static TimeFlowSequence* create(const std::vector<engine::FiniteTimeAction*>& actions);
    static TimeFlowSequence* createWithTwoActions(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second);

    void SetTimeFactor(float factor) { mfTimeFactor = factor; }
    float GetTimeFactor() const { return mfTimeFactor; }

    void step(float dt) override;

private:
    TimeFlowSequence() = default;

    float mfTimeFactor = 1.0f;
};
