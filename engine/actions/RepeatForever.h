#pragma once

#include "actions/ActionInterval.h"

namespace engine {

// Restarts its inner action each time it finishes, carrying the overshoot into the new cycle.
// It is never done; it ends only when removed, and leaves the inner action unstopped.
class RepeatForever : public ActionInterval
{
public:
    // Null when `action` is null.
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return _innerAction; }

protected:
    RepeatForever() = default;

    ActionInterval* _innerAction = nullptr; // retained
};

} // namespace engine
