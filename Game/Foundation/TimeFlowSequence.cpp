/*
 * Plays actions one after another at a speed that can change while they run. A list is folded into
 * nested pairs, so a, b and c become ((a, b), c), and step turns scaled time into the progress
 * that update takes.
 */
#include "Foundation/TimeFlowSequence.h"

#include "actions/ExtraAction.h"

#include <algorithm>
#include <limits>

TimeFlowSequence* TimeFlowSequence::create(const std::vector<engine::FiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return createWithTwoActions(actions[0], engine::ExtraAction::create());
    TimeFlowSequence* sequence = createWithTwoActions(actions[0], actions[1]);
    for (std::size_t i = 2; i < actions.size() && sequence != nullptr; ++i)
        sequence = createWithTwoActions(sequence, actions[i]);
    return sequence;
}

TimeFlowSequence* TimeFlowSequence::createWithTwoActions(engine::FiniteTimeAction* first,
                                                         engine::FiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr)
        return nullptr;
    auto* sequence = new TimeFlowSequence();
    sequence->initWithTwoActions(first, second);
    sequence->autorelease();
    return sequence;
}

void TimeFlowSequence::step(float dt)
{
    if (_firstTick)
    {
        _firstTick = false;
        _elapsed = 0.0f;
    }
    else
    {
        // The factor scales only the newly passed time, so a change halfway does not make the
        // progress jump.
        _elapsed += mfTimeFactor * dt;
    }
    // Epsilon keeps a zero duration from dividing by zero.
    const float progress = _elapsed / std::max(_duration, std::numeric_limits<float>::epsilon());
    update(std::clamp(progress, 0.0f, 1.0f));
}
