/*
 * Turns the JSON options of one node into setter calls on a widget, reading values through the
 * shared EditorJsonAccess. applyProperties runs the common step with screen adaptation allowed,
 * and that step ends with the layout parameter. Colour, anchor point and flips form a separate
 * step that applyProperties does not run, so a caller wanting them must ask for them afterwards.
 * The static helpers turn keys and sub-objects into paths, images, rectangles, texts and bytes; a
 * file path depends on the directory GUIReader holds at the moment of the call.
 */
#include "editor/WidgetReader.h"

#include "director/Director.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ObjectFactory.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/RelativeLayoutParameter.h"
#include "ui/Widget.h"

#include <cstdint>

namespace editor {

using engine::ui::LinearLayoutParameter;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;

namespace {

// Built during static initialisation; pairs the class name with createInstance for the class
// factory.
const ObjectFactory::TypeInfo widgetReaderRegistration("WidgetReader", WidgetReader::createInstance);

} // namespace

// Built on the first call and kept through a plain static pointer, so no destructor runs for it
// when statics are torn down.
WidgetReader* WidgetReader::getInstance()
{
    static WidgetReader* instance = new WidgetReader();
    return instance;
}

engine::Ref* WidgetReader::createInstance()
{
    return getInstance();
}

void WidgetReader::applyProperties(Widget* widget, const rapidjson::Value& options)
{
    applyCommonProperties(widget, options, true);
}

// Keys tested with isPresent leave the widget's value alone when absent. The others are written on
// every call with a fallback, so a node without "x" and "y" is moved to (0, 0) whatever position
// it had.
void WidgetReader::applyCommonProperties(Widget* widget, const rapidjson::Value& options, bool readAdaptScreen)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();

    if (json->isPresent(options, "ignoreSize"))
        widget->setIgnoreSize(json->getBoolValue(options, "ignoreSize"));
    // The integers are cast straight to the enums, so the numbers in the file have to match the
    // enumerator values.
    widget->setSizeType(static_cast<Widget::SizeType>(json->getIntValue(options, "sizeType")));
    widget->setPositionType(static_cast<Widget::PositionType>(json->getIntValue(options, "positionType")));
    widget->setSizePercent(engine::Vec2(json->getFloatValue(options, "sizePercentX"),
                                        json->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(engine::Vec2(json->getFloatValue(options, "positionPercentX"),
                                            json->getFloatValue(options, "positionPercentY")));

    // "adaptScreen" wins over "width" and "height", which are then not read. Without a director
    // the widget gets size zero.
    if (readAdaptScreen && json->getBoolValue(options, "adaptScreen"))
    {
        const engine::Director* director = engine::Director::getInstance();
        widget->setSize(director != nullptr ? director->getWinSize() : engine::Size::ZERO);
    }
    else
    {
        widget->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
    }

    widget->setTag(json->getIntValue(options, "tag"));
    widget->setActionTag(json->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json->getBoolValue(options, "touchAble"));
    widget->setWidgetName(json->getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(json->getFloatValue(options, "x"), json->getFloatValue(options, "y")));
    // Scale is set only when named: falling back to 0 would collapse the widget.
    if (json->isPresent(options, "scaleX"))
        widget->setScaleX(json->getFloatValue(options, "scaleX"));
    if (json->isPresent(options, "scaleY"))
        widget->setScaleY(json->getFloatValue(options, "scaleY"));
    if (json->isPresent(options, "rotation"))
        widget->setRotation(json->getFloatValue(options, "rotation"));
    if (json->isPresent(options, "visible"))
        widget->setVisible(json->getBoolValue(options, "visible"));
    widget->setLocalZOrder(json->getIntValue(options, "ZOrder"));

    if (json->isPresent(options, "layoutParameter"))
        applyLayoutParameter(widget, json->getSubValue(options, "layoutParameter"));
}

// Type 1 builds a linear parameter and type 2 a relative one; both then take the same four
// margins.
void WidgetReader::applyLayoutParameter(Widget* widget, const rapidjson::Value& parameter)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    engine::ui::LayoutParameter* layoutParameter = nullptr;
    switch (json->getIntValue(parameter, "type"))
    {
    case 1:
    {
        LinearLayoutParameter* linear = LinearLayoutParameter::create();
        linear->setGravity(
            static_cast<LinearLayoutParameter::LinearGravity>(json->getIntValue(parameter, "gravity")));
        layoutParameter = linear;
        break;
    }
    case 2:
    {
        RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
        relative->setRelativeName(json->getStringValue(parameter, "relativeName", ""));
        relative->setRelativeToWidgetName(json->getStringValue(parameter, "relativeToName", ""));
        relative->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(json->getIntValue(parameter, "align")));
        layoutParameter = relative;
        break;
    }
    // Any other number, including the 0 read from a missing "type", keeps the layout parameter the
    // widget already has.
    default:
        return;
    }
    layoutParameter->setMargin(engine::ui::Margin(
        json->getFloatValue(parameter, "marginLeft"), json->getFloatValue(parameter, "marginTop"),
        json->getFloatValue(parameter, "marginRight"), json->getFloatValue(parameter, "marginDown")));
    widget->setLayoutParameter(layoutParameter);
}

// A missing colour channel counts as 255, so a node without colours turns the widget white.
// Opacity is guarded instead, because its fallback of 0 would make the widget invisible.
void WidgetReader::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    if (json->isPresent(options, "opacity"))
        widget->setOpacity(readByte(options, "opacity", 0));
    widget->setColor(engine::Color3B(readByte(options, "colorR", 255), readByte(options, "colorG", 255),
                                     readByte(options, "colorB", 255)));
    applyAnchorPoint(widget, options);
    widget->setFlippedX(json->getBoolValue(options, "flipX"));
    widget->setFlippedY(json->getBoolValue(options, "flipY"));
}

void WidgetReader::applyAnchorPoint(Widget* widget, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const bool hasX = json->isPresent(options, "anchorPointX");
    const bool hasY = json->isPresent(options, "anchorPointY");
    if (!hasX && !hasY)
        return;
    // The current anchor fills in the axis that is not named: with (0.5, 0.5) and only
    // "anchorPointX" given as 0, the result is (0, 0.5).
    const engine::Vec2& current = widget->getAnchorPoint();
    widget->setAnchorPoint(engine::Vec2(json->getFloatValue(options, "anchorPointX", current.x),
                                        json->getFloatValue(options, "anchorPointY", current.y)));
}

std::string WidgetReader::resolveResourcePath(const rapidjson::Value& image, const char* key, int resourceKind)
{
    const char* text = EditorJsonAccess::getInstance()->getStringValue(image, key);
    // Tested before use, since building or extending a std::string from a null pointer is
    // undefined.
    if (text == nullptr)
        return {};
    switch (resourceKind)
    {
    case 0:
        // Plain concatenation: "ui/" and "a.png" give "ui/a.png", so the directory has to bring
        // its own trailing separator.
        return GUIReader::getInstance()->getFilePath() + text;
    case 1:
        return text;
    default:
        return {};
    }
}

WidgetReader::Image WidgetReader::readImage(const rapidjson::Value& options, const char* key)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const rapidjson::Value& image = json->getSubValue(options, key);
    const int kind = json->getIntValue(image, "resourceType");
    Image result;
    // The number is cast even when it is neither 0 nor 1; the path is empty in that case, so
    // callers can tell from the path.
    result.kind = static_cast<engine::ui::TextureResType>(kind);
    result.path = resolveResourcePath(image, "path", kind);
    return result;
}

engine::Rect WidgetReader::readCapInsets(const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    return engine::Rect(json->getFloatValue(options, "capInsetsX"), json->getFloatValue(options, "capInsetsY"),
                        json->getFloatValue(options, "capInsetsWidth"),
                        json->getFloatValue(options, "capInsetsHeight"));
}

std::string WidgetReader::readText(const rapidjson::Value& options, const char* key)
{
    const char* text = EditorJsonAccess::getInstance()->getStringValue(options, key);
    return text != nullptr ? text : std::string();
}

// Values outside 0 to 255 wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
std::uint8_t WidgetReader::readByte(const rapidjson::Value& options, const char* key, int def)
{
    return static_cast<std::uint8_t>(EditorJsonAccess::getInstance()->getIntValue(options, key, def) & 0xff);
}

} // namespace editor
