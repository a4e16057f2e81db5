/*
 * Plays two actions in turn on a single time line. A start only works out what share of the total
 * the first child takes; the children themselves are started by `update` when their part begins.
 * `_lastIndex` remembers which child is running, so that each handover finishes and stops one
 * child before the other starts. Longer lists become nested pairs.
 */
#include "actions/Sequence.h"

#include "actions/ExtraAction.h"

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr)
        return nullptr;
    auto* sequence = new Sequence();
    sequence->initWithTwoActions(first, second);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::fold(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return createWithTwoActions(actions[0], ExtraAction::create());

    Sequence* sequence = createWithTwoActions(actions[0], actions[1]);
    // Three actions a, b, c become ((a, b), c), so the inner pair acts as one first child lasting
    // as long as a and b together.
    for (std::size_t i = 2; i < actions.size() && sequence != nullptr; ++i)
        sequence = createWithTwoActions(sequence, actions[i]);
    return sequence;
}

Sequence* Sequence::createFromArgumentList(FiniteTimeAction* const* actions, std::size_t count)
{
    std::vector<FiniteTimeAction*> list;
    for (std::size_t i = 0; i < count && actions[i] != nullptr; ++i)
        list.push_back(actions[i]);
    return fold(list);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return fold(std::vector<FiniteTimeAction*>(actions.begin(), actions.end()));
}

Sequence::~Sequence()
{
    safeRelease(_actions[0]);
    safeRelease(_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    initWithDuration(first->getDuration() + second->getDuration());
    first->retain();
    second->retain();
    _actions[0] = first;
    _actions[1] = second;
    return true;
}

Sequence* Sequence::clone() const
{
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    // Null if either child has no reverse, since the factory refuses null.
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Durations of 1 and 3 give 0.25.
    _splitFraction = _actions[0]->getDuration() / _duration;
    _lastIndex = -1;
}

void Sequence::stop()
{
    // Only the child in progress needs stopping; `update` has already stopped the other at the
    // handover, and -1 means neither has begun.
    if (_lastIndex != -1)
        _actions[_lastIndex]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    int found = 0;
    float newT = 0.0f;

    if (t < _splitFraction)
    {
        // Rescales to the child's own 0 to 1: with a split of 0.25, t = 0.125 gives 0.5.
        newT = _splitFraction != 0.0f ? t / _splitFraction : 1.0f;
        if (_lastIndex == 1)
        {
            // An overshooting ease took time back into the first action.
            _actions[1]->update(0.0f);
            _actions[1]->stop();
        }
    }
    else
    {
        found = 1;
        // With a split of 0.25, t = 0.5 gives 0.25 / 0.75, a third of the second child. A split of
        // 1 means the second takes no time, so it goes straight to its end and the division by
        // zero is avoided.
        newT = _splitFraction == 1.0f ? 1.0f : (t - _splitFraction) / (1.0f - _splitFraction);
        if (_lastIndex == -1)
        {
            // The first action was skipped entirely: it still runs once, to its end.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
        else if (_lastIndex == 0)
        {
            // The last update may have fallen short of the end, so the first child is brought to
            // it before the second reads the node's state.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    }

    FiniteTimeAction* action = _actions[found];
    // A running child that reports done gets no further updates.
    if (_lastIndex == found && action->isDone())
        return;
    if (_lastIndex != found)
        action->startWithTarget(_target);
    action->update(newT);
    _lastIndex = found;
}

} // namespace engine
