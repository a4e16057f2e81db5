#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor/ActionObject.h"

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>

namespace editor {

// The UI timelines of every layout file read, by the file's name after its last "/".
class ActionManagerEx : public engine::Ref
{
public:
    // Made on first use and kept for the rest of the process.
    static ActionManagerEx* getInstance();

    // Builds the timelines of `animation` for the widgets under `root`. A file name already
    // loaded keeps the timelines it got first.
    void loadActionsFromJson(const char* fileName, const rapidjson::Value& animation, engine::Ref* root);

    // Null for a file never loaded.
    const engine::Vector<ActionObject*>* getActionList(const char* fileName) const;

private:
    ActionManagerEx() = default;

    std::unordered_map<std::string, engine::Vector<ActionObject*>> _actionDic;
};

} // namespace editor
