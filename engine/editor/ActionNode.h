#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/ActionFrame.h"

#include <rapidjson/document.h>

#include <array>

namespace engine {
class ActionInterval;
class Node;
class Spawn;
namespace ui {
class Widget;
}
} // namespace engine

namespace editor {

// The key frames of one widget in a timeline, one list per property, and the engine action they
// make: per property a sequence from key frame to key frame, all properties in one spawn.
class ActionNode : public engine::Ref
{
public:
    static ActionNode* create();
    ~ActionNode() override;

    // Puts the target where the timeline has it at `time`; true when some property had a key
    // frame at or around it.
    virtual bool seekToTime(float time);
    virtual void play();
    virtual void stop();
    // Reads "ActionTag" and "actionframelist", then looks for the target under `root`.
    virtual void initWithJson(const rapidjson::Value& object, engine::Ref* root);
    virtual bool isTimelineDone() const;
    virtual engine::Node* getTargetNode() const;
    // Null without a target or without two key frames in any list.
    virtual engine::Spawn* buildTimelineAction();
    virtual void runTimelineAction();
    // The widget under `root` (itself included) whose action tag is this node's, depth first.
    virtual void bindTargetFromRoot(engine::Ref* root);
    virtual void applyFrameAt(ActionFrame* source, ActionFrame* frame, float duration, float progress);

    // Rebuilds the spawn.
    void setUnitTime(float seconds);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // Smallest and largest frame index of all lists; 0 without frames.
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;
    const engine::Vector<ActionFrame*>& getFrameList(ActionFrameKind kind) const;
    engine::Spawn* getSpawn() const { return _spawn; }
    engine::ActionInterval* getPlayedAction() const { return _action; }

protected:
    ActionNode() = default;

    void addFramesFromJson(const rapidjson::Value& element);
    void addFrame(ActionFrame* frame, int index, int easingType, const std::vector<float>& parameters);
    float frameTime(const ActionFrame* frame) const;

    float _unitTime = 0.1f;
    int _actionTag = 0;
    engine::Spawn* _spawn = nullptr;            // retained
    engine::ActionInterval* _action = nullptr;  // retained: the sequence last played
    engine::ui::Widget* _target = nullptr;      // not retained
    std::array<engine::Vector<ActionFrame*>, static_cast<std::size_t>(ActionFrameKind::COUNT)> _frameLists;
};

} // namespace editor
