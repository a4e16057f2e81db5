#include "editor/WidgetPropertiesReader0250.h"

#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <cstring>

namespace editor {

using engine::ui::Widget;

namespace {

using Apply = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);

struct OldClass
{
    const char* name;
    Widget* (*create)();
    Apply apply;
};

template <class T>
Widget* createWidget()
{
    return T::create();
}

const OldClass* findOldClass(const char* name)
{
    using R = WidgetPropertiesReader0250;
    static const OldClass classes[] = {
        {"Button", createWidget<engine::ui::Button>, &R::applyButtonProperties},
        {"TextButton", createWidget<engine::ui::Button>, &R::applyButtonProperties},
        {"CheckBox", createWidget<engine::ui::CheckBox>, &R::applyCheckBoxProperties},
        {"Label", createWidget<engine::ui::Text>, &R::applyTextProperties},
        {"TextArea", createWidget<engine::ui::Text>, &R::applyTextProperties},
        {"LabelAtlas", createWidget<engine::ui::TextAtlas>, &R::applyTextAtlasProperties},
        {"LabelBMFont", createWidget<engine::ui::TextBMFont>, &R::applyTextBMFontProperties},
        {"LoadingBar", createWidget<engine::ui::LoadingBar>, &R::applyLoadingBarProperties},
        {"ImageView", createWidget<engine::ui::ImageView>, &R::applyImageViewProperties},
        {"Slider", createWidget<engine::ui::Slider>, &R::applySliderProperties},
        {"TextField", createWidget<engine::ui::TextField>, &R::applyTextFieldProperties},
        {"Panel", createWidget<engine::ui::Layout>, &R::applyLayoutProperties},
        {"ScrollView", createWidget<engine::ui::ScrollView>, &R::applyScrollViewProperties},
        {"DragPanel", createWidget<engine::ui::ScrollView>, &R::applyScrollViewProperties},
    };
    if (name == nullptr)
        return nullptr;
    for (const OldClass& entry : classes)
    {
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

Widget* WidgetPropertiesReader0250::createWidgetFromTree(const rapidjson::Value& node)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const OldClass* oldClass = findOldClass(json->getStringValue(node, "classname"));
    if (oldClass == nullptr)
        return nullptr;
    Widget* widget = oldClass->create();
    if (widget == nullptr)
        return nullptr;
    (this->*oldClass->apply)(widget, json->getSubValue(node, "options"));

    const int childCount = json->getArrayCount(node, "children");
    for (int i = 0; i < childCount; ++i)
    {
        if (Widget* child = createWidgetFromTree(json->getSubValue(node, "children", i)))
            widget->addChild(child);
    }
    return widget;
}

void WidgetPropertiesReader0250::applyRegisteredReader(WidgetReaderProtocol*, Widget*, const rapidjson::Value&)
{
}

void WidgetPropertiesReader0250::applyCustomProperties(const std::string&, Widget*, const rapidjson::Value&)
{
}

void WidgetPropertiesReader0250::applyWidgetProperties(Widget* widget, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    if (json->isPresent(options, "ignoreSize"))
        widget->setIgnoreSize(json->getBoolValue(options, "ignoreSize"));
    widget->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
    widget->setTag(json->getIntValue(options, "tag"));
    widget->setActionTag(json->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json->getBoolValue(options, "touchAble"));
    widget->setWidgetName(json->getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(json->getFloatValue(options, "x"), json->getFloatValue(options, "y")));
    if (json->isPresent(options, "scaleX"))
        widget->setScaleX(json->getFloatValue(options, "scaleX"));
    if (json->isPresent(options, "scaleY"))
        widget->setScaleY(json->getFloatValue(options, "scaleY"));
    if (json->isPresent(options, "rotation"))
        widget->setRotation(json->getFloatValue(options, "rotation"));
    if (json->isPresent(options, "visible"))
        widget->setVisible(json->getBoolValue(options, "visible"));
    widget->setLocalZOrder(json->getIntValue(options, "ZOrder"));
}

void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::getInstance()->applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyKindProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    // TODO(#65): each kind's own keys, between the common and the colour step.
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextAtlasProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextBMFontProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyKindProperties(widget, options);
}

WidgetPropertiesReader0250::ImageName WidgetPropertiesReader0250::resolveImageName(const rapidjson::Value& options,
                                                                                   const char* key) const
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const char* name = json->getStringValue(options, key, "");
    ImageName image;
    if (json->getBoolValue(options, "useMergedTexture"))
    {
        image.path = name;
        image.kind = engine::ui::TextureResType::PLIST;
    }
    else if (name[0] != '\0')
    {
        image.path = _filePath + name;
    }
    return image;
}

} // namespace editor
