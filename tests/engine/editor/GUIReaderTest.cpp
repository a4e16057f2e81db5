/*
 * Loads small layout files through the reader and checks the widget trees that come out. The tests
 * write JSON and sprite sheets into the fixture's bundle, read them back and inspect the widgets
 * and the records kept by the shared reader, action manager and frame cache. Test classes are
 * registered with the object factory at start-up, so the current generation can make them by name,
 * while the old one is expected to refuse them. Because those records outlive a single read,
 * different tests use different file names. Two tests skip files and question the properties
 * reader directly.
 */
#include "editor/GUIReader.h"

#include "SheetStage.h"
#include "director/Director.h"
#include "editor/ActionManagerEx.h"
#include "editor/EditorJsonAccess.h"
#include "editor/ObjectFactory.h"
#include "editor/WidgetPropertiesReader0300.h"
#include "editor/WidgetReader.h"
#include "scene/SpriteFrameCache.h"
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

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editor::GUIReader;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;

namespace {

// A plain widget class registered without a reader of its own name.
class PlainTestWidget : public Widget
{
public:
    // The nothrow form yields null on a failed allocation, so initAndAutorelease then receives a
    // null pointer. The other test widgets are built the same way.
    static PlainTestWidget* create() { return initAndAutorelease(new (std::nothrow) PlainTestWidget()); }
};

// Passes a dynamic_cast to Layout, yet can still be told from an ordinary Layout, which the page
// test relies on.
class LayoutTestWidget : public Layout
{
public:
    static LayoutTestWidget* create() { return initAndAutorelease(new (std::nothrow) LayoutTestWidget()); }
};

// Not registered with the factory: it is made only through create, to ask which reader a Button
// subclass is given.
class ButtonTestWidget : public engine::ui::Button
{
public:
    static ButtonTestWidget* create() { return initAndAutorelease(new (std::nothrow) ButtonTestWidget()); }
};

class ListViewTestWidget : public engine::ui::ListView
{
public:
    static ListViewTestWidget* create() { return initAndAutorelease(new (std::nothrow) ListViewTestWidget()); }
};

// A class with a reader of its own, which notes the image path it would load during the read.
class ImageTestWidget : public Widget
{
public:
    static ImageTestWidget* create() { return initAndAutorelease(new (std::nothrow) ImageTestWidget()); }
    std::string imagePath;
};

class ImageTestWidgetReader : public editor::WidgetReader
{
public:
    // Unlike the widget creators, this returns the same object on each call, made on the first one
    // and kept for the rest of the run.
    static engine::Ref* createInstance()
    {
        static ImageTestWidgetReader* reader = new ImageTestWidgetReader();
        return reader;
    }
    void applyProperties(Widget* widget, const rapidjson::Value& options) override
    {
        // The override replaces the base step, so without this call the general widget options
        // would not be applied.
        WidgetReader::applyProperties(widget, options);
        const rapidjson::Value& image = editor::EditorJsonAccess::getInstance()->getSubValue(options, "image");
        // The cast is unchecked, so this reader must only be given an ImageTestWidget. Resolving
        // and storing the path here ties it to the directory in force during this read, even after
        // another file is loaded.
        static_cast<ImageTestWidget*>(widget)->imagePath = resolveResourcePath(image, "path", 0);
    }
};

// The creators return Ref*, as createInstance does, so widgets and readers can be registered in
// the same way.
engine::Ref* createPlain()
{
    return PlainTestWidget::create();
}
engine::Ref* createLayoutTest()
{
    return LayoutTestWidget::create();
}
engine::Ref* createImage()
{
    return ImageTestWidget::create();
}

// These objects live at namespace scope, so they are constructed before the tests run and the
// names are known by the first read.
const editor::ObjectFactory::TypeInfo plainRegistration("PlainTestWidget", createPlain);
const editor::ObjectFactory::TypeInfo layoutRegistration("LayoutTestWidget", createLayoutTest);
const editor::ObjectFactory::TypeInfo imageRegistration("ImageTestWidget", createImage);
// The name is the widget's class name followed by Reader. That pairing gives ImageTestWidget its
// own reader, while PlainTestWidget has no such entry and falls back to a reader by kind.
const editor::ObjectFactory::TypeInfo imageReaderRegistration("ImageTestWidgetReader",
                                                              ImageTestWidgetReader::createInstance);

// Remembers what the custom step is handed.
class RecordingReader0300 : public editor::WidgetPropertiesReader0300
{
public:
    void applyCustomProperties(const std::string& className, Widget* widget,
                               const rapidjson::Value& customOptions) override
    {
        // Name and kind are pushed in the same call, so entry i of both vectors describes the same
        // widget.
        classNames.push_back(className);
        // Only the type is kept, because customOptions is a reference and need not stay valid
        // after the call.
        documentKinds.push_back(customOptions.GetType());
        WidgetPropertiesReader0300::applyCustomProperties(className, widget, customOptions);
    }
    std::vector<std::string> classNames;
    std::vector<rapidjson::Type> documentKinds;
};

std::string layoutFile(const std::string& version, const std::string& tree, const std::string& extra = "")
{
    std::string text = "{";
    if (!version.empty())
        text += "\"version\": \"" + version + "\", ";
    text += extra + "\"widgetTree\": " + tree + "}";
    return text;
}

class GUIReaderTest : public SheetStage
{
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that it can take effect there.
        _viewSizePixels = 64;
        SheetStage::SetUp();
    }

    // Writes `contents` under the bundle and reads it back through the reader.
    Widget* read(const std::string& name, const std::string& contents)
    {
        _bundle.write(name, contents);
        // The name stays relative to the bundle. The same text is later the key for action lists
        // and the prefix for design sizes.
        return GUIReader::getInstance()->createWidgetFromFile(name.c_str());
    }

    // Keys are the file name followed directly by width or height, as in design/zero.jsonwidth. A
    // missing key gives -1, which cannot be mistaken for a recorded 0.
    static float designSize(const std::string& key)
    {
        const engine::VariantMap& sizes = GUIReader::getInstance()->getDesignSizes();
        const auto it = sizes.find(key);
        return it == sizes.end() ? -1.0f : it->second.asFloat();
    }

    // Gives null for a child that is not a Widget. The index must be in range, so callers assert
    // the child count first.
    static Widget* childAt(Widget* parent, std::size_t index)
    {
        return dynamic_cast<Widget*>(parent->getChildren().at(index));
    }
};

TEST_F(GUIReaderTest, VersionTextGivesItsNumberAndPicksTheGeneration)
{
    // Only the current generation knows the test class, so a root means it was chosen.
    struct Case
    {
        const char* version;
        int number;
        bool current;
    };
    const Case cases[] = {{"", 0, false},        {"0.2.4.9", 249, false}, {"0.2.5.0", 250, true},
                          {"1.0", 0, false},     {"0.3.0", 0, false},     {"1.0.0.0", 1000, true},
                          {"0.3.0.0", 300, true}, {"a.b.c.d", 0, false}};
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("version \"") + c.version + "\"");
        EXPECT_EQ(GUIReader::getInstance()->parseVersion(c.version), c.number);
        // The counter gives each version its own file name.
        Widget* root = read("versions/" + std::to_string(file++) + ".json",
                            layoutFile(c.version, R"({"classname": "PlainTestWidget", "options": {}})"));
        EXPECT_EQ(root != nullptr, c.current);
    }
}

// Both files ask for sheet.plist and btn.png, and only their directories differ. A directory left
// over from the first read would therefore show up as a missing frame or a wrong path in the
// second.
TEST_F(GUIReaderTest, EachFileLoadsSheetsAndImagesFromItsOwnDirectory)
{
    writeSheet("first/sheet", {"first_frame.png"});
    writeSheet("second/deep/sheet", {"second_frame.png"});
    const std::string tree = R"({"classname": "ImageTestWidget", "options": {"image": {"path": "btn.png"}}})";

    // A static_cast keeps null as null, so a failed read is still caught by the asserts below.
    auto* first = static_cast<ImageTestWidget*>(
        read("first/a.json", layoutFile("1.0.0.0", tree, R"("textures": ["sheet.plist"], )")));
    auto* second = static_cast<ImageTestWidget*>(
        read("second/deep/b.json", layoutFile("1.0.0.0", tree, R"("textures": ["sheet.plist"], )")));

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("first_frame.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("second_frame.png"), nullptr);
    // Checked after both reads, which also shows that the second read left the first widget's path
    // alone.
    EXPECT_EQ(first->imagePath, _bundle.path() + "/first/btn.png");
    EXPECT_EQ(second->imagePath, _bundle.path() + "/second/deep/btn.png");
    // The directory of the latest file stays on the reader, with its closing slash.
    EXPECT_EQ(GUIReader::getInstance()->getFilePath(), _bundle.path() + "/second/deep/");
}

// A width of 0 counts as missing, and one missing side makes both recorded sides fall back to the
// window, although the height 480 was given. The root layout uses the numbers as read instead and
// becomes 0 by 480.
TEST_F(GUIReaderTest, MissingDesignSideRecordsTheWindowSizeAndAZeroLayoutTakesTheSizeAsRead)
{
    const Size window = engine::Director::getInstance()->getWinSize();
    Widget* root = read("design/zero.json", R"({"designWidth": 0, "designHeight": 480,
        "widgetTree": {"classname": "Panel", "options": {}}})");

    ASSERT_NE(root, nullptr);
    EXPECT_EQ(designSize("design/zero.jsonwidth"), window.width);
    EXPECT_EQ(designSize("design/zero.jsonheight"), window.height);
    EXPECT_EQ(root->getSize(), Size(0.0f, 480.0f));
    EXPECT_EQ(root->getContentSize(), Size(0.0f, 480.0f));
}

// A root with its own width and height keeps 50 by 60 instead of taking the design size. The name
// is read twice with different design sides, and the record must match the second read.
TEST_F(GUIReaderTest, RootSizesFromTheOptionsStayAndARepeatedReadOverwritesTheRecord)
{
    const std::string name = "design/sized.json";
    // The returned widget is not needed; this read only comes first under the name, so that the
    // next one is a repeat.
    read(name, R"({"designWidth": 320, "designHeight": 480,
        "widgetTree": {"classname": "Layout", "options": {}}})");
    Widget* sized = read(name, R"({"designWidth": 640, "designHeight": "tall",
        "widgetTree": {"classname": "Panel", "options": {"width": 50, "height": 60}}})");
    Widget* plain = read("design/plain.json", R"({"version": "1.0.0.0", "designWidth": 320,
        "designHeight": 480, "widgetTree": {"classname": "PlainTestWidget", "options": {}}})");

    ASSERT_NE(sized, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(sized->getSize(), Size(50.0f, 60.0f));
    // A side of the wrong kind reads as 0, so the second read records the window size.
    const Size window = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(designSize(name + "width"), window.width);
    EXPECT_EQ(designSize(name + "height"), window.height);
    // The design size is not given to a root that is no layout: this one has no size options and
    // stays at zero despite 320 by 480 in the file.
    EXPECT_EQ(plain->getSize(), Size::ZERO);
}

// Each way of ending without a root must return null and also leave no action list under the
// file's name.
TEST_F(GUIReaderTest, FilesWithoutARootGiveNullAndNoTimelines)
{
    // Well-formed animation data is supplied on purpose, so a missing action list cannot be put
    // down to missing input.
    const std::string animation = R"("animation": {"actionlist": [{"name": "a"}]}, )";
    struct Case
    {
        const char* name;
        const char* contents; // null: no file at all
    };
    const Case cases[] = {
        {"bad/missing.json", nullptr},
        {"bad/broken.json", "{\"version\": \"1.0.0.0\", "},
        {"bad/no_tree.json", "{\"version\": \"1.0.0.0\", \"animation\": {\"actionlist\": [{}]}}"},
        {"bad/tree_text.json", "{\"version\": \"1.0.0.0\", \"widgetTree\": \"Layout\"}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Widget* root = c.contents != nullptr ? read(c.name, c.contents)
                                             : GUIReader::getInstance()->createWidgetFromFile(c.name);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(editor::ActionManagerEx::getInstance()->getActionList(c.name), nullptr);
    }
    for (const char* version : {"", "1.0.0.0"})
    {
        const std::string name = std::string("bad/unknown_root") + version + ".json";
        SCOPED_TRACE(name);
        EXPECT_EQ(read(name, layoutFile(version, R"({"classname": "NoSuchWidget"})", animation)), nullptr);
        EXPECT_EQ(editor::ActionManagerEx::getInstance()->getActionList(name.c_str()), nullptr);
    }
}

// The parent is no layout, so the reader shifts children by its anchor: half of 100 by 40 is 50,
// 20. The child at 10, 10 therefore lands at 60, 30.
TEST_F(GUIReaderTest, ChildOfAPlainWidgetIsPlacedFromItsAnchor)
{
    Widget* root = read("tree/plain.json", layoutFile("1.0.0.0", R"({"classname": "PlainTestWidget",
        "options": {"ignoreSize": false, "width": 100, "height": 40},
        "children": [
            {"classname": "PlainTestWidget", "options": {"x": 10, "y": 10}},
            {"classname": "PlainTestWidget", "options": {"positionType": 1,
                                                         "positionPercentX": 0.1, "positionPercentY": 0.2}}]})"));

    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // The numbers below all depend on this anchor, so it is checked before them.
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(childAt(root, 0)->getPosition(), Vec2(60.0f, 30.0f));
    Widget* percent = childAt(root, 1);
    // For a percent position the anchor itself is added to the fractions: 0.1 + 0.5 = 0.6 and 0.2
    // + 0.5 = 0.7. These sums may be off by rounding, hence the float comparison.
    EXPECT_FLOAT_EQ(percent->getPositionPercent().x, 0.6f);
    EXPECT_FLOAT_EQ(percent->getPositionPercent().y, 0.7f);
    // This child gives no x or y, so its plain position is 0, 0 plus the same 50, 20 shift.
    EXPECT_EQ(percent->getPosition(), Vec2(50.0f, 20.0f));
}

// Panel makes a Layout, whose children keep 10, 10 without the anchor shift seen under a plain
// widget. Of the four nodes two survive: the unknown class goes together with its child, and the
// node without a class name goes too.
TEST_F(GUIReaderTest, ChildOfALayoutKeepsItsPositionAndUnknownNodesDropOnlyTheirSubtree)
{
    Widget* root = read("tree/layout.json", layoutFile("1.0.0.0", R"({"classname": "Panel",
        "options": {"ignoreSize": false, "width": 100, "height": 40},
        "children": [
            {"classname": "PlainTestWidget", "options": {"x": 10, "y": 10, "name": "first"}},
            {"classname": "NoSuchWidget", "options": {},
             "children": [{"classname": "PlainTestWidget", "options": {"name": "lost"}}]},
            {"options": {"name": "nameless"}},
            {"classname": "PlainTestWidget", "options": {"name": "last"}}]})"));

    ASSERT_NE(dynamic_cast<Layout*>(root), nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(childAt(root, 0)->getWidgetName(), "first");
    EXPECT_EQ(childAt(root, 0)->getPosition(), Vec2(10.0f, 10.0f));
    // Dropped nodes leave no gap, so the fourth node in the file becomes child 1, and reading went
    // on past the failures.
    EXPECT_EQ(childAt(root, 1)->getWidgetName(), "last");
}

// Version 249 is the last number before the switch. Of the three children only the Panel is made:
// this generation knows neither the name Layout nor classes registered with the factory.
TEST_F(GUIReaderTest, OldGenerationKnowsOnlyItsOwnClassList)
{
    Widget* root = read("old/panel.json", layoutFile("0.2.4.9", R"({"classname": "Panel",
        "options": {"width": 30, "height": 20, "name": "panel", "x": 4, "sizeType": 1, "opacity": 7},
        "children": [
            {"classname": "Layout", "options": {}},
            {"classname": "PlainTestWidget", "options": {}},
            {"classname": "Panel", "options": {"x": 10, "y": 10},
             "children": [{"classname": "Panel", "options": {"name": "grandchild"}}]}]})"));

    ASSERT_NE(dynamic_cast<Layout*>(root), nullptr);
    EXPECT_EQ(root->getSize(), Size(30.0f, 20.0f));
    EXPECT_EQ(root->getWidgetName(), "panel");
    // An option that is left out reads as 0, here y.
    EXPECT_EQ(root->getPosition(), Vec2(4.0f, 0.0f));
    EXPECT_EQ(root->getOpacity(), 7);
    // This generation reads no size types.
    EXPECT_EQ(root->getSizeType(), Widget::SizeType::ABSOLUTE);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    Widget* child = childAt(root, 0);
    EXPECT_EQ(child->getPosition(), Vec2(10.0f, 10.0f));
    // The inner Panel has a child of its own, which shows that this generation also descends below
    // the first level.
    ASSERT_EQ(child->getChildrenCount(), 1u);
    EXPECT_EQ(childAt(child, 0)->getWidgetName(), "grandchild");
}

// The more specific kind has to win: a LayoutTestWidget is also a Widget, yet it must give
// LayoutReader. WidgetReader is left for classes with no closer match, such as PlainTestWidget.
TEST_F(GUIReaderTest, ClassesWithoutAReaderOfTheirNameGetTheReaderOfTheirKind)
{
    using editor::WidgetPropertiesReader0300;
    struct Case
    {
        Widget* widget;
        const char* reader;
    };
    const Case cases[] = {
        {ButtonTestWidget::create(), "ButtonReader"},
        {PlainTestWidget::create(), "WidgetReader"},
        {LayoutTestWidget::create(), "LayoutReader"},
        {ListViewTestWidget::create(), "ListViewReader"},
        {engine::ui::ScrollView::create(), "ScrollViewReader"},
        {engine::ui::PageView::create(), "PageViewReader"},
        {engine::ui::TextAtlas::create(), "TextAtlasReader"},
        {engine::ui::Text::create(), "TextReader"},
        {engine::ui::TextField::create(), "TextFieldReader"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reader);
        // Compares the characters of the two names, not their pointers.
        EXPECT_STREQ(WidgetPropertiesReader0300::getReaderNameForType(c.widget), c.reader);
    }
}

// Children of these views must arrive through the views' own lists, since being mere child nodes
// would not make them items or pages. The checks therefore go through getItems and getPages.
TEST_F(GUIReaderTest, ListAndPageViewChildrenBecomeItemsAndPagesInFileOrder)
{
    Widget* root = read("tree/views.json", layoutFile("1.0.0.0", R"({"classname": "Panel", "options": {},
        "children": [
            {"classname": "ListView", "options": {}, "children": [
                {"classname": "PlainTestWidget", "options": {"name": "first"}},
                {"classname": "Panel", "options": {"name": "second"}}]},
            {"classname": "PageView", "options": {}, "children": [
                {"classname": "LayoutTestWidget", "options": {}},
                {"classname": "Layout", "options": {}}]}]})"));

    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* list = dynamic_cast<engine::ui::ListView*>(childAt(root, 0));
    auto* pages = dynamic_cast<engine::ui::PageView*>(childAt(root, 1));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0)->getWidgetName(), "first");
    EXPECT_NE(dynamic_cast<Layout*>(list->getItem(1)), nullptr);
    ASSERT_EQ(pages->getPages().size(), 2u);
    // The pages are told apart by type: LayoutTestWidget must be page 0 and the ordinary Layout
    // page 1, so swapped pages would fail both checks.
    EXPECT_NE(dynamic_cast<LayoutTestWidget*>(pages->getPages().at(0)), nullptr);
    EXPECT_EQ(dynamic_cast<LayoutTestWidget*>(pages->getPages().at(1)), nullptr);
}

// Each name is read once without a version and once as 1.0.0.0. The checks accept subclasses, so
// they prove the kind of widget and not its exact class.
TEST_F(GUIReaderTest, OldClassNamesMakeTheirWidgetsInBothGenerations)
{
    struct Case
    {
        const char* className;
        // Lambdas without captures convert to this plain pointer. A failed read passes null, and
        // dynamic_cast of null gives null, so the check reports false without touching a widget.
        bool (*isExpected)(Widget*);
        bool inCurrent; // false: the current generation makes no widget of it
    };
    const Case cases[] = {
        {"Label", [](Widget* w) { return dynamic_cast<engine::ui::Text*>(w) != nullptr; }, true},
        {"TextArea", [](Widget* w) { return dynamic_cast<engine::ui::Text*>(w) != nullptr; }, true},
        {"TextButton", [](Widget* w) { return dynamic_cast<engine::ui::Button*>(w) != nullptr; }, true},
        {"LabelAtlas", [](Widget* w) { return dynamic_cast<engine::ui::TextAtlas*>(w) != nullptr; }, true},
        {"LabelBMFont", [](Widget* w) { return dynamic_cast<engine::ui::TextBMFont*>(w) != nullptr; }, true},
        {"CheckBox", [](Widget* w) { return dynamic_cast<engine::ui::CheckBox*>(w) != nullptr; }, true},
        {"LoadingBar", [](Widget* w) { return dynamic_cast<engine::ui::LoadingBar*>(w) != nullptr; }, true},
        {"ImageView", [](Widget* w) { return dynamic_cast<engine::ui::ImageView*>(w) != nullptr; }, true},
        {"Slider", [](Widget* w) { return dynamic_cast<engine::ui::Slider*>(w) != nullptr; }, true},
        {"TextField", [](Widget* w) { return dynamic_cast<engine::ui::TextField*>(w) != nullptr; }, true},
        {"DragPanel", [](Widget* w) { return dynamic_cast<engine::ui::ScrollView*>(w) != nullptr; }, false},
    };
    int file = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const std::string tree = std::string(R"({"classname": ")") + c.className + R"(", "options": {}})";
        Widget* old = read("kinds/old" + std::to_string(file) + ".json", layoutFile("", tree));
        // The counter moves on only here, so the old and new files of one class share a number.
        Widget* current = read("kinds/new" + std::to_string(file++) + ".json", layoutFile("1.0.0.0", tree));
        EXPECT_TRUE(c.isExpected(old));
        if (c.inCurrent)
            EXPECT_TRUE(c.isExpected(current));
        else
            EXPECT_EQ(current, nullptr);
    }
}

// Five nodes are read but only four are recorded, because ImageTestWidget has its own reader.
// Valid text in customProperty arrives as an object; an absent, broken or numeric one arrives as
// null, and the step still runs.
TEST_F(GUIReaderTest, CustomStepGetsTheParsedCustomOptionsOnlyForClassesWithoutTheirOwnReader)
{
    // customProperty holds JSON inside a JSON string, so its quotes are escaped here and it needs
    // a second parse of its own.
    rapidjson::Document tree;
    tree.Parse(R"({"classname": "PlainTestWidget", "options": {"customProperty": "{\"speed\": 3}"},
        "children": [
            {"classname": "PlainTestWidget", "options": {}},
            {"classname": "PlainTestWidget", "options": {"customProperty": "{broken"}},
            {"classname": "PlainTestWidget", "options": {"customProperty": 5}},
            {"classname": "ImageTestWidget", "options": {"customProperty": "{}"}}]})");
    ASSERT_FALSE(tree.HasParseError());
    auto* reader = new RecordingReader0300();

    Widget* root = reader->createWidgetFromTree(tree);

    ASSERT_NE(root, nullptr);
    // Bad custom options do not cost a widget its place: all four children are attached.
    EXPECT_EQ(root->getChildrenCount(), 4u);
    EXPECT_EQ(reader->classNames, std::vector<std::string>(4, "PlainTestWidget"));
    // The object kind comes first, so the root's custom step must be recorded before those of its
    // children.
    const std::vector<rapidjson::Type> kinds = {rapidjson::kObjectType, rapidjson::kNullType,
                                                rapidjson::kNullType, rapidjson::kNullType};
    EXPECT_EQ(reader->documentKinds, kinds);
    // Custom options were read, yet the shared reader's tables must stay empty.
    EXPECT_TRUE(GUIReader::getInstance()->getCustomObjects().empty());
    EXPECT_TRUE(GUIReader::getInstance()->getCustomCallbacks().empty());
    // The test made this reader with new, so it gives up its own reference here.
    reader->release();
}

} // namespace
