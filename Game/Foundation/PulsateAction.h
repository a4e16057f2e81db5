#pragma once

#include "actions/ActionInterval.h"

namespace engine {
class ActionManager;
}

// Runs an intro on the target whose last step starts an endless loop as a separate action of
// the target. It never finishes itself; destroying it stops the loop.
class PulsateAction : public engine::ActionInterval
{
public:
    ~PulsateAction() override;

    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

protected:
    PulsateAction() = default;

    // Takes both; the intro ends by calling RunLoop.
    void SetActions(engine::ActionInterval* intro, engine::ActionInterval* loop);
    void RunLoop();

    engine::ActionInterval* mpIntro = nullptr; // retained
    engine::ActionInterval* mpLoop = nullptr;  // retained
    engine::ActionManager* mpLoopManager = nullptr; // retained once the loop runs
};
