#pragma once

#include "editor/InputDelegate.h"
#include "scene/Component.h"

namespace editor {

// A scene component that gives its owner per-frame updates and input switches. Subclasses put
// their per-frame work in `update`.
class ComController : public engine::Component, public InputDelegate
{
public:
    // Autoreleased; null when init fails.
    static ComController* create();

    ~ComController() override = default;

    bool init() override;
    // Schedules the owner's per-frame update, which updates its components.
    void onEnter() override;
    void onExit() override {}
    void update(float delta) override {}

protected:
    ComController() = default;
};

} // namespace editor
