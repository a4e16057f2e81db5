#pragma once

#include "base/Vector.h"
#include "editor/ProcessBase.h"
#include "editor/Tween.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor {

class AnimationData;
class Armature;
class Bone;
class MovementData;

enum MovementEventType
{
    MOVEMENT_START = 0,
    MOVEMENT_COMPLETE = 1,
    MOVEMENT_LOOP_COMPLETE = 2,
};

using SEL_MovementEventCallFunc = void (engine::Ref::*)(Armature*, MovementEventType,
                                                        const std::string&);
using SEL_FrameEventCallFunc = void (engine::Ref::*)(Bone*, const std::string&, int, int);

// Plays the movements of one armature and delivers its movement and frame events. Events are
// queued while the clock and the tweens advance and delivered at the end of `update`, so a
// callback sees every bone updated. Owned by its armature.
class ArmatureAnimation : public ProcessBase
{
public:
    using MovementEventListener =
        std::function<void(Armature*, MovementEventType, const std::string&)>;
    // (bone, event name, key frame's frame id, played frame)
    using FrameEventListener = std::function<void(Bone*, const std::string&, int, int)>;

    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;
    void handleProgress() override;

    virtual bool init(Armature* armature);
    virtual void setPlaybackScale(float scale) { setSpeedScale(scale); }
    virtual float getPlaybackScale() const { return getSpeedScale(); }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }

    // -1 for `durationTo` or a negative `loop` takes the movement's own value. An unknown name is
    // logged and plays nothing.
    virtual void play(const std::string& name, int durationTo = -1, int loop = -1);
    virtual void playByIndex(int index, int durationTo = -1, int loop = -1)
    {
        playWithIndex(index, durationTo, loop);
    }
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // Each entry plays once; the next starts on the previous one's complete event.
    virtual void playWithNames(const std::vector<std::string>& names, int durationTo = -1,
                               bool loop = true);
    // Nothing is played when an index is out of range.
    virtual void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1,
                                 bool loop = true);
    // Frame events are not queued meanwhile.
    virtual void goToFrameAndPlay(int frameIndex);
    virtual void goToFrameAndPause(int frameIndex);

    // Retained.
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual engine::Ref* getUserObject() { return _userObject; }
    virtual const engine::Ref* getUserObject() const { return _userObject; }
    // Retained.
    virtual void setUserObject(engine::Ref* userObject);

    // Neither the target nor anything the function objects capture is retained. When a target
    // and a function object are both set, both are called, the target first.
    void setMovementEventCallFunc(engine::Ref* target, SEL_MovementEventCallFunc callFunc);
    void setMovementEventCallFunc(MovementEventListener listener);
    void setFrameEventCallFunc(engine::Ref* target, SEL_FrameEventCallFunc callFunc);
    void setFrameEventCallFunc(FrameEventListener listener);

    // Queued only when a callback of the kind is set.
    void queueMovementEvent(Armature* armature, MovementEventType type,
                            const std::string& movementID);
    void queueFrameEvent(Bone* bone, const std::string& eventName, int originFrameIndex,
                         int currentFrameIndex);
    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }

    // A removed bone's tween must not be advanced after its bone is gone.
    void removeTween(Tween* tween);

    const std::string& getCurrentMovementID() const { return _movementID; }
    MovementData* getCurrentMovementData() const { return _movementData; }

private:
    struct FrameEvent
    {
        Bone* bone;
        std::string eventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent
    {
        Armature* armature;
        MovementEventType type;
        std::string movementID;
    };

    void playNextInList();
    void startList(std::vector<std::string> names, int durationTo, bool loop);
    void deliverFrameEvents();
    void deliverMovementEvents();
    bool hasFrameCallback() const;
    bool hasMovementCallback() const;

    AnimationData* _animationData = nullptr; // retained
    float _speedScale = 1.0f;
    MovementData* _movementData = nullptr; // the animation data's
    Armature* _armature = nullptr;         // the owner
    std::string _movementID;
    engine::Vector<Tween*> _tweenList;
    bool _ignoreFrameEvent = false;
    std::deque<std::unique_ptr<FrameEvent>> _frameEventQueue;
    std::deque<std::unique_ptr<MovementEvent>> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    unsigned int _movementIndex = 0;
    int _movementListDurationTo = -1;
    engine::Ref* _userObject = nullptr; // retained
    SEL_MovementEventCallFunc _movementEventCallFunc = nullptr;
    SEL_FrameEventCallFunc _frameEventCallFunc = nullptr;
    engine::Ref* _movementEventTarget = nullptr; // not retained
    engine::Ref* _frameEventTarget = nullptr;    // not retained
    MovementEventListener _movementEventListener;
    FrameEventListener _frameEventListener;
};

} // namespace editor
