/*
 * Applies the base widget keys, then the text field's own keys, then the colours. The middle step
 * is a static method that needs no reader, so other loading code can call it with just a field and
 * its JSON. Keys tested with isPresent leave the field's current value alone when missing; the
 * text and the two mode switches are set each time.
 */
#include "editor/TextFieldReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/TextField.h"

namespace editor {

using engine::ui::TextField;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("TextFieldReader", TextFieldReader::createInstance);

} // namespace

TextFieldReader* TextFieldReader::getInstance()
{
    static TextFieldReader* instance = new TextFieldReader();
    return instance;
}

engine::Ref* TextFieldReader::createInstance()
{
    return getInstance();
}

void TextFieldReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another type skips this step but still gets the base keys and colours.
    if (auto* field = dynamic_cast<TextField*>(widget))
        applyTextFieldKeys(field, options);
    applyColorProperties(widget, options);
}

void TextFieldReader::applyTextFieldKeys(TextField* field, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    if (json->isPresent(options, "placeHolder"))
        field->setPlaceHolder(readText(options, "placeHolder"));
    field->setText(readText(options, "text"));
    if (json->isPresent(options, "fontSize"))
        field->setFontSize(json->getIntValue(options, "fontSize"));
    if (json->isPresent(options, "fontName"))
        field->setFontName(readText(options, "fontName"));
    // Width and height go in as one size, so a file with just one of them changes nothing.
    if (json->isPresent(options, "touchSizeWidth") && json->isPresent(options, "touchSizeHeight"))
        field->setTouchSize(engine::Size(json->getFloatValue(options, "touchSizeWidth"),
                                         json->getFloatValue(options, "touchSizeHeight")));
    const bool maxLengthEnabled = json->getBoolValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The limit is read when the switch is on; otherwise the field keeps its earlier number,
    // unused keys in the file being ignored.
    if (maxLengthEnabled)
        field->setMaxLength(json->getIntValue(options, "maxLength"));
    const bool passwordEnabled = json->getBoolValue(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled)
        field->setPasswordStyleText(readText(options, "passwordStyleText"));
}

} // namespace editor
