/*
 * Builds armature and animation records in code, so that a test can describe a skeleton without a
 * config file. Bones, movements and frames go into two root records held by the builder, and
 * build() registers both under one name before it asks for an armature by that name. Anything the
 * armature needs at creation must therefore be added before build().
 */
#include "ArmatureRecords.h"

#include "editor/Armature.h"
#include "editor/ArmatureDataManager.h"
#include "editor/SpriteDisplayData.h"

using namespace editor;

ArmatureRecords::ArmatureRecords(const std::string& name, float dataVersion)
    : _name(name), _armature(new ArmatureData()), _animation(new AnimationData())
{
    _armature->name = name;
    _armature->dataVersion = dataVersion;
    _animation->name = name;
}

ArmatureRecords::~ArmatureRecords()
{
    // This drops the builder's references alone. Once registered, the records live on through the
    // registry's own.
    _armature->release();
    _animation->release();
}

BoneData* ArmatureRecords::addBone(const std::string& name, const std::string& parent,
                                   const std::string& sprite)
{
    auto* bone = new BoneData();
    bone->name = name;
    bone->parentName = parent;
    if (!sprite.empty())
    {
        auto* display = new SpriteDisplayData();
        display->displayName = sprite;
        bone->addDisplayData(display);
        display->release();
    }
    _armature->addBoneData(bone);
    // The armature data holds the bone from here on, so the returned pointer is borrowed. It stays
    // good until the data goes or another bone takes the name.
    bone->release();
    return bone;
}

MovementData* ArmatureRecords::addMovement(const std::string& name, int duration, int durationTo,
                                           bool loop)
{
    auto* movement = new MovementData();
    movement->name = name;
    movement->duration = duration;
    movement->durationTo = durationTo;
    movement->loop = loop;
    _animation->addMovement(movement);
    movement->release();
    return movement;
}

MovementBoneData* ArmatureRecords::boneMovement(MovementData* movement, const std::string& bone)
{
    // Reusing the track lets repeated addFrame calls gather their frames in one place. A new track
    // under the same name would take the place of the earlier one.
    if (MovementBoneData* existing = movement->getMovementBoneData(bone))
        return existing;
    auto* boneMovement = new MovementBoneData();
    boneMovement->name = bone;
    movement->addMovementBoneData(boneMovement);
    boneMovement->release();
    return boneMovement;
}

FrameData* ArmatureRecords::addFrame(MovementData* movement, const std::string& bone, int frameID,
                                     float x)
{
    auto* frame = new FrameData();
    frame->frameID = frameID;
    frame->x = x;
    boneMovement(movement, bone)->addFrameData(frame);
    frame->release();
    return frame;
}

void ArmatureRecords::registerRecords()
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    manager->addArmatureData(_name, _armature);
    manager->addAnimationData(_name, _animation);
}

Armature* ArmatureRecords::build()
{
    registerRecords();
    return Armature::create(_name);
}
