#pragma once

#include "support/BareSave.h"

#include <memory>

#include "UIStage.h"

#include <string>

namespace engine {
class Node;
class Scene;
}

// The UI stage with the game's interface and resource sheets loaded, a running scene that
// ticks the widgets' timers and actions, and a profile.
class WidgetStage : public UIStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds `node` to the running scene, where its timers and actions run.
    void show(engine::Node* node);
    // Frames of `dt` seconds until `seconds` have passed.
    static void run(float seconds, float dt = 1.0f / 60.0f);
    static bool logContains(const std::string& text);

    engine::Scene* _scene = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
};
