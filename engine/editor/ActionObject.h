#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/ActionNode.h"

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Scheduler;
}

namespace editor {

// One named timeline of a layout file: the animated widgets with their key frames.
class ActionObject : public engine::Ref
{
public:
    // Takes the director's scheduler, when there is a director, for the timeline's playback.
    static ActionObject* create();
    ~ActionObject() override;

    // Reads "name", "loop", "unittime" and "actionnodelist"; the nodes find their widgets under
    // `root`.
    void initWithJson(const rapidjson::Value& object, engine::Ref* root);

    const std::string& getName() const { return _name; }
    bool getLoop() const { return _loop; }
    float getUnitTime() const { return _unitTime; }
    // The unit time times the longest node span in frame indexes.
    float getTotalTime() const { return _totalTime; }
    const engine::Vector<ActionNode*>& getActionNodeList() const { return _actionNodeList; }
    engine::Scheduler* getScheduler() const { return _scheduler; }

protected:
    ActionObject();

    engine::Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop = false;
    float _unitTime = 0.1f;
    engine::Scheduler* _scheduler = nullptr; // retained
    float _totalTime = 0.0f;
};

} // namespace editor
