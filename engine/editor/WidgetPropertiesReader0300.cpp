#include "editor/WidgetPropertiesReader0300.h"

#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ObjectFactory.h"
#include "editor/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace editor {

using engine::ui::Widget;

namespace {

template <class T>
bool isKind(Widget* widget)
{
    return dynamic_cast<T*>(widget) != nullptr;
}

} // namespace

const char* WidgetPropertiesReader0300::getReaderNameForType(Widget* widget)
{
    // The most derived kinds first.
    static const struct
    {
        bool (*matches)(Widget*);
        const char* reader;
    } kinds[] = {
        {isKind<engine::ui::Button>, "ButtonReader"},
        {isKind<engine::ui::CheckBox>, "CheckBoxReader"},
        {isKind<engine::ui::ImageView>, "ImageViewReader"},
        {isKind<engine::ui::TextAtlas>, "TextAtlasReader"},
        {isKind<engine::ui::TextBMFont>, "TextBMFontReader"},
        {isKind<engine::ui::Text>, "TextReader"},
        {isKind<engine::ui::LoadingBar>, "LoadingBarReader"},
        {isKind<engine::ui::Slider>, "SliderReader"},
        {isKind<engine::ui::TextField>, "TextFieldReader"},
        {isKind<engine::ui::ListView>, "ListViewReader"},
        {isKind<engine::ui::ScrollView>, "ScrollViewReader"},
        {isKind<engine::ui::PageView>, "PageViewReader"},
        {isKind<engine::ui::Layout>, "LayoutReader"},
    };
    for (const auto& kind : kinds)
    {
        if (kind.matches(widget))
            return kind.reader;
    }
    return "WidgetReader";
}

Widget* WidgetPropertiesReader0300::createWidgetFromTree(const rapidjson::Value& node)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const std::string className = json->getStringValue(node, "classname", "");
    const rapidjson::Value& options = json->getSubValue(node, "options");

    ObjectFactory* factory = ObjectFactory::getInstance();
    Widget* widget = factory->createWidget(className);
    if (widget == nullptr)
        return nullptr;

    if (WidgetReaderProtocol* reader = factory->createReader(ObjectFactory::currentClassName(className) + "Reader"))
    {
        applyRegisteredReader(reader, widget, options);
    }
    else
    {
        if (WidgetReaderProtocol* fallback = factory->createReader(getReaderNameForType(widget)))
            applyRegisteredReader(fallback, widget, options);
        applyCustomStep(className, widget, options);
    }

    const int childCount = json->getArrayCount(node, "children");
    for (int i = 0; i < childCount; ++i)
    {
        if (Widget* child = createWidgetFromTree(json->getSubValue(node, "children", i)))
            attachChild(widget, child);
    }
    return widget;
}

void WidgetPropertiesReader0300::applyCustomStep(const std::string& className, Widget* widget,
                                                 const rapidjson::Value& options)
{
    rapidjson::Document customOptions;
    const char* text = EditorJsonAccess::getInstance()->getStringValue(options, "customProperty");
    if (text != nullptr)
        customOptions.Parse(text);
    if (text == nullptr || customOptions.HasParseError())
        customOptions.SetNull();
    applyCustomProperties(className, widget, customOptions);
}

void WidgetPropertiesReader0300::attachChild(Widget* parent, Widget* child) const
{
    auto* pageView = dynamic_cast<engine::ui::PageView*>(parent);
    auto* page = dynamic_cast<engine::ui::Layout*>(child);
    if (pageView != nullptr && page != nullptr)
    {
        pageView->addPage(page);
        return;
    }
    if (auto* listView = dynamic_cast<engine::ui::ListView*>(parent))
    {
        listView->pushBackItem(child);
        return;
    }
    // A page view's child that is no layout cannot be a page; it is added as to any layout.
    if (dynamic_cast<engine::ui::Layout*>(parent) != nullptr)
    {
        parent->addChild(child);
        return;
    }
    // A plain widget places its children from its anchor point, as the editor shows them.
    if (child->getPositionType() == Widget::PositionType::PERCENT)
        child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
    child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
    parent->addChild(child);
}

void WidgetPropertiesReader0300::applyRegisteredReader(WidgetReaderProtocol* reader, Widget* widget,
                                                       const rapidjson::Value& options)
{
    reader->applyProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCustomProperties(const std::string& className, Widget* widget,
                                                       const rapidjson::Value& customOptions)
{
    GUIReader* guiReader = GUIReader::getInstance();
    const auto objects = guiReader->getCustomObjects();
    const auto callbacks = guiReader->getCustomCallbacks();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    if (object == objects.end() || callback == callbacks.end() || object->second == nullptr ||
        callback->second == nullptr)
        return;
    (object->second->*(callback->second))(className, widget, customOptions);
}

void WidgetPropertiesReader0300::applyWidgetProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyCommonProperties(widget, options, false);
}

void WidgetPropertiesReader0300::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::getInstance()->applyColorProperties(widget, options);
}

} // namespace editor
