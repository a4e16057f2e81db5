#pragma once

#include "core/Map.h"
#include "core/Ref.h"
#include "editor/BoneData.h"

#include <string>

namespace editor {

class ArmatureData : public engine::Ref
{
public:
    ArmatureData() = default;
    ~ArmatureData() override = default;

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
