/*
 * Builds widgets through the object factory, so the set of classes is open to registration. Each
 * node gets its widget by class name and its keys from a registered reader; a class with no reader
 * of its own takes the reader of its nearest known kind, followed by a custom step that calls back
 * into registered code. Finished children are joined by attachChild, which picks the way that
 * suits the parent. The per-kind apply methods offer the same key reading as direct calls, and
 * createWidgetFromTree does not call them itself.
 */
#include "editor/WidgetPropertiesReader0300.h"

#include "editor/ButtonReader.h"
#include "editor/CheckBoxReader.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ImageViewReader.h"
#include "editor/LayoutReader.h"
#include "editor/ListViewReader.h"
#include "editor/LoadingBarReader.h"
#include "editor/ObjectFactory.h"
#include "editor/ScrollViewReader.h"
#include "editor/SliderReader.h"
#include "editor/TextAtlasReader.h"
#include "editor/TextBMFontReader.h"
#include "editor/TextFieldReader.h"
#include "editor/TextReader.h"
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

// Also true for classes derived from T, and false for a null widget. As a plain function it can be
// stored in the table of kinds.
template <class T>
bool isKind(Widget* widget)
{
    return dynamic_cast<T*>(widget) != nullptr;
}

} // namespace

// Returns the name for the first matching row, so order decides. A ListView would also match the
// Layout row, and must meet its own row first to get "ListViewReader". A widget that matches no
// row, or a null one, gets "WidgetReader". A new kind belongs above the kinds it derives from.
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

// Returns null when the factory makes no widget, and the node's children are then never read.
// Options are applied before the children because attachChild uses the parent's anchor, which
// depends on the parent's finished state.
Widget* WidgetPropertiesReader0300::createWidgetFromTree(const rapidjson::Value& node)
{
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    const std::string className = json->getStringValue(node, "classname", "");
    const rapidjson::Value& options = json->getSubValue(node, "options");

    ObjectFactory* factory = ObjectFactory::getInstance();
    Widget* widget = factory->createWidget(className);
    if (widget == nullptr)
        return nullptr;

    // The reader is looked up by the name currentClassName gives, with "Reader" added: a result of
    // "Button" asks for "ButtonReader". A hit here ends the matter, so the custom step does not
    // run for such a class.
    if (WidgetReaderProtocol* reader = factory->createReader(ObjectFactory::currentClassName(className) + "Reader"))
    {
        applyRegisteredReader(reader, widget, options);
    }
    else
    {
        // The fallback covers the keys of the built-in kind, and the custom step then adds what is
        // particular to the class. The custom step runs even when no fallback reader is made.
        if (WidgetReaderProtocol* fallback = factory->createReader(getReaderNameForType(widget)))
            applyRegisteredReader(fallback, widget, options);
        applyCustomStep(className, widget, options);
    }

    const int childCount = json->getArrayCount(node, "children");
    // Testing the count first keeps a leaf at the depth limit from logging. Every successful entry
    // needs the matching leaveChildren, or later siblings would be counted as deeper than they
    // are.
    if (childCount > 0 && enterChildren())
    {
        for (int i = 0; i < childCount; ++i)
        {
            // A null child is skipped and the loop goes on, so one unknown class costs its own
            // subtree and not the rest of the list.
            if (Widget* child = createWidgetFromTree(json->getSubValue(node, "children", i)))
                attachChild(widget, child);
        }
        leaveChildren();
    }
    return widget;
}

// "customProperty" holds JSON as text inside a string, so it needs a parse of its own. The
// callback still runs when the text is missing or malformed, and then receives a null value. The
// parsed document is local to this call: a callback that wants to keep values must copy them.
void WidgetPropertiesReader0300::applyCustomStep(const std::string& className, Widget* widget,
                                                 const rapidjson::Value& options)
{
    rapidjson::Document customOptions;
    const char* text = EditorJsonAccess::getInstance()->getStringValue(options, "customProperty");
    // The iterative parser keeps its state on the heap, so deeply nested text does not use up the
    // call stack.
    if (text != nullptr)
        customOptions.Parse<rapidjson::kParseIterativeFlag>(text);
    // The null test comes first because nothing was parsed in that case. A failed parse is turned
    // into the same null value, so callbacks have one case to handle instead of two.
    if (text == nullptr || customOptions.HasParseError())
        customOptions.SetNull();
    applyCustomProperties(className, widget, customOptions);
}

// Tests run from the special container to the plain one, since page and list views are layouts too
// and would otherwise be caught by the general layout branch. The parent must already have its
// size and anchor, because the last branch works from them.
void WidgetPropertiesReader0300::attachChild(Widget* parent, Widget* child) const
{
    auto* pageView = dynamic_cast<engine::ui::PageView*>(parent);
    auto* page = dynamic_cast<engine::ui::Layout*>(child);
    if (pageView != nullptr && page != nullptr)
    {
        pageView->addPage(page);
        return;
    }
    // List items go in through pushBackItem, so their order in the list is their order in the
    // file.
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
    // Anchor (0.5, 0.5) on a 100 x 40 parent is (50, 20) in points, which moves a child at (10, 5)
    // to (60, 25). A percent child at (0.1, 0.2) has its percentage raised to (0.6, 0.7) as well.
    // Attaching the same child through this branch twice would shift it twice.
    child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
    parent->addChild(child);
}

// Both the class's own reader and the fallback pass through this hook, so an override sees each
// reader before it touches the widget.
void WidgetPropertiesReader0300::applyRegisteredReader(WidgetReaderProtocol* reader, Widget* widget,
                                                       const rapidjson::Value& options)
{
    reader->applyProperties(widget, options);
}

// Looks up an object and a member function under the same class name and calls one on the other.
// The name is the one written in the file, not the result of currentClassName. If either entry is
// missing or null, nothing is called and the widget stays as it is.
void WidgetPropertiesReader0300::applyCustomProperties(const std::string& className, Widget* widget,
                                                       const rapidjson::Value& customOptions)
{
    GUIReader* guiReader = GUIReader::getInstance();
    // These are copies of the registrations, so the iterators below stay valid even if the
    // callback registers or removes entries while it runs.
    const auto objects = guiReader->getCustomObjects();
    const auto callbacks = guiReader->getCustomCallbacks();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    if (object == objects.end() || callback == callbacks.end() || object->second == nullptr ||
        callback->second == nullptr)
        return;
    (object->second->*(callback->second))(className, widget, customOptions);
}

// The common keys come from the code in WidgetReader, so a change there reaches every apply method
// below that starts here.
void WidgetPropertiesReader0300::applyWidgetProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::applyCommonProperties(widget, options, false);
}

// Kept virtual and called last by most of the methods below, so that an override has its say after
// the images and text are in place.
void WidgetPropertiesReader0300::applyColorProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::getInstance()->applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyButtonProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* button = dynamic_cast<engine::ui::Button*>(widget))
    {
        button->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        // Each state has its own data object and so its own kind: the normal image can be a sheet
        // frame while the pressed one is a file. That is why there are three load calls instead of
        // one with a shared kind.
        const WidgetReader::Image normal = WidgetReader::readImage(options, "normalData");
        button->loadNormalImage(normal.path, normal.kind);
        const WidgetReader::Image pressed = WidgetReader::readImage(options, "pressedData");
        button->loadPressedImage(pressed.path, pressed.kind);
        const WidgetReader::Image disabled = WidgetReader::readImage(options, "disabledData");
        button->loadDisabledImage(disabled.path, disabled.kind);
        ButtonReader::applyInsetsSizeAndTitle(button, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCheckBoxProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* box = dynamic_cast<engine::ui::CheckBox*>(widget))
    {
        CheckBoxReader::loadImages(box, options);
        // Set after the images, so the selected state is applied to a box that already has them.
        box->setSelectedState(EditorJsonAccess::getInstance()->getBoolValue(options, "selectedState"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyImageViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* view = dynamic_cast<engine::ui::ImageView*>(widget))
    {
        const WidgetReader::Image image = WidgetReader::readImage(options, "fileNameData");
        // Image, scale-nine mode, then size and insets: the last step reads keys that refine what
        // the first two set up.
        view->loadImage(image.path, image.kind);
        view->setScale9Enabled(EditorJsonAccess::getInstance()->getBoolValue(options, "scale9Enable"));
        ImageViewReader::applySizeAndInsets(view, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* text = dynamic_cast<engine::ui::Text*>(widget))
        TextReader::applyTextKeys(text, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextAtlasProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    const EditorJsonAccess* json = EditorJsonAccess::getInstance();
    auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(widget);
    const rapidjson::Value& map = json->getSubValue(options, "charMapFileData");
    // With any other resource type the whole setting is skipped, text included, and the atlas
    // stays as it was made. Item sizes are passed on exactly as read, without the content-scale
    // division of the older generation.
    if (atlas != nullptr && TextAtlasReader::hasCharMap(options) && json->getIntValue(map, "resourceType") == 0)
        atlas->setProperty(WidgetReader::readText(options, "stringValue"),
                           WidgetReader::resolveResourcePath(map, "path", 0), json->getIntValue(options, "itemWidth"),
                           json->getIntValue(options, "itemHeight"), WidgetReader::readText(options, "startCharMap"));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextBMFontProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const rapidjson::Value& font = json->getSubValue(options, "fileNameData");
        // Only the font depends on the resource type. The string is set either way, so a label
        // with an unsupported type still shows its text in the font it has.
        if (json->getIntValue(font, "resourceType") == 0)
            label->setFntFile(WidgetReader::resolveResourcePath(font, "path", 0));
        label->setString(WidgetReader::readText(options, "text"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLoadingBarProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        const WidgetReader::Image texture = WidgetReader::readImage(options, "textureData");
        bar->loadTexture(texture.path, texture.kind);
        const bool scale9 = json->getBoolValue(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        // Insets and size are set only in scale-nine mode, and after the texture, so that loading
        // it cannot undo the size from the file. For a plain bar both steps are skipped.
        if (scale9)
        {
            bar->setCapInsets(WidgetReader::readCapInsets(options));
            bar->setSize(engine::Size(json->getFloatValue(options, "width"), json->getFloatValue(options, "height")));
        }
        LoadingBarReader::applyDirectionAndPercent(bar, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applySliderProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(widget))
    {
        const EditorJsonAccess* json = EditorJsonAccess::getInstance();
        slider->setScale9Enabled(json->getBoolValue(options, "barTextureScale9Enable"));
        // The bar goes first and the progress bar last, with the percent set between them;
        // scale-nine mode is chosen before any of the images load.
        SliderReader::loadBar(slider, options);
        SliderReader::loadBalls(slider, options);
        slider->setPercent(json->getIntValue(options, "percent"));
        SliderReader::loadProgressBar(slider, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextFieldProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    if (auto* field = dynamic_cast<engine::ui::TextField*>(widget))
        TextFieldReader::applyTextFieldKeys(field, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLayoutProperties(Widget* widget, const rapidjson::Value& options)
{
    applyWidgetProperties(widget, options);
    // A widget that is no Layout keeps just the common and colour keys. The scroll, list and page
    // variants all start from this method, so keys added here reach them as well.
    if (auto* layout = dynamic_cast<engine::ui::Layout*>(widget))
        LayoutReader::applyLayoutKeys(layout, options, false);
    applyColorProperties(widget, options);
}

// A page view has no keys of its own here; what sets it apart is how attachChild turns its layout
// children into pages.
void WidgetPropertiesReader0300::applyPageViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyLayoutProperties(widget, options);
}

void WidgetPropertiesReader0300::applyScrollViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyLayoutProperties(widget, options);
    if (auto* view = dynamic_cast<engine::ui::ScrollView*>(widget))
    {
        ScrollViewReader::applyScrollKeys(view, options, true);
        // Repeats the colour step of the layout pass, so the file's colours are applied after the
        // scroll keys.
        applyColorProperties(widget, options);
    }
}

void WidgetPropertiesReader0300::applyListViewProperties(Widget* widget, const rapidjson::Value& options)
{
    applyLayoutProperties(widget, options);
    if (auto* list = dynamic_cast<engine::ui::ListView*>(widget))
    {
        // Passes false where the scroll view passes true, so the two calls must not be merged
        // without keeping that difference. The list keys come after the scroll keys, and no second
        // colour pass follows.
        ScrollViewReader::applyScrollKeys(list, options, false);
        ListViewReader::applyListKeys(list, options);
    }
}

} // namespace editor
