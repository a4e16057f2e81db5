#pragma once

#include "actions/ActionInterval.h"

namespace engine {

// Wraps one interval action and bends its timeline: the ease keeps the clock and hands the
// inner action curve(t); the inner action is never stepped itself.
class ActionEase : public ActionInterval
{
public:
    ~ActionEase() override;

    // Retains `action`; false for null.
    bool initWithAction(ActionInterval* action);

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual ActionInterval* getInnerAction();

protected:
    ActionEase() = default;

    // The factories' common tail: null for a null action.
    template <typename Ease>
    static Ease* finish(Ease* ease, ActionInterval* action)
    {
        if (!ease->initWithAction(action))
        {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

    ActionInterval* _innerAction = nullptr; // retained
};

} // namespace engine
