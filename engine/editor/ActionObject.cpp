/*
 * Reads one timeline: name, loop flag and unit time first, then one ActionNode per entry of
 * "actionnodelist". The unit time has to be known before the nodes, since each gets it through
 * setUnitTime, which builds the spawn once initWithJson has read the frames and looked for the
 * widget. The total time comes last, from the longest span met on the way.
 */
#include "editor/ActionObject.h"

#include "base/Scheduler.h"
#include "director/Director.h"
#include "editor/EditorJsonAccess.h"

#include <algorithm>
#include <new>

namespace editor {

ActionObject* ActionObject::create()
{
    auto* object = new (std::nothrow) ActionObject();
    if (object != nullptr)
        object->autorelease();
    return object;
}

ActionObject::ActionObject()
{
    if (engine::Director* director = engine::Director::getInstance())
        _scheduler = director->getScheduler();
    engine::safeRetain(_scheduler);
}

ActionObject::~ActionObject()
{
    _actionNodeList.clear();
    engine::safeRelease(_scheduler);
}

void ActionObject::initWithJson(const rapidjson::Value& object, engine::Ref* root)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    _name = json->getStringValue(object, "name", "");
    _loop = json->getBoolValue(object, "loop");
    // Without the key the timeline runs in no time at all.
    _unitTime = json->getFloatValue(object, "unittime", 0.0f);

    int longestSpan = 0;
    const int nodeCount = json->getArrayCount(object, "actionnodelist");
    for (int i = 0; i < nodeCount; ++i)
    {
        ActionNode* node = ActionNode::create();
        if (node == nullptr)
            continue;
        node->initWithJson(json->getSubValue(object, "actionnodelist", i), root);
        node->setUnitTime(_unitTime);
        _actionNodeList.pushBack(node);
        // Spans are compared, not last indexes: nodes with frames 0 to 10 and 20 to 50 give 30, so
        // a unit time of 0.1 makes the total 3.0.
        longestSpan = std::max(longestSpan, node->getLastFrameIndex() - node->getFirstFrameIndex());
    }
    _totalTime = _unitTime * static_cast<float>(longestSpan);
}

} // namespace editor
