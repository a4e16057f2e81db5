#pragma once

#include "base/Map.h"
#include "base/Ref.h"
#include "editor/BoneData.h"

#include <string>

namespace editor {

class ArmatureData : public engine::Ref
{
public:
    ArmatureData() = default;
    ~ArmatureData() override = default;

    // From this version on, key frames are relative to the bone data and scales are stored as
    // differences from 1.
    static constexpr float VERSION_COMBINED = 0.3f;

    bool init() { return true; }
    // Under the bone's own name; a bone of that name already there is released.
    void addBoneData(BoneData* boneData) { boneDataDic.insert(boneData->name, boneData); }
    BoneData* getBoneData(const std::string& boneName) const { return boneDataDic.at(boneName); }

    std::string name;
    engine::Map<std::string, BoneData*> boneDataDic;
    // The editor version the armature was exported with.
    float dataVersion = 0.1f;
};

} // namespace editor
