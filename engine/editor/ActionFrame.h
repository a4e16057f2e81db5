#pragma once

#include "base/Ref.h"

#include <vector>

namespace engine {
class ActionInterval;
}

namespace editor {

// The property a timeline key frame animates; also the index of its list in the node.
enum class ActionFrameKind : int
{
    MOVE = 0,
    SCALE = 1,
    ROTATION = 2,
    TINT = 3,
    FADE = 4,
    COUNT = 5,
};

// One key frame of a UI timeline. The kinds make the engine action that brings a node from the
// previous key frame to this one, wrapped in the frame's easing.
class ActionFrame : public engine::Ref
{
public:
    // A frame of no kind: it makes no action.
    static ActionFrame* create();

    // Autoreleased; null (with a log line) for the base frame.
    virtual engine::ActionInterval* getAction(float duration);
    // `source` is the previous key frame, or null; only the rotation frame uses it.
    virtual engine::ActionInterval* getActionFrom(float duration, ActionFrame* source);
    virtual void setEasingParameters(const std::vector<float>& parameters);
    // The action inside the easing wrapper that the easing type names; null stays null.
    virtual engine::ActionInterval* wrapWithEasing(engine::ActionInterval* action);

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setEasingType(int type) { _easingType = type; }
    int getEasingType() const { return _easingType; }
    ActionFrameKind getFrameType() const { return _frameType; }
    const std::vector<float>& getEasingParameters() const { return _easingParameters; }

protected:
    explicit ActionFrame(ActionFrameKind kind = ActionFrameKind::MOVE) : _frameType(kind) {}

    // new, autorelease; every frame kind's `create`.
    template <class T>
    static T* autoreleased(T* frame)
    {
        if (frame != nullptr)
            frame->autorelease();
        return frame;
    }

    ActionFrameKind _frameType;
    int _frameIndex = 0;
    int _easingType = 0;
    std::vector<float> _easingParameters;
};

} // namespace editor
