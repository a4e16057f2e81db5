#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/FrameData.h"

#include <string>

namespace editor {

// The key frames of one bone within one movement.
class MovementBoneData : public engine::Ref
{
public:
    MovementBoneData() = default;
    ~MovementBoneData() override = default;

    virtual bool init() { return true; }
    void addFrameData(FrameData* frameData) { frameList.pushBack(frameData); }
    FrameData* getFrameData(int index) const { return frameList.at(static_cast<std::size_t>(index)); }

    // The bone's start delay as a fraction of the movement.
    float delay = 0.0f;
    float scale = 1.0f;
    // The sum of the key frames' durations, as the reader computes it.
    float duration = 0.0f;
    std::string name;
    engine::Vector<FrameData*> frameList;
};

} // namespace editor
