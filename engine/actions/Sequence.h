#pragma once

#include "actions/ActionInterval.h"
#include "base/Vector.h"

#include <vector>

namespace engine {

// Runs two actions one after the other; longer lists nest sequences from the left, so each
// action gets its own share of the total time in order.
class Sequence : public ActionInterval
{
public:
    // Null when either action is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // The list ends at its first null (a trailing null is allowed, not required). Null when the
    // first action is null; one action is paired with an empty `ExtraAction`.
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest)
    {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromArgumentList(list, sizeof...(Actions) + 1);
    }
    // Null when empty.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createFromArgumentList(FiniteTimeAction* const* actions, std::size_t count);

    ~Sequence() override;

    // Retains both; the game's own sequences build on it.
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    // Plays the second action's reverse, then the first's.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;

    static Sequence* fold(const std::vector<FiniteTimeAction*>& actions);

    FiniteTimeAction* _actions[2] = {nullptr, nullptr}; // retained
    float _splitFraction = 0.0f;
    int _lastIndex = -1; // the child updated last; -1 before any
};

} // namespace engine
