#pragma once

#include "editor/ProcessBase.h"

namespace editor {

class ArmatureAnimation;
class Bone;
class FrameData;
class MovementBoneData;

// One bone's part of a movement: finds the key frames around the played time, eases between
// them and writes the result into the bone's tween data. Owned by its bone.
class Tween : public ProcessBase
{
public:
    // The key frame easing kind that holds the frame.
    static constexpr int NO_TWEEN_EASING = 10000;
    // The easing kind of a curve given by the frame's own control points, and their count.
    static constexpr int CUSTOM_EASING = -1;
    static constexpr int CUSTOM_EASING_PARAM_COUNT = 8;

    Tween() = default;
    ~Tween() override;

    void handleProgress() override;

    virtual bool init(Bone* bone);
    // `movementBoneData` must hold at least one frame.
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween,
                      int loop, int tweenEasing);
    virtual void goToFrameAndPlay(int frameIndex);
    virtual void goToFrameAndPause(int frameIndex);
    virtual void setMovementBoneData(MovementBoneData* data) { _movementBoneData = data; }
    virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

    // The progress between the key frames around `percent` of the movement, eased; enters key
    // frames and queues their events on the way.
    virtual float locateFrame(float percent);
    virtual void setSpan(FrameData* from, FrameData* to, bool limit);
    // Null writes into the bone's tween data.
    virtual FrameData* interpolateTo(float percent, FrameData* node = nullptr);
    virtual void interpolateColorTo(float percent, FrameData* node);
    virtual void enterKeyFrame(FrameData* keyFrame);

    // The bone passes its armature's animation on when it joins one.
    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }

private:
    MovementBoneData* _movementBoneData = nullptr; // the movement's
    FrameData* _tweenData = nullptr;               // the bone's
    FrameData* _from = nullptr;                    // owned
    FrameData* _between = nullptr;                 // owned
    Bone* _bone = nullptr;                         // the owner
    int _frameTweenEasing = 0;
    int _betweenDuration = 0;
    int _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    ArmatureAnimation* _animation = nullptr; // the bone's armature's
    bool _passLastFrame = false;
};

} // namespace editor
