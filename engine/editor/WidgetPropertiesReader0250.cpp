#include "editor/WidgetPropertiesReader0250.h"

#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/WidgetReader.h"
#include "ui/Layout.h"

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

Widget* createLayout()
{
    return engine::ui::Layout::create();
}

const OldClass* findOldClass(const char* name)
{
    static const OldClass classes[] = {
        {"Panel", createLayout, &WidgetPropertiesReader0250::applyLayoutProperties},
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

void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    // TODO(#65): the layout's own keys.
    applyColorProperties(widget, options);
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
