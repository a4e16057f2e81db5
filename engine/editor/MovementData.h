#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "editor/MovementBoneData.h"

#include <string>

namespace editor {

// One named animation of an armature.
class MovementData : public engine::Ref
{
public:
    MovementData() = default;
    ~MovementData() override = default;

    void addMovementBoneData(MovementBoneData* movBoneData)
    {
        movBoneDataDic.insert(movBoneData->name, movBoneData);
    }
    MovementBoneData* getMovementBoneData(const std::string& boneName) const
    {
        return movBoneDataDic.at(boneName);
    }

    std::string name;
    int duration = 0;
    // Playback speed factor.
    float scale = 1.0f;
    // Frames over which the movement is blended in when it starts.
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    engine::Map<std::string, MovementBoneData*> movBoneDataDic;
};

} // namespace editor
