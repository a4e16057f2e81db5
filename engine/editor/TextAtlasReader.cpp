/*
 * Applies the base widget keys, then the character map, then the colours, through one shared
 * reader that the object factory gets from createInstance. The map goes to the atlas in a single
 * setProperty call, so an incomplete set of keys changes nothing on it, while the base keys and
 * colours are still applied.
 */
#include "editor/TextAtlasReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/TextAtlas.h"

namespace editor {

using engine::ui::TextAtlas;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("TextAtlasReader", TextAtlasReader::createInstance);

} // namespace

TextAtlasReader* TextAtlasReader::getInstance()
{
    static TextAtlasReader* instance = new TextAtlasReader();
    return instance;
}

engine::Ref* TextAtlasReader::createInstance()
{
    return getInstance();
}

void TextAtlasReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    auto* atlas = dynamic_cast<TextAtlas*>(widget);
    if (atlas != nullptr && hasCharMap(options))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const rapidjson::Value& map = json->getSubValue(options, "charMapFileData");
        // Resource type 0 is a plain file path; with another type the atlas keeps the character
        // map it had.
        if (json->getIntValue(map, "resourceType") == 0)
            atlas->setProperty(readText(options, "stringValue"), resolveResourcePath(map, "path", 0),
                               json->getIntValue(options, "itemWidth"), json->getIntValue(options, "itemHeight"),
                               readText(options, "startCharMap"));
    }
    applyColorProperties(widget, options);
}

bool TextAtlasReader::hasCharMap(const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    for (const char* key : {"stringValue", "charMapFile", "itemWidth", "itemHeight", "startCharMap"})
    {
        // One missing key rejects the whole map. The key tested is "charMapFile", but the path is
        // later taken from "charMapFileData".
        if (!json->isPresent(options, key))
            return false;
    }
    return true;
}

} // namespace editor
