#pragma once

#include "editor/ActionFrame.h"

namespace editor {

// Scales the node to an x and y scale.
class ActionScaleFrame : public ActionFrame
{
public:
    static ActionScaleFrame* create();

    engine::ActionInterval* getAction(float duration) override;

    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleY() const { return _scaleY; }

protected:
    ActionScaleFrame() : ActionFrame(ActionFrameKind::SCALE) {}

    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace editor
