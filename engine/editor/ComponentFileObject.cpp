/*
 * Reads the part of a scene component's JSON that comes before the type-specific values, naming
 * the component on the way.
 */
#include "editor/ComponentFileObject.h"

#include "editor/EditorJsonAccess.h"
#include "scene/Component.h"

namespace editor {

const rapidjson::Value* readComponentFileData(engine::Component& component, const void* json,
                                              std::string& className)
{
    if (json == nullptr)
        return nullptr;
    const rapidjson::Value& object = *static_cast<const rapidjson::Value*>(json);
    const EditorJsonAccess* access = EditorJsonAccess::getInstance();
    const char* classname = access->getStringValue(object, "classname");
    if (classname == nullptr)
        return nullptr;
    className = classname;
    const char* name = access->getStringValue(object, "name");
    component.setName(name != nullptr ? name : className);
    const rapidjson::Value& fileData = access->getSubValue(object, "fileData");
    // The pointer leads into the caller's JSON, so it holds only while that document lives. On
    // null from here the component's name and className have already been set.
    return access->isPresent(fileData) ? &fileData : nullptr;
}

} // namespace editor
