/*
 * Applies the base widget keys, then the label's own keys, then the colours, using one shared
 * reader without state. The label step is static and can be called without a reader. Touch zoom
 * and the string are set on each call, while font, area and alignment keep the label's current
 * values when their keys are missing.
 */
#include "editor/TextReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/Text.h"

namespace editor {

using engine::ui::Text;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("TextReader", TextReader::createInstance);

} // namespace

TextReader* TextReader::getInstance()
{
    static TextReader* instance = new TextReader();
    return instance;
}

engine::Ref* TextReader::createInstance()
{
    return getInstance();
}

void TextReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    if (auto* text = dynamic_cast<Text*>(widget))
        applyTextKeys(text, options);
    applyColorProperties(widget, options);
}

void TextReader::applyTextKeys(Text* text, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    text->setTouchScaleChangeEnabled(json->getBoolValue(options, "touchScaleEnable"));
    text->setString(readText(options, "text"));
    if (json->isPresent(options, "fontSize"))
        text->setFontSize(json->getIntValue(options, "fontSize"));
    if (json->isPresent(options, "fontName"))
        text->setFontName(readText(options, "fontName"));
    // Both sides of the area are needed; a lone "areaWidth" is ignored.
    if (json->isPresent(options, "areaWidth") && json->isPresent(options, "areaHeight"))
        text->setTextAreaSize(
            engine::Size(json->getFloatValue(options, "areaWidth"), json->getFloatValue(options, "areaHeight")));
    // The file holds the enum's numeric value, which is cast as it stands, so renumbering
    // TextHAlignment or TextVAlignment would change how existing files look.
    if (json->isPresent(options, "hAlignment"))
        text->setTextHorizontalAlignment(static_cast<engine::TextHAlignment>(json->getIntValue(options, "hAlignment")));
    if (json->isPresent(options, "vAlignment"))
        text->setTextVerticalAlignment(static_cast<engine::TextVAlignment>(json->getIntValue(options, "vAlignment")));
}

} // namespace editor
