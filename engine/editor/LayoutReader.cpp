/*
 * Applies a layout's options from an editor file on top of the common widget step. applyProperties
 * runs the base reader, then the layout keys if the widget really is a Layout, then the colour
 * step. The layout steps are static and keep no state, so other readers can call them singly. A
 * static record enters the reader in the object factory by name, and the factory gets the one
 * shared instance.
 */
#include "editor/LayoutReader.h"

#include "director/Director.h"
#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "ui/Layout.h"

namespace editor {

using engine::ui::Layout;
using engine::ui::Widget;

namespace {

// Stores just the name and the function pointer; the reader itself is built on the first call of
// getInstance.
const ObjectFactory::TypeInfo registration("LayoutReader", LayoutReader::createInstance);

} // namespace

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader* instance = new LayoutReader();
    return instance;
}

// Matches the factory's creation signature but hands out the singleton, so repeated calls return
// the same object.
engine::Ref* LayoutReader::createInstance()
{
    return getInstance();
}

void LayoutReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another type skips the layout keys and still gets the common and colour steps.
    if (auto* layout = dynamic_cast<Layout*>(widget))
        applyLayoutKeys(layout, options, true);
    applyColorProperties(widget, options);
}

void LayoutReader::applyLayoutKeys(Layout* layout, const rapidjson::Value& options, bool imageColour)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    // "adaptScreen" wins over the stored size: "width" and "height" are then not read, and without
    // a director the size becomes zero.
    if (json->getBoolValue(options, "adaptScreen"))
    {
        const engine::Director* director = engine::Director::getInstance();
        layout->setSize(director != nullptr ? director->getWinSize() : engine::Size::ZERO);
    }
    else
    {
        layout->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
    }
    layout->setClippingEnabled(json->getBoolValue(options, "clipAble"));
    applyBackGroundColours(layout, options);
    const Image image = readImage(options, "backGroundImageData");
    layout->setBackGroundImage(image.path, image.kind);
    applyBackGroundCapInsets(layout, options);
    // The file holds the enum's numeric value, so renumbering Layout::Type would change the
    // meaning of existing files.
    layout->setLayoutType(static_cast<Layout::Type>(json->getIntValue(options, "layoutType")));
    if (imageColour)
        layout->setBackGroundImageColor(engine::Color3B(readByte(options, "colorR", 0), readByte(options, "colorG", 0),
                                                        readByte(options, "colorB", 0)));
}

void LayoutReader::applyBackGroundColours(Layout* layout, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    layout->setBackGroundImageScale9Enabled(json->getBoolValue(options, "backGroundScale9Enable"));
    const engine::Color3B solid(readByte(options, "bgColorR", 0), readByte(options, "bgColorG", 0),
                                readByte(options, "bgColorB", 0));
    const engine::Color3B start(readByte(options, "bgStartColorR", 0), readByte(options, "bgStartColorG", 0),
                                readByte(options, "bgStartColorB", 0));
    const engine::Color3B end(readByte(options, "bgEndColorR", 0), readByte(options, "bgEndColorG", 0),
                              readByte(options, "bgEndColorB", 0));
    layout->setBackGroundColorVector(
        engine::Vec2(json->getFloatValue(options, "vectorX"), json->getFloatValue(options, "vectorY")));
    layout->setBackGroundColorType(
        static_cast<Layout::BackGroundColorType>(json->getIntValue(options, "colorType")));
    // The gradient pair and the solid colour are both handed over whatever "colorType" says; the
    // two overloads differ only in their argument count.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(readByte(options, "bgColorOpacity", 0));
}

// Tests the same key that sets the nine-slice switch in applyBackGroundColours, so a plain
// background's insets are left untouched.
void LayoutReader::applyBackGroundCapInsets(Layout* layout, const rapidjson::Value& options)
{
    if (EditorJsonAccess::getInstance()->getBoolValue(options, "backGroundScale9Enable"))
        layout->setBackGroundImageCapInsets(readCapInsets(options));
}

} // namespace editor
