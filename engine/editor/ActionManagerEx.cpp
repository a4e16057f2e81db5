/*
 * Reads the "actionlist" array of a layout file into timelines and files them in one map under the
 * file's bare name, so loading and lookup must both go through fileKey to meet.
 */
#include "editor/ActionManagerEx.h"

#include "editor/EditorJsonAccess.h"

namespace editor {

namespace {

// "ui/menu/main.json" gives "main.json"; null and a path ending in "/" both give an empty key.
std::string fileKey(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    static ActionManagerEx* instance = new ActionManagerEx();
    return instance;
}

void ActionManagerEx::loadActionsFromJson(const char* fileName, const rapidjson::Value& animation,
                                          engine::Ref* root)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    engine::Vector<ActionObject*> objects;
    const int count = json->getArrayCount(animation, "actionlist");
    for (int i = 0; i < count; ++i)
    {
        ActionObject* object = ActionObject::create();
        if (object == nullptr)
            continue;
        object->initWithJson(json->getSubValue(animation, "actionlist", i), root);
        objects.pushBack(object);
    }
    // emplace leaves an existing entry alone, so a second load builds its objects and then drops
    // them.
    _actionDic.emplace(fileKey(fileName), std::move(objects));
}

const engine::Vector<ActionObject*>* ActionManagerEx::getActionList(const char* fileName) const
{
    const auto it = _actionDic.find(fileKey(fileName));
    return it == _actionDic.end() ? nullptr : &it->second;
}

} // namespace editor
