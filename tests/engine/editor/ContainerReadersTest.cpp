/*
 * Pins down which setters the layout, page view, scroll view and list view readers call, with
 * which values and in which order. Recording widgets log each setter call as text, and the tests
 * compare that log with expected lists that grow from `layoutCalls()`: the scroll list extends the
 * layout list, and the list view's extends the scroll list. Three routes are compared: the
 * registered reader objects, the operations of `_current` and those of `_old`. The last two tests
 * go through `GUIReader` instead, building whole files written to `_bundle` and checking the
 * resulting widgets and drawn pixels.
 */
#include "ReaderRecorders.h"
#include "ReaderStage.h"

#include "editor/GUIReader.h"
#include "editor/LayoutReader.h"
#include "editor/ListViewReader.h"
#include "editor/ObjectFactory.h"
#include "editor/PageViewReader.h"
#include "editor/ScrollViewReader.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"
#include "support/DirectorView.h"

#include "director/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace recorders;
using Calls = std::vector<std::string>;
using engine::Color3B;
using engine::ui::ScrollView;

namespace {

// One set of options serves all container kinds, so keys that a kind does not read must leave no
// trace in its log. Two values are there for their conversion: opacity 300 arrives as 44, which is
// 300 - 256, and direction 2.9 arrives as 2, cut rather than rounded.
const char* const fullLayout = R"({"width": 40, "height": 30, "clipAble": true, "backGroundScale9Enable": true,
    "bgColorR": 1, "bgColorG": 2, "bgColorB": 3, "bgStartColorR": 4, "bgStartColorG": 5, "bgStartColorB": 6,
    "bgEndColorR": 7, "bgEndColorG": 8, "bgEndColorB": 9, "vectorX": 0, "vectorY": -1, "colorType": 1,
    "bgColorOpacity": 300, "backGroundImageData": {"path": "btn_n.png"}, "capInsetsX": 1, "capInsetsY": 1,
    "capInsetsWidth": 2, "capInsetsHeight": 2, "layoutType": 1, "colorR": 10, "colorG": 20, "colorB": 30,
    "innerWidth": 80, "innerHeight": 60, "direction": 2.9, "bounceEnable": true, "gravity": 2, "itemMargin": 4.5})";

class ContainerReadersTest : public ReaderStage
{
protected:
    // `Widget` is the recording type, needed to reach `log`, while the reader sees only the base
    // it accepts. The result is a copy of everything logged so far, so a widget that was already
    // used must have its log cleared first.
    template <class Widget>
    static Calls read(editor::WidgetReaderProtocol* reader, Widget* widget, const std::string& options)
    {
        reader->applyProperties(widget, parse(options));
        return widget->log.calls;
    }

    // The layout reader's calls for `fullLayout`.
    Calls layoutCalls() const
    {
        // The first size comes from the common step and the second from the layout step, which can
        // replace it with the screen size. The order matters in the comparison: the image is
        // loaded before its insets are set, and the insets appear because nine-slice is on. The
        // same three colour keys feed both the image colour and the widget colour at the end.
        return {"setSize(40x30)",
                "setSize(40x30)",
                "setClippingEnabled(true)",
                "setBackGroundImageScale9Enabled(true)",
                "setBackGroundColorVector((0,-1))",
                "setBackGroundColorType(1)",
                "setBackGroundColor((4,5,6), (7,8,9))",
                "setBackGroundColor((1,2,3))",
                "setBackGroundColorOpacity(44)",
                call("setBackGroundImage", dir() + "btn_n.png", 0),
                "setBackGroundImageCapInsets((1,1,2,2))",
                "setLayoutType(1)",
                "setBackGroundImageColor((10,20,30))",
                "setColor((10,20,30))"};
    }

    // Takes the list by value, so the caller's copy stays whole. `rfind(prefix, 0)` can match only
    // at position 0, which makes it a starts-with test. A short prefix removes more than one
    // setter: "setBackGroundImage" would also take the nine-slice, insets and image colour calls.
    static Calls without(Calls calls, const std::string& prefix)
    {
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }),
                    calls.end());
        return calls;
    }
};

TEST_F(ContainerReadersTest, ReadersAreRegisteredUnderTheirNames)
{
    // Comparing pointers with `getInstance()` shows that the factory hands out the shared reader
    // and not a fresh object.
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    EXPECT_EQ(factory->createReader("LayoutReader"), editor::LayoutReader::getInstance());
    EXPECT_EQ(factory->createReader("PageViewReader"), editor::PageViewReader::getInstance());
    EXPECT_EQ(factory->createReader("ScrollViewReader"), editor::ScrollViewReader::getInstance());
    EXPECT_EQ(factory->createReader("ListViewReader"), editor::ListViewReader::getInstance());
}

TEST_F(ContainerReadersTest, LayoutAndPageViewReadersApplyTheLayoutKeysInOrder)
{
    EXPECT_EQ(read(editor::LayoutReader::getInstance(), RecordingLayout::create(), fullLayout), layoutCalls());
    EXPECT_EQ(read(editor::PageViewReader::getInstance(), RecordingPageView::create(), fullLayout), layoutCalls());

    // The operations of `_current` make the same calls as the reader objects except for the image
    // colour, which only the readers set.
    RecordingLayout* own = RecordingLayout::create();
    _current->applyLayoutProperties(own, parse(fullLayout));
    EXPECT_EQ(own->log.calls, without(layoutCalls(), "setBackGroundImageColor"));
    RecordingPageView* ownPages = RecordingPageView::create();
    _current->applyPageViewProperties(ownPages, parse(fullLayout));
    EXPECT_EQ(ownPages->log.calls, without(layoutCalls(), "setBackGroundImageColor"));
}

TEST_F(ContainerReadersTest, LayoutDefaultsGiveABlackImageOnAWhiteLayoutAndReadNoInsets)
{
    // With no colour keys the two colour steps differ in their default: 0 per channel for the
    // image, 255 for the layout. `capInsetsX` is given but nine-slice is not enabled, so no insets
    // call may appear. `colorType` 2 is used so that the layout builds a gradient layer, whose two
    // colours can then be checked.
    RecordingLayout* layout = RecordingLayout::create();
    EXPECT_EQ(read(editor::LayoutReader::getInstance(), layout,
                   R"({"backGroundImageData": {"path": "btn_n.png"}, "colorType": 2, "capInsetsX": 3})"),
              (Calls{"setSize(0x0)", "setSize(0x0)", "setClippingEnabled(false)",
                     "setBackGroundImageScale9Enabled(false)", "setBackGroundColorVector((0,0))",
                     "setBackGroundColorType(2)", "setBackGroundColor((0,0,0), (0,0,0))",
                     "setBackGroundColor((0,0,0))", "setBackGroundColorOpacity(0)",
                     call("setBackGroundImage", dir() + "btn_n.png", 0), "setLayoutType(0)",
                     "setBackGroundImageColor((0,0,0))", "setColor((255,255,255))"}));
    EXPECT_EQ(layout->getBackGroundImageColor(), Color3B(0, 0, 0));
    EXPECT_EQ(layout->getColor(), Color3B(255, 255, 255));
    ASSERT_NE(layout->getGradientLayer(), nullptr);
    EXPECT_EQ(layout->getBackGroundStartColor(), Color3B(0, 0, 0));
    EXPECT_EQ(layout->getBackGroundEndColor(), Color3B(0, 0, 0));

    RecordingLayout* adapted = RecordingLayout::create();
    read(editor::LayoutReader::getInstance(), adapted, R"({"adaptScreen": true, "width": 5})");
    // Entry 0 is the common step's size, made from `width`. Entry 1 is the layout step's, where
    // `adaptScreen` puts the window size in place of the width and height keys.
    EXPECT_EQ(adapted->log.calls.at(1), call("setSize", engine::Director::getInstance()->getWinSize()));
}

TEST_F(ContainerReadersTest, ScrollAndListViewsBuildOnTheLayoutSteps)
{
    // The scroll steps come after the complete layout steps, so `setColor` appears twice, once
    // from each part.
    Calls scroll = layoutCalls();
    for (const char* c : {"setInnerContainerSize(80x60)", "setDirection(2)", "setBounceEnabled(true)",
                          "setColor((10,20,30))"})
        scroll.push_back(c);
    RecordingScrollView* view = RecordingScrollView::create();
    EXPECT_EQ(read(editor::ScrollViewReader::getInstance(), view, fullLayout), scroll);
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(view->isBounceEnabled());
    EXPECT_EQ(view->getInnerContainerSize(), engine::Size(80.0f, 60.0f));

    // The list reader runs all the scroll steps first and then sets the direction again, so
    // "setDirection(2)" appears twice in the full list.
    Calls list = scroll;
    for (const char* c : {"setDirection(2)", "setGravity(2)", "setItemMargin(4.5)"})
        list.push_back(c);
    EXPECT_EQ(read(editor::ListViewReader::getInstance(), RecordingListView::create(), fullLayout), list);

    // Both settings reach the list's own setter, which keeps only vertical and horizontal.
    RecordingListView* both = RecordingListView::create();
    // The starting direction is remembered instead of assumed. The check is that two calls with 3
    // leave it unchanged, whatever it was.
    const ScrollView::Direction before = both->getDirection();
    const Calls calls = read(editor::ListViewReader::getInstance(), both, R"({"direction": 3})");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "setDirection(3)"), 2);
    EXPECT_EQ(both->getDirection(), before);

    RecordingScrollView* ownScroll = RecordingScrollView::create();
    _current->applyScrollViewProperties(ownScroll, parse(fullLayout));
    EXPECT_EQ(ownScroll->log.calls, without(scroll, "setBackGroundImageColor"));

    // This operation builds on the layout steps and not on the scroll steps. Compared with the
    // list reader it sets the direction once, sets no bounce although `bounceEnable` is true in
    // the options, and does not repeat the colour.
    Calls ownList = without(layoutCalls(), "setBackGroundImageColor");
    for (const char* c : {"setInnerContainerSize(80x60)", "setDirection(2)", "setGravity(2)", "setItemMargin(4.5)"})
        ownList.push_back(c);
    RecordingListView* ownListView = RecordingListView::create();
    _current->applyListViewProperties(ownListView, parse(fullLayout));
    EXPECT_EQ(ownListView->log.calls, ownList);
}

TEST_F(ContainerReadersTest, OldPanelsReadNoLayoutTypeNorImageColourAndScrollViewsKeepTheirClipping)
{
    // Several keys are present to show that they have no effect here: `adaptScreen` adds no second
    // size call, and `layoutType` 2 leaves no call at all. The image is named by a plain string,
    // not by an object with a path.
    const std::string options = R"({"clipAble": false, "adaptScreen": true, "backGroundImage": "btn_n.png",
        "backGroundScale9Enable": true, "layoutType": 2, "colorR": 5, "innerWidth": 10, "innerHeight": 10,
        "direction": 1})";
    // This is the part shared by the panel and the scroll view, without the clipping call.
    // Nine-slice is on with no inset keys, which gives four zeros. Only `colorR` is given, so the
    // other two channels fall back to 255.
    const Calls panel = {"setSize(0x0)",
                         "setBackGroundImageScale9Enabled(true)",
                         "setBackGroundColorVector((0,0))",
                         "setBackGroundColorType(0)",
                         "setBackGroundColor((0,0,0), (0,0,0))",
                         "setBackGroundColor((0,0,0))",
                         "setBackGroundColorOpacity(0)",
                         call("setBackGroundImage", dir() + "btn_n.png", 0),
                         "setBackGroundImageCapInsets((0,0,0,0))",
                         "setColor((5,255,255))"};

    RecordingLayout* layout = RecordingLayout::create();
    // Clipping starts as true so that the false from the options is a real change. The log is
    // cleared afterwards, or this setup call would count as the reader's.
    layout->setClippingEnabled(true);
    layout->log.calls.clear();
    _old->applyLayoutProperties(layout, parse(options));
    Calls withClip = panel;
    // For a plain panel the clipping call comes right after the size, at index 1.
    withClip.insert(withClip.begin() + 1, "setClippingEnabled(false)");
    EXPECT_EQ(layout->log.calls, withClip);

    RecordingScrollView* drag = RecordingScrollView::create();
    // The check at the end means something only if clipping is on beforehand. The options say
    // `clipAble` false, yet the scroll view must neither log a clipping call nor lose the setting.
    ASSERT_TRUE(drag->isClippingEnabled());
    _old->applyScrollViewProperties(drag, parse(options));
    Calls scroll = panel;
    for (const char* c : {"setInnerContainerSize(10x10)", "setDirection(1)", "setBounceEnabled(false)",
                          "setColor((5,255,255))"})
        scroll.push_back(c);
    EXPECT_EQ(drag->log.calls, scroll);
    EXPECT_TRUE(drag->isClippingEnabled());
}

TEST_F(ContainerReadersTest, PageViewChildrenBecomePagesWhateverTheirPositions)
{
    // The first page has both an absolute position and a percentage, the second a negative x, so
    // any of them surviving would show in the positions checked below.
    _bundle.write("ui/pages.json", R"({"version": "1.0.0.0", "widgetTree": {"classname": "PageView",
        "options": {"width": 40, "height": 30}, "children": [
            {"classname": "Panel", "options": {"x": 100, "y": 50, "positionType": 1, "positionPercentX": 0.5}},
            {"classname": "Panel", "options": {"x": -7, "y": 9}}]}})");
    auto* pages = dynamic_cast<engine::ui::PageView*>(
        editor::GUIReader::getInstance()->createWidgetFromFile("ui/pages.json"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getPages().at(0)->getPosition(), engine::Vec2(0.0f, 0.0f));
    // Pages stand side by side at the view's width: page 0 at x = 0 and page 1 at x = 40. Page 1
    // names no size of its own and takes the view's 40 x 30.
    EXPECT_EQ(pages->getPages().at(1)->getPosition(), engine::Vec2(40.0f, 0.0f));
    EXPECT_EQ(pages->getPages().at(1)->getSize(), engine::Size(40.0f, 30.0f));
}

// One widget of every kind from a current-generation file, drawn offscreen.
TEST_F(ContainerReadersTest, AFileWithEveryKindBuildsAndDraws)
{
    // The root panel is filled with opaque blue so that a pixel not covered by a child has a known
    // colour. The order of the children matters, because the checks below find them by index.
    _bundle.write("ui/all.json", R"({"version": "1.0.0.0", "designWidth": 64, "designHeight": 64,
        "widgetTree": {"classname": "Panel", "options": {"width": 64, "height": 64, "colorType": 1,
            "bgColorR": 0, "bgColorG": 0, "bgColorB": 255, "bgColorOpacity": 255}, "children": [
        {"classname": "Button", "options": {"x": 16, "y": 16, "normalData": {"path": "btn_n.png"}}},
        {"classname": "CheckBox", "options": {"x": 40, "y": 8, "backGroundBoxData": {"path": "btn_n.png"}}},
        {"classname": "ImageView", "options": {"x": 56, "y": 10, "fileNameData": {"path": "missing.png"},
            "scale9Enable": true, "scale9Width": 8, "scale9Height": 8}},
        {"classname": "LoadingBar", "options": {"x": 4, "y": 60, "textureData": {"path": "bar.png"}, "percent": 50}},
        {"classname": "Slider", "options": {"x": 4, "y": 40, "barFileName": "",
            "barFileNameData": {"path": "bar.png"}}},
        {"classname": "Label", "options": {"x": 48, "y": 30, "text": "a"}},
        {"classname": "LabelAtlas", "options": {"x": 30, "y": 4, "stringValue": "0", "charMapFile": "",
            "itemWidth": 10, "itemHeight": 16, "startCharMap": "0", "charMapFileData": {"path": "digits.png"}}},
        {"classname": "LabelBMFont", "options": {"x": 56, "y": 4, "fileNameData": {"path": "font.fnt"}, "text": "A"}},
        {"classname": "TextField", "options": {"x": 10, "y": 30, "placeHolder": "?"}},
        {"classname": "ScrollView", "options": {"width": 8, "height": 8, "direction": 1}},
        {"classname": "ListView", "options": {"width": 8, "height": 8}, "children": [{"classname": "Button"}]},
        {"classname": "PageView", "options": {"width": 8, "height": 8}, "children": [{"classname": "Panel"}]}
        ]}})");
    engine::ui::Widget* root = editor::GUIReader::getInstance()->createWidgetFromFile("ui/all.json");
    ASSERT_NE(root, nullptr);
    // These are the descriptions the built widgets report, in file order. Two differ from the
    // class names in the file: "LabelAtlas" becomes "TextAtlas" and "LabelBMFont" becomes
    // "TextBMFont".
    const char* const kinds[] = {"Button",     "CheckBox", "ImageView", "LoadingBar", "Slider",   "Label",
                                 "TextAtlas", "TextBMFont", "TextField", "ScrollView", "ListView", "PageView"};
    // Stops the test on a wrong count, since the loop and the loading bar lookup index the
    // children without a further check.
    ASSERT_EQ(root->getChildrenCount(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(static_cast<engine::ui::Widget*>(root->getChildren().at(i))->getDescription(), kinds[i]);
    auto* bar = static_cast<engine::ui::LoadingBar*>(root->getChildren().at(3));
    EXPECT_EQ(bar->getPercent(), 50.0f);

    support::drawIntoView(_view, root);
    const testsupport::Pixel green{0, 255, 0, 255};
    const testsupport::Pixel blue{0, 0, 255, 255};
    // The points follow the positions in the file: (16, 16) is the button's, (56, 10) is that of
    // the image view with the missing file, and (50, 50) lies on bare background.
    EXPECT_EQ(support::viewPixel(_view, 16, 16), green) << "the button's image";
    EXPECT_EQ(support::viewPixel(_view, 50, 50), blue) << "the layout's solid background";
    EXPECT_NE(support::viewPixel(_view, 56, 10), blue) << "a missing image shows the error texture";
}

} // namespace
