/*
 * Pins down the setter calls that the button, check box, image view, loading bar and slider
 * readers make from JSON options. A test parses options, applies them to a recording widget and
 * compares the logged calls, arguments and order included, with a written list. Most tests also
 * run the `_old` operations, and some those of `_current`, to show where these differ from the
 * registered readers in keys, grouping or order. Where the final state matters as well, the
 * widget's own getters are checked after the log.
 */
#include "ReaderRecorders.h"
#include "ReaderStage.h"

#include "editor/ButtonReader.h"
#include "editor/CheckBoxReader.h"
#include "editor/ImageViewReader.h"
#include "editor/LoadingBarReader.h"
#include "editor/ObjectFactory.h"
#include "editor/SliderReader.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recorders;
using Calls = std::vector<std::string>;

namespace {

class ControlReadersTest : public ReaderStage
{
protected:
    // Returns a copy of the whole log since the widget was made. Calls made while preparing a
    // widget must therefore be cleared before it is passed in.
    template <class Widget>
    static Calls read(editor::WidgetReaderProtocol* reader, Widget* widget, const std::string& options)
    {
        reader->applyProperties(widget, parse(options));
        return widget->log.calls;
    }
};

TEST_F(ControlReadersTest, ReadersAreRegisteredUnderTheirNames)
{
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    // Equality with `getInstance()` means that the factory returns the shared reader itself.
    EXPECT_EQ(factory->createReader("ButtonReader"), editor::ButtonReader::getInstance());
    EXPECT_EQ(factory->createReader("CheckBoxReader"), editor::CheckBoxReader::getInstance());
    EXPECT_EQ(factory->createReader("ImageViewReader"), editor::ImageViewReader::getInstance());
    EXPECT_EQ(factory->createReader("LoadingBarReader"), editor::LoadingBarReader::getInstance());
    EXPECT_EQ(factory->createReader("SliderReader"), editor::SliderReader::getInstance());
}

TEST_F(ControlReadersTest, ButtonReaderAppliesItsKeysInOrder)
{
    const std::string d = dir();
    struct Case
    {
        const char* options;
        Calls calls;
    };
    // The first case shows how the resource type shapes the file name: type 0 puts the directory
    // in front, type 1 passes the path unchanged, and type 2 passes no name but still passes the
    // 2. The size is set twice, first from `width` and `height` and, after the insets, from the
    // nine-slice keys.
    const Case cases[] = {
        {R"({"width": 50, "height": 20, "scale9Enable": true,
             "normalData": {"resourceType": 0, "path": "btn_n.png"},
             "pressedData": {"resourceType": 1, "path": "btn_p.png"},
             "disabledData": {"resourceType": 2, "path": "btn_d.png"},
             "capInsetsX": 1, "capInsetsY": 2, "capInsetsWidth": 3, "capInsetsHeight": 4,
             "scale9Width": 80, "scale9Height": 30, "text": "Go", "textColorR": 10, "textColorG": 20,
             "textColorB": 30, "fontSize": 14, "fontName": "Sans"})",
         {"setSize(50x20)", "setScale9Enabled(true)", call("loadNormalImage", d + "btn_n.png", 0),
          R"(loadPressedImage("btn_p.png", 1))", R"(loadDisabledImage("", 2))", "setCapInsets((1,2,3,4))",
          "setSize(80x30)", R"(setTitleText("Go"))", "setTitleColor((10,20,30))", "setTitleFontSize(14)",
          R"(setTitleFontName("Sans"))"}},
        // Without nine-slice neither insets nor the nine-slice size are read; a text that is no
        // string is skipped; absent title channels are white.
        {R"({"scale9Enable": false, "capInsetsX": 1, "scale9Width": 80, "scale9Height": 30, "text": 5,
             "textColorG": 0})",
         {"setSize(0x0)", "setScale9Enabled(false)", R"(loadNormalImage("", 0))", R"(loadPressedImage("", 0))",
          R"(loadDisabledImage("", 0))", "setTitleColor((255,0,255))"}},
        // Nine-slice with only one side: the insets, and no size call of the reader's own.
        {R"({"scale9Enable": true, "scale9Width": 80, "normalData": null})",
         {"setSize(0x0)", "setScale9Enabled(true)", R"(loadNormalImage("", 0))", R"(loadPressedImage("", 0))",
          R"(loadDisabledImage("", 0))", "setCapInsets((0,0,0,0))", "setTitleColor((255,255,255))"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(read(editor::ButtonReader::getInstance(), RecordingButton::create(), c.options), c.calls);
    }

    RecordingButton* button = RecordingButton::create();
    // Here the widget's state is checked instead of the log. The common step sets 0 x 0 because no
    // size keys are given, and loading the image afterwards leaves 16 x 8. Loading the images
    // before the common step would lose that size.
    read(editor::ButtonReader::getInstance(), button, R"({"fontSize": 21, "normalData": {"path": "btn_n.png"}})");
    EXPECT_EQ(button->getTitleFontSize(), 21.0f);
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(button->getNormalFileName(), d + "btn_n.png");
    EXPECT_EQ(button->getSize(), engine::Size(16.0f, 8.0f)) << "the image sized the button after the common step";
}

TEST_F(ControlReadersTest, OldButtonLoadsItsThreeImagesInOneCallAsFramesOrFiles)
{
    // The sheet supplies a frame with the same name as a file but a different size, so the
    // resulting size tells which of the two was loaded.
    loadSheet();
    RecordingButton* merged = RecordingButton::create();
    // With `useMergedTexture` true the names go through without a directory and with type 1. One
    // flag covers all three images, unlike the reader above, where each image has its own type.
    // `disabled` is absent and arrives as an empty name.
    _old->applyButtonProperties(merged, parse(R"({"useMergedTexture": true, "normal": "btn_n.png",
        "pressed": "btn_p.png", "scale9Enable": true, "scale9Width": 30, "scale9Height": 10, "text": "Old"})"));
    EXPECT_EQ(merged->log.calls,
              (Calls{"setSize(0x0)", "setScale9Enabled(true)", R"(loadImages("btn_n.png", "btn_p.png", "", 1))",
                     "setCapInsets((0,0,0,0))", "setSize(30x10)", R"(setTitleText("Old"))",
                     "setTitleColor((255,255,255))"}));
    EXPECT_EQ(merged->getNormalFileName(), "btn_n.png");

    RecordingButton* files = RecordingButton::create();
    // With the flag false, the given name gets the directory and type 0, while the two absent
    // names stay empty rather than turning into a bare directory path.
    _old->applyButtonProperties(files, parse(R"({"useMergedTexture": false, "normal": "btn_n.png"})"));
    EXPECT_EQ(files->log.calls, (Calls{"setSize(0x0)", "setScale9Enabled(false)",
                                       call("loadImages", dir() + "btn_n.png", "", "", 0),
                                       "setTitleColor((255,255,255))"}));
    EXPECT_EQ(files->getSize(), engine::Size(16.0f, 8.0f)) << "the file, not the 8 x 8 frame of that name";
}

TEST_F(ControlReadersTest, CheckBoxSelectedStateComesOnlyFromTheOldGenerationAndTheOwnOperation)
{
    const std::string d = dir();
    // `selectedState` is true in these options, so its absence from the reader's log shows that
    // the reader ignores it. The null entry at the end still leads to a load call, with an empty
    // name and type 0.
    const std::string options = R"({"selectedState": true,
        "backGroundBoxData": {"path": "box.png"}, "backGroundBoxSelectedData": {"path": "pressed.png"},
        "frontCrossData": {"resourceType": 1, "path": "cross.png"},
        "backGroundBoxDisabledData": {"path": "disabled.png"}, "frontCrossDisabledData": null})";
    const Calls loads = {"setSize(0x0)",
                         call("loadBoxTexture", d + "box.png", 0),
                         call("loadPressedBoxTexture", d + "pressed.png", 0),
                         R"(loadCrossTexture("cross.png", 1))",
                         call("loadDisabledBoxTexture", d + "disabled.png", 0),
                         R"(loadDisabledCrossTexture("", 0))"};

    // The log alone would not show a state changed by some other way, so the getter is checked
    // too.
    RecordingCheckBox* box = RecordingCheckBox::create();
    EXPECT_EQ(read(editor::CheckBoxReader::getInstance(), box, options), loads);
    EXPECT_FALSE(box->getSelectedState());

    // The same options through the `_current` operation give the same five loads, followed by one
    // call that selects the box.
    RecordingCheckBox* own = RecordingCheckBox::create();
    _current->applyCheckBoxProperties(own, parse(options));
    Calls ownCalls = loads;
    ownCalls.push_back("setSelectedState(true)");
    EXPECT_EQ(own->log.calls, ownCalls);

    // Here all five textures go into one call with a single type, and the names come from plain
    // string keys. The selection is applied after the loading.
    RecordingCheckBox* old = RecordingCheckBox::create();
    _old->applyCheckBoxProperties(old, parse(R"({"selectedState": true, "backGroundBox": "box.png",
        "backGroundBoxSelected": "pressed.png", "frontCross": "cross.png", "backGroundBoxDisabled": "",
        "frontCrossDisabled": "dcross.png"})"));
    EXPECT_EQ(old->log.calls,
              (Calls{"setSize(0x0)",
                     call("loadTextures", d + "box.png", d + "pressed.png", d + "cross.png", "", d + "dcross.png", 0),
                     "setSelectedState(true)"}));
    EXPECT_TRUE(old->getSelectedState());
}

TEST_F(ControlReadersTest, ImageViewNineSliceIsAlwaysSetAndSizeAndInsetsOnlyWithIt)
{
    const std::string d = dir();
    struct Case
    {
        const char* options;
        Calls calls;
    };
    // Without `scale9Enable` the flag is still set, to false, but the size and inset keys are
    // ignored. With it, the size is set before the insets, the reverse of the button. The last
    // case gives only a height, so no size call follows, while the insets are set to zeros.
    const Case cases[] = {
        {R"({"fileNameData": {"path": "btn_n.png"}, "scale9Width": 40, "scale9Height": 20, "capInsetsX": 2})",
         {"setSize(0x0)", call("loadImage", d + "btn_n.png", 0), "setScale9Enabled(false)"}},
        {R"({"fileNameData": {"resourceType": 1, "path": "btn_n.png"}, "scale9Enable": true, "scale9Width": 40,
             "scale9Height": 20, "capInsetsX": 2, "capInsetsHeight": 3})",
         {"setSize(0x0)", R"(loadImage("btn_n.png", 1))", "setScale9Enabled(true)", "setSize(40x20)",
          "setCapInsets((2,0,0,3))"}},
        {R"({"scale9Enable": true, "scale9Height": 20})",
         {"setSize(0x0)", R"(loadImage("", 0))", "setScale9Enabled(true)", "setCapInsets((0,0,0,0))"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(read(editor::ImageViewReader::getInstance(), RecordingImageView::create(), c.options), c.calls);
    }

    RecordingImageView* old = RecordingImageView::create();
    // This operation sets nine-slice before loading the image, whereas the reader loads first.
    _old->applyImageViewProperties(old, parse(R"({"scale9Enable": true, "fileName": "btn_n.png",
        "scale9Width": 40, "scale9Height": 20})"));
    EXPECT_EQ(old->log.calls, (Calls{"setSize(0x0)", "setScale9Enabled(true)", call("loadImage", d + "btn_n.png", 0),
                                     "setSize(40x20)", "setCapInsets((0,0,0,0))"}));
}

TEST_F(ControlReadersTest, LoadingBarTakesZeroPercentAndDirectionWhateverItsDefaults)
{
    const std::string d = dir();
    struct Case
    {
        const char* options;
        Calls calls;
    };
    // The first case leaves out direction and percent, and both are still set, to 0. Its
    // `capInsetsX` is ignored because nine-slice is off. In the second case the insets are
    // followed by another size call with the same `width` and `height`, 100 x 10.
    const Case cases[] = {
        {R"({"textureData": {"path": "bar.png"}, "width": 100, "height": 10, "capInsetsX": 4})",
         {"setSize(100x10)", call("loadTexture", d + "bar.png", 0), "setScale9Enabled(false)", "setDirection(0)",
          "setPercent(0)"}},
        {R"({"scale9Enable": true, "capInsetsX": 4, "capInsetsWidth": 8, "width": 100, "height": 10,
             "direction": 1, "percent": 35})",
         {"setSize(100x10)", R"(loadTexture("", 0))", "setScale9Enabled(true)", "setCapInsets((4,0,8,0))",
          "setSize(100x10)", "setDirection(1)", "setPercent(35)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        RecordingLoadingBar* bar = RecordingLoadingBar::create();
        // Starting from 60 percent and the right-hand direction makes the bar differ from the
        // zeros that absent keys give. The log is then cleared so that only the reader's calls are
        // compared.
        bar->setPercent(60.0f);
        bar->setDirection(engine::ui::LoadingBar::Direction::RIGHT);
        bar->log.calls.clear();
        EXPECT_EQ(read(editor::LoadingBarReader::getInstance(), bar, c.options), c.calls);
    }

    // The old operation makes no nine-slice call even though `scale9Enable` and an inset are
    // given. An absent percent still overwrites the 60 set here with 0.
    RecordingLoadingBar* old = RecordingLoadingBar::create();
    old->setPercent(60.0f);
    old->log.calls.clear();
    _old->applyLoadingBarProperties(old, parse(R"({"texture": "bar.png", "scale9Enable": true, "capInsetsX": 4,
        "direction": 1})"));
    EXPECT_EQ(old->log.calls, (Calls{"setSize(0x0)", call("loadTexture", d + "bar.png", 0), "setDirection(1)",
                                     "setPercent(0)"}));
    EXPECT_EQ(old->getPercent(), 0.0f);
    EXPECT_FALSE(old->isScale9Enabled());
}

TEST_F(ControlReadersTest, SliderLoadsItsBarOnlyWhenNamedAndTakesItsLengthWithNineSlice)
{
    const std::string d = dir();
    // This is a fragment without outer braces. It is joined to the end of an options text, so the
    // text before it must end with a comma and a closing brace must follow.
    const std::string balls = R"("ballNormalData": {"path": "n.png"}, "ballPressedData": {"resourceType": 1,
        "path": "p.png"}, "progressBarData": {"path": "bar.png"})";
    // `ballDisabledData` is not in the fragment, which is why the third call has an empty name and
    // type 0.
    const Calls ballCalls = {call("loadBallNormalImage", d + "n.png", 0), R"(loadBallPressedImage("p.png", 1))",
                             R"(loadBallDisabledImage("", 0))"};

    // There is no `barFileName` key, so neither the bar nor the 300 length is applied, although
    // `barFileNameData` holds a path. The progress bar does not depend on that key and is loaded
    // last.
    RecordingSlider* unnamed = RecordingSlider::create();
    Calls expected = {"setSize(0x0)", "setScale9Enabled(true)", "setPercent(0)"};
    expected.insert(expected.end(), ballCalls.begin(), ballCalls.end());
    expected.push_back(call("loadProgressBarImage", d + "bar.png", 0));
    EXPECT_EQ(read(editor::SliderReader::getInstance(), unnamed,
                   R"({"scale9Enable": true, "length": 300, "barFileNameData": {"path": "bar.png"}, )" + balls + "}"),
              expected);

    // A null `barFileName` is enough to have the bar loaded: the key has to be present, and the
    // path itself comes from `barFileNameData`.
    RecordingSlider* named = RecordingSlider::create();
    read(editor::SliderReader::getInstance(), named,
         R"({"scale9Enable": true, "percent": 40, "length": 300, "height": 14, "barFileName": null,
             "barFileNameData": {"path": "bar.png"}, )" + balls + "}");
    // Nine slices keep the widget's own size, so the bar leaves the height the common step gave.
    EXPECT_EQ(named->heightAfterBar, 14.0f);
    // The common step gives 0 x 14, as only `height` is set. After the bar is loaded, the length
    // replaces the width and the current height is kept, giving 300 x 14.
    const Calls head = {"setSize(0x14)", "setScale9Enabled(true)", "setPercent(40)",
                        call("loadBarImage", d + "bar.png", 0),
                        call("setSize", engine::Size(300, named->heightAfterBar))};
    // Only the first five calls are compared. The ball and progress bar calls that follow are
    // covered by the unnamed slider above.
    EXPECT_EQ(Calls(named->log.calls.begin(), named->log.calls.begin() + 5), head);
    EXPECT_EQ(named->getSize(), engine::Size(300.0f, named->heightAfterBar));

    // The current generation's own operation: its own nine-slice key, the percent after the balls.
    RecordingSlider* own = RecordingSlider::create();
    // The two nine-slice keys are given opposite values so that the log tells which one is read:
    // true comes from `barTextureScale9Enable`. `barFileName` is absent again, so no bar is
    // loaded.
    _current->applySliderProperties(own, parse(R"({"barTextureScale9Enable": true, "scale9Enable": false,
        "percent": 40, )" + balls + "}"));
    expected = {"setSize(0x0)", "setScale9Enabled(true)"};
    expected.insert(expected.end(), ballCalls.begin(), ballCalls.end());
    expected.push_back("setPercent(40)");
    expected.push_back(call("loadProgressBarImage", d + "bar.png", 0));
    EXPECT_EQ(own->log.calls, expected);

    RecordingSlider* old = RecordingSlider::create();
    // In this operation the bar's file name comes directly from `barFileName`, and the length of
    // 120 is applied with the height left after loading, 14. The three balls share one call, with
    // an empty name for the absent pressed image, and the percent falls between the balls and the
    // progress bar.
    _old->applySliderProperties(old, parse(R"({"barTextureScale9Enable": true, "barFileName": "bar.png",
        "length": 120, "height": 14, "ballNormal": "n.png", "ballDisabled": "d.png", "percent": 7,
        "progressBarFileName": "bar.png"})"));
    EXPECT_EQ(old->heightAfterBar, 14.0f);
    EXPECT_EQ(old->log.calls,
              (Calls{"setSize(0x14)", "setScale9Enabled(true)", call("loadBarImage", d + "bar.png", 0),
                     call("setSize", engine::Size(120, old->heightAfterBar)),
                     call("loadBallImages", d + "n.png", "", d + "d.png", 0), "setPercent(7)",
                     call("loadProgressBarImage", d + "bar.png", 0)}));
}

TEST_F(ControlReadersTest, ReadersOfAnotherKindApplyOnlyTheCommonAndColourSteps)
{
    // A plain widget is neither a button nor a slider, so the readers must skip their own steps,
    // here the image in `normalData`, instead of treating it as their kind. The tag comes from the
    // common step. The colour becomes (255, 255, 0) because only blue is given and the other
    // channels default to 255.
    auto* widget = engine::ui::Widget::create();
    // The casts give both elements one pointer type. A braced list in a range-for needs that, as
    // the two reader classes differ.
    for (editor::WidgetReaderProtocol* reader :
         {static_cast<editor::WidgetReaderProtocol*>(editor::ButtonReader::getInstance()),
          static_cast<editor::WidgetReaderProtocol*>(editor::SliderReader::getInstance())})
    {
        reader->applyProperties(widget, parse(R"({"tag": 3, "colorB": 0, "normalData": {"path": "x.png"}})"));
        EXPECT_EQ(widget->getTag(), 3);
        EXPECT_EQ(widget->getColor(), engine::Color3B(255, 255, 0));
    }
}

} // namespace
