/*
 * Runs two actions on the same progress value. Because both children receive the same `t`, they
 * must have equal durations, which `initWithTwoActions` ensures by putting the shorter one in a
 * sequence with a delay. Starting, updating and stopping go to both, the first child before the
 * second.
 */
#include "actions/Spawn.h"

#include "actions/DelayTime.h"
#include "actions/ExtraAction.h"
#include "actions/Sequence.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr)
        return nullptr;
    auto* spawn = new Spawn();
    spawn->initWithTwoActions(first, second);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::fold(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return createWithTwoActions(actions[0], ExtraAction::create());

    Spawn* spawn = createWithTwoActions(actions[0], actions[1]);
    // Each new pair takes the spawn so far as its first child, so padding is worked out again at
    // every level.
    for (std::size_t i = 2; i < actions.size() && spawn != nullptr; ++i)
        spawn = createWithTwoActions(spawn, actions[i]);
    return spawn;
}

Spawn* Spawn::createFromArgumentList(FiniteTimeAction* const* actions, std::size_t count)
{
    std::vector<FiniteTimeAction*> list;
    for (std::size_t i = 0; i < count && actions[i] != nullptr; ++i)
        list.push_back(actions[i]);
    return fold(list);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return fold(std::vector<FiniteTimeAction*>(actions.begin(), actions.end()));
}

Spawn::~Spawn()
{
    safeRelease(_first);
    safeRelease(_second);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    float d1 = first->getDuration();
    float d2 = second->getDuration();
    initWithDuration(std::max(d1, d2));

    // With durations of 3 and 1, the second becomes a sequence of itself and a delay of 2, so it
    // still finishes after 1.
    if (d1 > d2)
        second = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        first = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1));

    // Retained only after the padding, so the spawn holds the wrapping sequence, which in turn
    // retains the original action.
    first->retain();
    second->retain();
    _first = first;
    _second = second;
    return true;
}

Spawn* Spawn::clone() const
{
    return createWithTwoActions(_first->clone(), _second->clone());
}

Spawn* Spawn::reverse() const
{
    // A padded child reverses as a sequence, which puts its delay first: an action that ran at the
    // beginning now runs at the end. Null if either child has no reverse.
    return createWithTwoActions(_first->reverse(), _second->reverse());
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both start at once, so both read the node's state before either has updated it.
    _first->startWithTarget(target);
    _second->startWithTarget(target);
}

void Spawn::stop()
{
    _first->stop();
    _second->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (_first != nullptr)
        _first->update(t);
    if (_second != nullptr)
        _second->update(t);
}

} // namespace engine
