/*
 * Applies a JSON options object to a button: the shared widget properties first, then the
 * nine-slice switch, images, insets, size and title, and last the colour properties. One shared
 * reader is handed out, and the factory gets the same object through the registered creator.
 * Values pass from the options straight into the button, so the reader keeps nothing between
 * calls.
 */
#include "editor/ButtonReader.h"

#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/Button.h"

namespace editor {

using engine::ui::Button;
using engine::ui::Widget;

namespace {

const ObjectFactory::TypeInfo registration("ButtonReader", ButtonReader::createInstance);

} // namespace

ButtonReader* ButtonReader::getInstance()
{
    static ButtonReader* instance = new ButtonReader();
    return instance;
}

engine::Ref* ButtonReader::createInstance()
{
    // Returns the shared reader rather than a new object, so a caller must not release it as if it
    // owned it.
    return getInstance();
}

void ButtonReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another type skips the button part but still gets the shared and colour
    // properties.
    if (auto* button = dynamic_cast<Button*>(widget))
    {
        button->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        const Image normal = readImage(options, "normalData");
        button->loadNormalImage(normal.path, normal.kind);
        const Image pressed = readImage(options, "pressedData");
        button->loadPressedImage(pressed.path, pressed.kind);
        const Image disabled = readImage(options, "disabledData");
        button->loadDisabledImage(disabled.path, disabled.kind);
        applyInsetsSizeAndTitle(button, options);
    }
    applyColorProperties(widget, options);
}

void ButtonReader::applyInsetsSizeAndTitle(Button* button, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    if (json->getBoolValue(options, "scale9Enable"))
    {
        button->setCapInsets(readCapInsets(options));
        // The size needs both numbers; with one missing the button keeps its size.
        if (json->isPresent(options, "scale9Width") && json->isPresent(options, "scale9Height"))
            button->setSize(engine::Size(json->getFloatValue(options, "scale9Width"),
                                         json->getFloatValue(options, "scale9Height")));
    }
    // Without "text" the title stays as it is, but its colour is still set, each missing channel
    // counting as 255.
    if (const char* text = json->getStringValue(options, "text"))
        button->setTitleText(text);
    button->setTitleColor(engine::Color3B(readByte(options, "textColorR", 255), readByte(options, "textColorG", 255),
                                          readByte(options, "textColorB", 255)));
    if (json->isPresent(options, "fontSize"))
        button->setTitleFontSize(static_cast<float>(json->getIntValue(options, "fontSize")));
    if (json->isPresent(options, "fontName"))
        button->setTitleFontName(readText(options, "fontName"));
}

} // namespace editor
