#pragma once

#include "editor/ActionFrame.h"

namespace editor {

// Turns the node to an angle in degrees; after a previous key frame, by the difference, so that
// key frames 0 and 360 make a whole turn rather than none.
class ActionRotationFrame : public ActionFrame
{
public:
    static ActionRotationFrame* create();

    engine::ActionInterval* getAction(float duration) override;
    engine::ActionInterval* getActionFrom(float duration, ActionFrame* source) override;

    void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }

protected:
    ActionRotationFrame() : ActionFrame(ActionFrameKind::ROTATION) {}

    float _rotation = 0.0f;
};

} // namespace editor
