/*
 * Loads a JSON attribute file named by a scene component's data and keeps the parsed document for
 * readers of the component. The factory makes the component by way of create, then serialize finds
 * the path and hands the full file name to parse.
 */
#include "editor/ComAttribute.h"

#include "data/FileUtils.h"
#include "editor/ComponentFileObject.h"
#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"

#include <new>

namespace editor {

namespace {

engine::Ref* createComAttribute()
{
    return ComAttribute::create();
}

const ObjectFactory::TypeInfo comAttributeRegistration("ComAttribute", createComAttribute);

} // namespace

ComAttribute* ComAttribute::create()
{
    auto* component = new (std::nothrow) ComAttribute();
    if (component != nullptr && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool ComAttribute::init()
{
    _name = "ENComAttribute";
    return true;
}

bool ComAttribute::serialize(void* json)
{
    std::string className;
    const rapidjson::Value* fileData = readComponentFileData(*this, json, className);
    if (fileData == nullptr)
        return false;
    const EditorJsonAccess* access = EditorJsonAccess::getInstance();
    const char* path = access->getStringValue(*fileData, "path");
    if (path == nullptr)
        return false;
    // A missing "resourceType" reads as -1 and fails like any other non-zero type.
    if (access->getIntValue(*fileData, "resourceType", -1) != 0)
        return false;
    // The parse result is dropped, so a caller that needs to know must look at the document's
    // error state.
    parse(engine::FileUtils::getInstance()->fullPathForFilename(path));
    return true;
}

bool ComAttribute::parse(const std::string& jsonFile)
{
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(jsonFile);
    _doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    return !_doc.HasParseError();
}

} // namespace editor
