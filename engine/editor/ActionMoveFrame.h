/*
 * Declares the position key frame, whose kind picks the list ActionNode keeps it in and whose
 * stored position is an end point, wherever the node starts from.
 */
#pragma once

#include "editor/ActionFrame.h"
#include "math/Vec2.h"

namespace editor {

// Moves the node to a position.
class ActionMoveFrame : public ActionFrame
{
public:
    static ActionMoveFrame* create();

    engine::ActionInterval* getAction(float duration) override;

    void setPosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getPosition() const { return _position; }

protected:
    ActionMoveFrame() : ActionFrame(ActionFrameKind::MOVE) {}

    engine::Vec2 _position;
};

} // namespace editor
