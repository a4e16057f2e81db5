#pragma once

#include "editor/AnimationData.h"
#include "editor/ArmatureData.h"
#include "editor/BoneData.h"
#include "editor/FrameData.h"
#include "editor/MovementBoneData.h"
#include "editor/MovementData.h"

#include <string>

namespace editor {
class Armature;
}

// Armature and animation records built in code and registered under one name. The registry keeps
// them for the rest of the program, so every test uses a name of its own.
class ArmatureRecords
{
public:
    explicit ArmatureRecords(const std::string& name, float dataVersion = 0.1f);
    ArmatureRecords(const ArmatureRecords&) = delete;
    ArmatureRecords& operator=(const ArmatureRecords&) = delete;
    ~ArmatureRecords();

    // `sprite` names a sprite display; empty gives the bone no display.
    editor::BoneData* addBone(const std::string& name, const std::string& parent = "",
                              const std::string& sprite = "");
    editor::MovementData* addMovement(const std::string& name, int duration, int durationTo = 0,
                                      bool loop = true);
    // A key frame of `bone` in `movement`, showing display 0 at x.
    editor::FrameData* addFrame(editor::MovementData* movement, const std::string& bone,
                                int frameID, float x = 0.0f);
    editor::MovementBoneData* boneMovement(editor::MovementData* movement, const std::string& bone);

    // Registers both records; returns the armature made from them (autoreleased) or null.
    editor::Armature* build();
    void registerRecords();

    const std::string& name() const { return _name; }
    editor::ArmatureData* armature() const { return _armature; }
    editor::AnimationData* animation() const { return _animation; }

private:
    std::string _name;
    editor::ArmatureData* _armature;   // held
    editor::AnimationData* _animation; // held
};
