/*
 * Builds widgets from the flat-keyed form of the layout file. A node's class name is looked up in
 * a fixed table that gives both the function that makes the widget and the method that applies its
 * options; children are then read recursively and added. The apply methods share one shape: common
 * keys first, then the keys of the kind behind a dynamic_cast, then colours. Image names go
 * through resolveImageName, which depends on the directory that createWidgetFromDocument stored in
 * _filePath, so that must be set before a tree is read.
 */
#include "editor/WidgetPropertiesReader0250.h"

#include "director/Director.h"
#include "editor/ButtonReader.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ImageViewReader.h"
#include "editor/LayoutReader.h"
#include "editor/LoadingBarReader.h"
#include "editor/ScrollViewReader.h"
#include "editor/TextAtlasReader.h"
#include "editor/TextFieldReader.h"
#include "editor/TextReader.h"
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

using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::LoadingBar;
using engine::ui::Slider;
using engine::ui::Text;
using engine::ui::TextAtlas;
using engine::ui::TextBMFont;
using engine::ui::TextField;
using engine::ui::Widget;

namespace {

using Apply = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);

// Ties a class name of the file to the way its widget is made and to the method that reads its
// keys. The member pointer is called on the reader itself, so a subclass override of a virtual
// apply method is the one that runs.
struct OldClass
{
    const char* name;
    Widget* (*create)();
    Apply apply;
};

// Wraps T::create in one signature, with the result converted to Widget*, so that different kinds
// fit the same table column.
template <class T>
Widget* createWidget()
{
    return T::create();
}

// Compares names exactly, including case, in table order. Null comes back for a missing name as
// well as an unknown one, and createWidgetFromTree treats the two alike.
const OldClass* findOldClass(const char* name)
{
    using R = WidgetPropertiesReader0250;
    // Names may share functions, as Label and TextArea both make a Text. A further class needs a
    // row here, and its apply method must be public because this free function takes its address.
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

// Applies the node's options before it recurses, so a parent has its own keys before a child joins
// it, and a child arrives with its subtree already attached. A node of unknown class returns null
// before its children are looked at, which drops everything below it.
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
    // The count is tested first so that a leaf at the deepest level does not set off the depth
    // message. leaveChildren stays inside the branch because only a successful entry raised the
    // counter.
    if (childCount > 0 && enterChildren())
    {
        for (int i = 0; i < childCount; ++i)
        {
            // A child that cannot be made is passed over and its siblings are still read: with an
            // unknown second child out of three, the first and third are added in file order.
            if (Widget* child = createWidgetFromTree(json->getSubValue(node, "children", i)))
                widget->addChild(child);
        }
        leaveChildren();
    }
    return widget;
}

// Does nothing, as this generation finds its key readers in the class table. The override is
// needed because the base method is pure virtual, and a call through the base leaves the widget
// unchanged.
void WidgetPropertiesReader0250::applyRegisteredReader(WidgetReaderProtocol*, Widget*, const rapidjson::Value&)
{
}

// Has no effect either, so custom options given to this generation are dropped without a message.
void WidgetPropertiesReader0250::applyCustomProperties(const std::string&, Widget*, const rapidjson::Value&)
{
}

// Keys come in two groups. Those behind isPresent leave the widget's own value alone when the file
// omits them; the rest are written every time, with the accessor's fallback standing in for a
// missing key.
void WidgetPropertiesReader0250::applyWidgetProperties(Widget* widget, const rapidjson::Value& options)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    if (json->isPresent(options, "ignoreSize"))
        widget->setIgnoreSize(json->getBoolValue(options, "ignoreSize"));
    widget->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
    widget->setTag(json->getIntValue(options, "tag"));
    widget->setActionTag(json->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(json->getBoolValue(options, "touchAble"));
    // A node without a name is called "default", so several widgets of one tree can carry that
    // name.
    widget->setWidgetName(json->getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(json->getFloatValue(options, "x"), json->getFloatValue(options, "y")));
    // Scale is tested for presence on each axis separately: a node with only scaleX changes the
    // width and keeps the vertical scale the widget was made with.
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

// The apply methods reach the shared colour step through this virtual, so one override changes it
// for every kind in the table.
void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::getInstance()->applyColorProperties(widget, options);
}

// A widget that is no Button still gets the common and colour keys; the cast only guards the part
// that needs the button interface. The sibling methods handle a mismatched widget in the same way.
void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* button = dynamic_cast<Button*>(widget))
    {
        button->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        const ImageName normal = resolveImageName(options, "normal");
        const ImageName pressed = resolveImageName(options, "pressed");
        const ImageName disabled = resolveImageName(options, "disabled");
        // One kind is enough for three images: resolveImageName derives it from "useMergedTexture"
        // alone, and the three calls read the same options.
        button->loadImages(normal.path, pressed.path, disabled.path, normal.kind);
        ButtonReader::applyInsetsSizeAndTitle(button, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* box = dynamic_cast<CheckBox*>(widget))
    {
        const ImageName boxImage = resolveImageName(options, "backGroundBox");
        const ImageName pressed = resolveImageName(options, "backGroundBoxSelected");
        const ImageName cross = resolveImageName(options, "frontCross");
        const ImageName disabledBox = resolveImageName(options, "backGroundBoxDisabled");
        const ImageName disabledCross = resolveImageName(options, "frontCrossDisabled");
        // The argument order is box, selected box, cross, disabled box, disabled cross. All five
        // are strings, so a swap would compile and show the wrong picture.
        box->loadTextures(boxImage.path, pressed.path, cross.path, disabledBox.path, disabledCross.path,
                          boxImage.kind);
        box->setSelectedState(EditorJsonAccess::getInstance()->getBoolValue(options, "selectedState"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* view = dynamic_cast<ImageView*>(widget))
    {
        view->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        // The image is loaded before the size and insets are applied, which leaves those keys the
        // last word over anything loading changes.
        const ImageName image = resolveImageName(options, "fileName");
        view->loadImage(image.path, image.kind);
        ImageViewReader::applySizeAndInsets(view, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* text = dynamic_cast<Text*>(widget))
        TextReader::applyTextKeys(text, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextAtlasProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    auto* atlas = dynamic_cast<TextAtlas*>(widget);
    const char* charMapFile = json->getStringValue(options, "charMapFile");
    // An empty file name is refused here because joining it to _filePath would give the bare
    // directory as the character map. When the test fails, the text is not applied either.
    if (atlas != nullptr && TextAtlasReader::hasCharMap(options) && charMapFile != nullptr && charMapFile[0] != '\0')
    {
        const std::string text = WidgetReader::readText(options, "stringValue");
        const std::string file = _filePath + charMapFile;
        const std::string start = WidgetReader::readText(options, "startCharMap");
        const int itemWidth = json->getIntValue(options, "itemWidth");
        const int itemHeight = json->getIntValue(options, "itemHeight");
        atlas->setProperty(text, file, itemWidth, itemHeight, start);
        // The item size in the file is in pixels; the second setting is the one that stays.
        const engine::Director* director = engine::Director::getInstance();
        // With no director the scale is 1 and the sizes stay as read. At scale 2 an item of 25 x
        // 32 pixels becomes 12 x 16, since the cast cuts 12.5 down to 12.
        const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
        // Keeps the division away from zero and negative scales; the setting made above then
        // remains in force.
        if (scale > 0.0f)
            atlas->setProperty(text, file, static_cast<int>(static_cast<float>(itemWidth) / scale),
                               static_cast<int>(static_cast<float>(itemHeight) / scale), start);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextBMFontProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* label = dynamic_cast<TextBMFont*>(widget))
    {
        // The font path is joined to the layout directory whatever "useMergedTexture" says, unlike
        // the image names.
        label->setFntFile(_filePath + WidgetReader::readText(options, "fileName"));
        label->setString(WidgetReader::readText(options, "text"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* bar = dynamic_cast<LoadingBar*>(widget))
    {
        // The texture goes in before direction and percent, so both are applied to a bar that
        // already has its picture.
        const ImageName texture = resolveImageName(options, "texture");
        bar->loadTexture(texture.path, texture.kind);
        LoadingBarReader::applyDirectionAndPercent(bar, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* slider = dynamic_cast<Slider*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const bool scale9 = json->getBoolValue(options, "barTextureScale9Enable");
        slider->setScale9Enabled(scale9);
        // Without a "barFileName" key the bar image is left alone and "length" is not read, even
        // in scale-nine mode.
        if (json->isPresent(options, "barFileName"))
        {
            const ImageName bar = resolveImageName(options, "barFileName");
            slider->loadBarImage(bar.path, bar.kind);
            // Must follow loadBarImage, because the height is taken from the slider as it stands
            // with its bar. With "length" 200 and a content height of 14 the slider becomes 200 x
            // 14; without scale-nine "length" is ignored.
            if (scale9)
                slider->setSize(engine::Size(json->getFloatValue(options, "length"), slider->getContentSize().height));
        }
        const ImageName normal = resolveImageName(options, "ballNormal");
        const ImageName pressed = resolveImageName(options, "ballPressed");
        const ImageName disabled = resolveImageName(options, "ballDisabled");
        slider->loadBallImages(normal.path, pressed.path, disabled.path, normal.kind);
        slider->setPercent(json->getIntValue(options, "percent"));
        const ImageName progress = resolveImageName(options, "progressBarFileName");
        slider->loadProgressBarImage(progress.path, progress.kind);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* field = dynamic_cast<TextField*>(widget))
        TextFieldReader::applyTextFieldKeys(field, options);
    applyColorProperties(widget, options);
}

// Scroll views come through here too, by way of applyLayoutProperties, hence the type test ahead
// of the clipping key. The cap insets follow the background image they apply to.
void WidgetPropertiesReader0250::applyPanelKeys(Layout* layout, const rapidjson::Value& options)
{
    if (dynamic_cast<engine::ui::ScrollView*>(layout) == nullptr)
        layout->setClippingEnabled(EditorJsonAccess::getInstance()->getBoolValue(options, "clipAble"));
    LayoutReader::applyBackGroundColours(layout, options);
    const ImageName image = resolveImageName(options, "backGroundImage");
    layout->setBackGroundImage(image.path, image.kind);
    LayoutReader::applyBackGroundCapInsets(layout, options);
}

void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* layout = dynamic_cast<Layout*>(widget))
        applyPanelKeys(layout, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyLayoutProperties(widget, options);
    if (auto* view = dynamic_cast<engine::ui::ScrollView*>(widget))
    {
        // The layout pass has already applied colours once; they are applied again below so that
        // the scroll keys cannot leave other values behind.
        ScrollViewReader::applyScrollKeys(view, options, true);
        applyColorProperties(widget, options);
    }
}

// The path and its kind must be used together. With _filePath "ui/menu/" and the name "ok.png",
// the result is "ui/menu/ok.png" as LOCAL, or plain "ok.png" as PLIST when merged. No separator is
// inserted, so _filePath has to end with one.
WidgetPropertiesReader0250::ImageName WidgetPropertiesReader0250::resolveImageName(const rapidjson::Value& options,
                                                                                   const char* key) const
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    // The empty fallback makes a missing key look like an empty name, so the first character can
    // be tested below.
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
    // An unmerged empty name leaves the path empty instead of returning the bare directory.
    return image;
}

} // namespace editor
