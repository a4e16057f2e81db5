#pragma once

#include "editor/BaseData.h"
#include "renderer/BlendFunc.h"

#include <memory>
#include <string>

namespace editor {

// One key frame of one bone.
class FrameData : public BaseData
{
public:
    FrameData() = default;
    ~FrameData() override = default;

    // Keeps this frame's frameID and its four strings.
    void copy(const BaseData* node) override;

    int frameID = 0;
    int duration = 1;
    // An easing kind of the engine's curves; 10000 holds the frame without interpolation.
    int tweenEasing = 0;
    int easingParamCount = 0;
    std::unique_ptr<float[]> easingParams; // easingParamCount values, or null
    bool isTween = true;
    int displayIndex = 0;
    engine::BlendFunc blendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    std::string strEvent;
    std::string strMovement; // played by a child armature shown by the bone
    std::string soundName;
    std::string soundEffectName;
};

} // namespace editor
