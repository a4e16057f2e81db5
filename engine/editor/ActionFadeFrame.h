/*
 * Describes a key frame that stores an opacity as a float and makes an eased fade to it on
 * request.
 */
#pragma once

#include "editor/ActionFrame.h"

namespace editor {

// Fades the node to an opacity.
class ActionFadeFrame : public ActionFrame
{
public:
    static ActionFadeFrame* create();

    // Just the low eight bits of the opacity reach the action: 255 stays 255, but 256 becomes 0.
    engine::ActionInterval* getAction(float duration) override;

    void setOpacity(int opacity) { _opacity = static_cast<float>(opacity); }
    int getOpacity() const;

protected:
    ActionFadeFrame() : ActionFrame(ActionFrameKind::FADE) {}

    float _opacity = 255.0f;
};

} // namespace editor
