/*
 * Applies the base widget keys, the bitmap font with its string, and then the colours. One reader
 * is shared by all callers of createInstance, and it holds no data between calls.
 */
#include "editor/TextBMFontReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/TextBMFont.h"

namespace editor {

using engine::ui::TextBMFont;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("TextBMFontReader", TextBMFontReader::createInstance);

} // namespace

TextBMFontReader* TextBMFontReader::getInstance()
{
    static TextBMFontReader* instance = new TextBMFontReader();
    return instance;
}

engine::Ref* TextBMFontReader::createInstance()
{
    return getInstance();
}

void TextBMFontReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    if (auto* label = dynamic_cast<TextBMFont*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const rapidjson::Value& font = json->getSubValue(options, "fileNameData");
        // Another resource type leaves the label's font as it was, yet the string below is still
        // set.
        if (json->getIntValue(font, "resourceType") == 0)
            label->setFntFile(resolveResourcePath(font, "path", 0));
        label->setString(readText(options, "text"));
    }
    applyColorProperties(widget, options);
}

} // namespace editor
