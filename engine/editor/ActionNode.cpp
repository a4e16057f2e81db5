/*
 * Turns one widget's key frames into engine actions for playing, or into a pose at a given time.
 * Reading an element makes one frame per property present and files it by kind in _frameLists;
 * bindTargetFromRoot then looks up the widget. setUnitTime builds the spawn that play needs, so it
 * must come after the frames and the target are in place. play wraps the spawn in a sequence,
 * which runTimelineAction, stop and isTimelineDone work on. seekToTime uses neither and applies
 * frames to the node directly.
 */
#include "editor/ActionNode.h"

#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "editor/ActionFadeFrame.h"
#include "editor/ActionMoveFrame.h"
#include "editor/ActionRotationFrame.h"
#include "editor/ActionScaleFrame.h"
#include "editor/ActionTintFrame.h"
#include "editor/EditorJsonAccess.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace editor {

namespace {

// Keeps the low eight bits and does not clamp: 255 stays 255, 256 becomes 0 and -1 becomes 255.
std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xff);
}

} // namespace

ActionNode* ActionNode::create()
{
    auto* node = new (std::nothrow) ActionNode();
    if (node != nullptr)
        node->autorelease();
    return node;
}

ActionNode::~ActionNode()
{
    engine::safeRelease(_spawn);
    engine::safeRelease(_action);
}

void ActionNode::initWithJson(const rapidjson::Value& object, engine::Ref* root)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    _actionTag = json->getIntValue(object, "ActionTag");
    const int frameCount = json->getArrayCount(object, "actionframelist");
    for (int i = 0; i < frameCount; ++i)
        addFramesFromJson(json->getSubValue(object, "actionframelist", i));
    // The tag must be read by now, as the lookup searches for _actionTag.
    bindTargetFromRoot(root);
}

void ActionNode::addFramesFromJson(const rapidjson::Value& element)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const int index = json->getIntValue(element, "frameid");
    const int easingType = json->getIntValue(element, "tweenType");
    std::vector<float> parameters;
    const int parameterCount = json->getArrayCount(element, "tweenParameter");
    for (int i = 0; i < parameterCount; ++i)
        parameters.push_back(json->getFloatFromArray(element, "tweenParameter", i));

    // One element may key several properties at the same index; the pair keys count as present
    // by their first key only.
    if (json->isPresent(element, "positionx"))
    {
        ActionMoveFrame* frame = ActionMoveFrame::create();
        frame->setPosition(engine::Vec2(json->getFloatValue(element, "positionx"),
                                        json->getFloatValue(element, "positiony")));
        addFrame(frame, index, easingType, parameters);
    }
    if (json->isPresent(element, "scalex"))
    {
        ActionScaleFrame* frame = ActionScaleFrame::create();
        frame->setScaleX(json->getFloatValue(element, "scalex"));
        frame->setScaleY(json->getFloatValue(element, "scaley"));
        addFrame(frame, index, easingType, parameters);
    }
    if (json->isPresent(element, "rotation"))
    {
        ActionRotationFrame* frame = ActionRotationFrame::create();
        frame->setRotation(json->getFloatValue(element, "rotation"));
        addFrame(frame, index, easingType, parameters);
    }
    if (json->isPresent(element, "opacity"))
    {
        ActionFadeFrame* frame = ActionFadeFrame::create();
        frame->setOpacity(json->getIntValue(element, "opacity"));
        addFrame(frame, index, easingType, parameters);
    }
    if (json->isPresent(element, "colorr"))
    {
        ActionTintFrame* frame = ActionTintFrame::create();
        frame->setColor(engine::Color3B(lowByte(json->getIntValue(element, "colorr")),
                                        lowByte(json->getIntValue(element, "colorg")),
                                        lowByte(json->getIntValue(element, "colorb"))));
        addFrame(frame, index, easingType, parameters);
    }
}

void ActionNode::addFrame(ActionFrame* frame, int index, int easingType, const std::vector<float>& parameters)
{
    if (frame == nullptr)
        return;
    frame->setFrameIndex(index);
    frame->setEasingType(easingType);
    frame->setEasingParameters(parameters);
    // Frames are appended in file order and not sorted, while buildTimelineAction and seekToTime
    // take neighbours as earlier and later, so each property's frame ids must come in rising
    // order.
    _frameLists[static_cast<std::size_t>(frame->getFrameType())].pushBack(frame);
}

const engine::Vector<ActionFrame*>& ActionNode::getFrameList(ActionFrameKind kind) const
{
    return _frameLists[static_cast<std::size_t>(kind)];
}

// A root that is null or no Widget leaves the earlier target in place; otherwise the result of the
// search replaces it.
void ActionNode::bindTargetFromRoot(engine::Ref* root)
{
    auto* widget = dynamic_cast<engine::ui::Widget*>(root);
    if (widget == nullptr)
        return;
    _target = engine::ui::Widget::findWidgetByActionTag(widget, _actionTag);
}

engine::Node* ActionNode::getTargetNode() const
{
    return _target;
}

// Durations are fixed in the spawn when it is built, so a new unit time reaches playback only
// through this rebuild.
void ActionNode::setUnitTime(float seconds)
{
    _unitTime = seconds;
    buildTimelineAction();
}

float ActionNode::frameTime(const ActionFrame* frame) const
{
    return _unitTime * static_cast<float>(frame->getFrameIndex());
}

int ActionNode::getFirstFrameIndex() const
{
    // Marks whether a frame has been seen, since a plain start from 0 would hide a smallest index
    // above it: frames 5 and 12 give 5.
    bool any = false;
    int first = 0;
    for (const auto& list : _frameLists)
    {
        for (ActionFrame* frame : list)
        {
            first = any ? std::min(first, frame->getFrameIndex()) : frame->getFrameIndex();
            any = true;
        }
    }
    return first;
}

int ActionNode::getLastFrameIndex() const
{
    bool any = false;
    int last = 0;
    for (const auto& list : _frameLists)
    {
        for (ActionFrame* frame : list)
        {
            last = any ? std::max(last, frame->getFrameIndex()) : frame->getFrameIndex();
            any = true;
        }
    }
    return last;
}

// Frames at 0, 10 and 25 with a unit time of 0.1 give two steps of 1.0 and 1.5 seconds. The first
// key frame makes no step of its own, so the sequence starts from the value the node has then, and
// a property with a single key frame adds nothing.
engine::Spawn* ActionNode::buildTimelineAction()
{
    if (_target == nullptr)
        return nullptr;

    engine::Vector<engine::FiniteTimeAction*> properties;
    for (const auto& list : _frameLists)
    {
        engine::Vector<engine::FiniteTimeAction*> steps;
        for (std::size_t i = 1; i < list.size(); ++i)
        {
            ActionFrame* previous = list.at(i - 1);
            ActionFrame* frame = list.at(i);
            const float duration =
                _unitTime * static_cast<float>(frame->getFrameIndex() - previous->getFrameIndex());
            // From the previous key frame, so that a turn keeps its direction and size.
            if (engine::ActionInterval* step = frame->getActionFrom(duration, previous))
                steps.pushBack(step);
        }
        if (steps.empty())
            continue;
        if (engine::Sequence* sequence = engine::Sequence::create(steps))
            properties.pushBack(sequence);
    }

    engine::safeRelease(_spawn);
    engine::safeRelease(_action);
    if (properties.empty())
        return nullptr;
    _spawn = engine::Spawn::create(properties);
    // Keeps the spawn for later calls of play; the next rebuild or the destructor gives it back.
    engine::safeRetain(_spawn);
    return _spawn;
}

void ActionNode::play()
{
    if (_target == nullptr || _spawn == nullptr)
        return;
    engine::safeRelease(_action);
    _action = engine::Sequence::create(_spawn);
    engine::safeRetain(_action);
    runTimelineAction();
}

void ActionNode::runTimelineAction()
{
    if (engine::Node* node = getTargetNode())
    {
        if (_action != nullptr)
            node->runAction(_action);
    }
}

void ActionNode::stop()
{
    engine::Node* node = getTargetNode();
    if (node != nullptr && _action != nullptr)
        node->stopAction(_action);
}

bool ActionNode::isTimelineDone() const
{
    return _action == nullptr || _action->isDone();
}

// Searches each property's list for the first frame at or after the time. With a unit time of 0.1,
// frames at 0 and 10 and a time of 0.25, the duration is 1.0 and the progress 0.25, so a turn from
// 0 to 360 without easing stands at 90.
bool ActionNode::seekToTime(float time)
{
    if (getTargetNode() == nullptr)
        return false;
    bool found = false;
    for (const auto& list : _frameLists)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            ActionFrame* frame = list.at(i);
            const float at = frameTime(frame);
            if (at == time)
            {
                applyFrameAt(nullptr, frame, 1.0f, 1.0f);
                found = true;
                break;
            }
            if (at < time)
                continue;
            // Before a property's first key frame there is nothing to blend from, so that frame is
            // applied whole.
            if (i == 0)
            {
                applyFrameAt(nullptr, frame, 1.0f, 1.0f);
                found = false;
                break;
            }
            ActionFrame* source = list.at(i - 1);
            const float duration =
                _unitTime * static_cast<float>(frame->getFrameIndex() - source->getFrameIndex());
            // Two key frames at one index leave no time between them: take the later one whole.
            const float progress = duration != 0.0f ? (time - frameTime(source)) / duration : 1.0f;
            // The earlier frame is applied whole first, because the step to the later one starts
            // from the node's present state; a RotateBy would otherwise add its part to whatever
            // angle the node last had.
            applyFrameAt(nullptr, source, duration, 1.0f);
            applyFrameAt(source, frame, duration, progress);
            found = true;
            break;
        }
    }
    return found;
}

// Drives an action by hand instead of running it on the node: startWithTarget ties it to the node,
// and update sets the state for the given progress, 1 being the end. The action is not stored, so
// stop and isTimelineDone know nothing of it.
void ActionNode::applyFrameAt(ActionFrame* source, ActionFrame* frame, float duration, float progress)
{
    engine::Node* node = getTargetNode();
    if (node == nullptr || frame == nullptr)
        return;
    engine::ActionInterval* action = frame->getActionFrom(duration, source);
    if (action == nullptr)
        return;
    action->startWithTarget(node);
    action->update(progress);
}

} // namespace editor
