/*
 * Declares the colour key frame: its kind picks the list ActionNode files it in, and its colour
 * stays white until setColor is called.
 */
#pragma once

#include "editor/ActionFrame.h"
#include "text/Color3B.h"

namespace editor {

// Tints the node to a colour.
class ActionTintFrame : public ActionFrame
{
public:
    static ActionTintFrame* create();

    engine::ActionInterval* getAction(float duration) override;

    void setColor(const engine::Color3B& color) { _color = color; }
    const engine::Color3B& getColor() const { return _color; }

protected:
    ActionTintFrame() : ActionFrame(ActionFrameKind::TINT) {}

    engine::Color3B _color = engine::Color3B(255, 255, 255);
};

} // namespace editor
