#pragma once

#include "actions/ActionInterval.h"
#include "base/Vector.h"

#include <vector>

namespace engine {

// Runs two actions side by side. The shorter one is padded with a delay when the spawn is made,
// so both always last as long as the spawn.
class Spawn : public ActionInterval
{
public:
    // Null when either action is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // The list ends at its first null (a trailing null is allowed, not required). Null when the
    // first action is null; one action is paired with an empty `ExtraAction`.
    template <typename... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions... rest)
    {
        FiniteTimeAction* list[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromArgumentList(list, sizeof...(Actions) + 1);
    }
    // Null when empty.
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createFromArgumentList(FiniteTimeAction* const* actions, std::size_t count);

    ~Spawn() override;

    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;

    static Spawn* fold(const std::vector<FiniteTimeAction*>& actions);

    FiniteTimeAction* _first = nullptr;  // retained
    FiniteTimeAction* _second = nullptr; // retained
};

} // namespace engine
