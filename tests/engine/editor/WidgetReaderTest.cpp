/*
 * Checks how the common widget step and the colour step turn JSON options into widget state, with
 * real widgets and getters. apply() parses a text and runs both steps on _widget; tests with
 * several cases replace _widget so that nothing carries over. The cases separate keys that reset a
 * property when absent from keys that leave it alone, and show what values of the wrong kind
 * become. The last tests cover the generation readers' own common step and the rules that turn a
 * resource name into a path.
 */
#include "editor/WidgetReader.h"

#include "SheetStage.h"
#include "director/Director.h"
#include "editor/EditorJsonAccess.h"
#include "editor/GUIReader.h"
#include "editor/ObjectFactory.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/RelativeLayoutParameter.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>

using editor::WidgetReader;
using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::LayoutParameter;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;

namespace {

// A parse error is reported without ending the test, and the document is returned all the same.
// The text is part of the message because many cases share this helper.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

class WidgetReaderTest : public SheetStage
{
protected:
    // The widget is created after the base SetUp, so that the director and its view are in place.
    // The fixture takes no reference of its own and does not release the widget.
    void SetUp() override
    {
        SheetStage::SetUp();
        _widget = Widget::create();
    }

    // The common step, then the colour step, as every kind reader runs them.
    void apply(const char* options)
    {
        const rapidjson::Document document = parse(options);
        WidgetReader::getInstance()->applyProperties(_widget, document);
        WidgetReader::getInstance()->applyColorProperties(_widget, document);
    }

    Widget* _widget = nullptr;
};

// The factory returns the protocol type, so the singleton is cast to the same base before the
// pointers are compared.
TEST_F(WidgetReaderTest, IsRegisteredUnderItsNameAsOneSingleton)
{
    editor::WidgetReaderProtocol* reader = editor::ObjectFactory::getInstance()->createReader("WidgetReader");
    EXPECT_EQ(reader, static_cast<editor::WidgetReaderProtocol*>(WidgetReader::getInstance()));
}

TEST_F(WidgetReaderTest, EmptyOptionsResetTheReadKeysAndLeaveTheOthersAlone)
{
    // Gives the properties values other than their defaults first; otherwise a reset could not be
    // told from a property that was left alone.
    _widget->setSizeType(Widget::SizeType::PERCENT);
    _widget->setPositionType(Widget::PositionType::PERCENT);
    _widget->setSizePercent(Vec2(0.5f, 0.5f));
    _widget->setPositionPercent(Vec2(0.5f, 0.5f));
    _widget->setIgnoreSize(false);
    _widget->setSize(Size(10.0f, 10.0f));
    _widget->setTag(5);
    _widget->setActionTag(6);
    _widget->setWidgetName("before");
    _widget->setPosition(Vec2(3.0f, 4.0f));
    _widget->setLocalZOrder(7);
    _widget->setColor(Color3B(1, 2, 3));
    _widget->setFlippedX(true);
    _widget->setFlippedY(true);
    _widget->setScaleX(2.0f);
    _widget->setScaleY(3.0f);
    _widget->setRotation(30.0f);
    _widget->setVisible(false);
    _widget->setOpacity(100);
    _widget->setAnchorPoint(Vec2(0.2f, 0.3f));

    apply("{}");

    // Absent keys in this group are written with a default: types to ABSOLUTE, numbers to 0, the
    // name to "default", the colour to white and the flips to false.
    EXPECT_EQ(_widget->getSizeType(), Widget::SizeType::ABSOLUTE);
    EXPECT_EQ(_widget->getPositionType(), Widget::PositionType::ABSOLUTE);
    EXPECT_EQ(_widget->getSizePercent(), Vec2::ZERO);
    EXPECT_EQ(_widget->getPositionPercent(), Vec2::ZERO);
    EXPECT_EQ(_widget->getSize(), Size::ZERO);
    EXPECT_EQ(_widget->getTag(), 0);
    EXPECT_EQ(_widget->getActionTag(), 0);
    EXPECT_FALSE(_widget->isTouchEnabled());
    EXPECT_EQ(_widget->getWidgetName(), "default");
    EXPECT_EQ(_widget->getPosition(), Vec2::ZERO);
    EXPECT_EQ(_widget->getLocalZOrder(), 0);
    EXPECT_EQ(_widget->getColor(), Color3B(255, 255, 255));
    EXPECT_FALSE(_widget->isFlippedX());
    EXPECT_FALSE(_widget->isFlippedY());
    // Scale, rotation, visibility, opacity and anchor are written when their keys are present, so
    // the values from before survive the empty options.
    EXPECT_EQ(_widget->getScaleX(), 2.0f);
    EXPECT_EQ(_widget->getScaleY(), 3.0f);
    EXPECT_EQ(_widget->getRotation(), 30.0f);
    EXPECT_FALSE(_widget->isVisible());
    EXPECT_EQ(_widget->getOpacity(), 100);
    EXPECT_EQ(_widget->getAnchorPoint(), Vec2(0.2f, 0.3f));
    // Without a layoutParameter key no parameter object is created for either type.
    EXPECT_EQ(_widget->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);
    EXPECT_EQ(_widget->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);
}

// The values differ from the defaults, and neighbours such as width and height or x and y differ
// from each other, so a swapped pair of setters would show.
TEST_F(WidgetReaderTest, EveryCommonKeyReachesItsSetter)
{
    apply(R"({"ignoreSize": false, "sizeType": 1, "positionType": 1, "sizePercentX": 0.25,
        "sizePercentY": 0.5, "positionPercentX": 0.1, "positionPercentY": 0.2, "width": 30,
        "height": 40, "tag": 9, "actiontag": 11, "touchAble": true, "name": "ok", "x": 5, "y": 6,
        "scaleX": 1.5, "scaleY": 2, "rotation": 45, "visible": false, "ZOrder": 4})");

    EXPECT_FALSE(_widget->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(_widget->getSizeType(), Widget::SizeType::PERCENT);
    EXPECT_EQ(_widget->getPositionType(), Widget::PositionType::PERCENT);
    EXPECT_EQ(_widget->getSizePercent(), Vec2(0.25f, 0.5f));
    EXPECT_EQ(_widget->getPositionPercent(), Vec2(0.1f, 0.2f));
    EXPECT_EQ(_widget->getSize(), Size(30.0f, 40.0f));
    EXPECT_EQ(_widget->getTag(), 9);
    EXPECT_EQ(_widget->getActionTag(), 11);
    EXPECT_TRUE(_widget->isTouchEnabled());
    EXPECT_EQ(_widget->getWidgetName(), "ok");
    EXPECT_EQ(_widget->getPosition(), Vec2(5.0f, 6.0f));
    EXPECT_EQ(_widget->getScaleX(), 1.5f);
    EXPECT_EQ(_widget->getScaleY(), 2.0f);
    EXPECT_EQ(_widget->getRotation(), 45.0f);
    EXPECT_FALSE(_widget->isVisible());
    EXPECT_EQ(_widget->getLocalZOrder(), 4);
}

TEST_F(WidgetReaderTest, SingleKeysFollowTheirRules)
{
    // Read from the director instead of written as a number, so the adaptScreen case holds for
    // whatever view size the stage opens.
    const Size window = engine::Director::getInstance()->getWinSize();
    struct Case
    {
        const char* options;
        Size size;
        Color3B color;
        int opacity;
        Vec2 anchor;
    };
    const Color3B white(255, 255, 255);
    const Vec2 middle(0.5f, 0.5f);
    // With adaptScreen the window size wins over the width of 100. A width given as the string
    // "100" reads as 0, while the valid height of 20 is kept. One anchor key is enough to set the
    // anchor, and the missing or null half becomes 0.5. Colours and opacity keep their low eight
    // bits: 257 becomes 1, -1 becomes 255 and 300 becomes 44. An opacity of 1.5 is no integer and
    // reads as 0.
    const Case cases[] = {
        {R"({"ignoreSize": false, "adaptScreen": true, "width": 100})", window, white, 255, middle},
        {R"({"ignoreSize": false, "width": "100", "height": 20})", Size(0.0f, 20.0f), white, 255, middle},
        {R"({"anchorPointX": 0})", Size::ZERO, white, 255, Vec2(0.0f, 0.5f)},
        {R"({"anchorPointY": 1, "anchorPointX": null})", Size::ZERO, white, 255, Vec2(0.5f, 1.0f)},
        {R"({"colorG": 0})", Size::ZERO, Color3B(255, 0, 255), 255, middle},
        {R"({"colorR": 257, "colorB": -1})", Size::ZERO, Color3B(1, 255, 255), 255, middle},
        {R"({"opacity": 300})", Size::ZERO, white, 44, middle},
        {R"({"opacity": 1.5})", Size::ZERO, white, 0, middle},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        // A new widget for each case, since properties such as opacity and anchor keep their
        // earlier value when the key is absent.
        _widget = Widget::create();
        apply(c.options);
        EXPECT_EQ(_widget->getSize(), c.size);
        EXPECT_EQ(_widget->getColor(), c.color);
        EXPECT_EQ(_widget->getOpacity(), c.opacity);
        EXPECT_EQ(_widget->getAnchorPoint(), c.anchor);
    }
}

// Values are not converted between kinds: the number 1 is not true, the string "7" is not 7, and
// true is not a coordinate. Each of them gives the same result as an absent key, except for
// visible, where presence alone is enough to write the property.
TEST_F(WidgetReaderTest, WrongKindsReadAsDefaults)
{
    apply(R"({"touchAble": 1, "name": 5, "tag": "7", "visible": "false", "flipX": 1, "x": true})");

    EXPECT_FALSE(_widget->isTouchEnabled());
    EXPECT_EQ(_widget->getWidgetName(), "default");
    EXPECT_EQ(_widget->getTag(), 0);
    EXPECT_FALSE(_widget->isVisible()); // present, and not JSON true
    EXPECT_FALSE(_widget->isFlippedX());
    EXPECT_EQ(_widget->getPosition(), Vec2::ZERO);
}

TEST_F(WidgetReaderTest, LinearLayoutParameterTakesGravityAndMargins)
{
    apply(R"({"layoutParameter": {"type": 1, "gravity": 3, "marginLeft": 1, "marginTop": 2,
        "marginRight": 3, "marginDown": 4}})");

    // The widget returns the base type, so the cast checks the class as well. It gives null for a
    // missing parameter too, and the assertion then stops the test before the pointer is used.
    auto* linear = dynamic_cast<LinearLayoutParameter*>(_widget->getLayoutParameter(LayoutParameter::Type::LINEAR));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::RIGHT);
    // The margin's order is left, top, right, bottom, so marginDown ends up last. Four different
    // numbers make a mix-up visible.
    EXPECT_EQ(linear->getMargin(), Margin(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(WidgetReaderTest, RelativeLayoutParameterTakesNamesAlignAndMargins)
{
    apply(R"({"layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "it",
        "align": 11, "marginDown": 6}})");

    auto* relative =
        dynamic_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->getRelativeName(), "me");
    EXPECT_EQ(relative->getRelativeToWidgetName(), "it");
    EXPECT_EQ(relative->getAlign(), RelativeLayoutParameter::RelativeAlign::ABOVE_CENTER);
    // The three margins that are not named read as 0, while marginDown is still taken.
    EXPECT_EQ(relative->getMargin(), Margin(0.0f, 0.0f, 0.0f, 6.0f));

    // A relative parameter with nothing but its type is still created, and its two names are empty
    // strings. A new widget keeps the names set above out of the result.
    _widget = Widget::create();
    apply(R"({"layoutParameter": {"type": 2}})");
    relative = dynamic_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->getRelativeName(), "");
    EXPECT_EQ(relative->getRelativeToWidgetName(), "");
}

TEST_F(WidgetReaderTest, LayoutParameterOfAnotherTypeSetsNone)
{
    // Three ways to get no parameter: an unknown type, a missing type and a null in place of the
    // object. The margins in the first two show that margins alone do not bring one into being.
    for (const char* options : {R"({"layoutParameter": {"type": 3, "marginLeft": 5}})",
                                R"({"layoutParameter": {"marginLeft": 5}})", R"({"layoutParameter": null})"})
    {
        SCOPED_TRACE(options);
        _widget = Widget::create();
        apply(options);
        EXPECT_EQ(_widget->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);
        EXPECT_EQ(_widget->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);
    }
}

// The same kind of options gives the window size through the shared reader, as in the adaptScreen
// case above. Here the given 100 x 20 stands.
TEST_F(WidgetReaderTest, CurrentGenerationsOwnCommonStepIgnoresAdaptScreen)
{
    const rapidjson::Document options = parse(R"({"ignoreSize": false, "adaptScreen": true, "width": 100,
        "height": 20, "colorB": 0})");
    // Created with new, so the test owns the reference and releases it at the end. The checks
    // between are EXPECTs, which do not return early and skip the release.
    auto* reader = new editor::WidgetPropertiesReader0300();

    reader->applyWidgetProperties(_widget, options);
    reader->applyColorProperties(_widget, options);

    EXPECT_EQ(_widget->getSize(), Size(100.0f, 20.0f));
    EXPECT_EQ(_widget->getColor(), Color3B(255, 255, 0));
    reader->release();
}

TEST_F(WidgetReaderTest, ResourcePathDependsOnTheKind)
{
    _bundle.write("ui/nested/form.json", "{}");
    // Loading the form makes "ui/nested/" the directory for names of kind 0. The file has to be
    // written first.
    editor::GUIReader::getInstance()->createWidgetFromFile("ui/nested/form.json");
    const rapidjson::Document image = parse(R"({"path": "btn.png"})");
    const rapidjson::Document nameless = parse(R"({"path": null})");

    // Kind 0 puts the reader's directory in front of the name, kind 1 passes the name through as a
    // frame name, and the unknown kind 2 gives "". A null name, or a null value instead of the
    // object, also gives "" and not the bare directory.
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 0), _bundle.path() + "/ui/nested/btn.png");
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 1), "btn.png");
    EXPECT_EQ(WidgetReader::resolveResourcePath(image, "path", 2), "");
    EXPECT_EQ(WidgetReader::resolveResourcePath(nameless, "path", 1), "");
    EXPECT_EQ(WidgetReader::resolveResourcePath(editor::EditorJsonAccess::nullValue(), "path", 0), "");
}

TEST_F(WidgetReaderTest, OldGenerationImageIsAFrameWhenMergedElseAFileInTheDirectory)
{
    auto* reader = new editor::WidgetPropertiesReader0250();
    // Hands the reader its directory, which is put in front of file names as plain text; hence the
    // ending slash.
    reader->createWidgetFromDocument(parse("{}"), "/layouts/old/", "old.json");
    using Kind = engine::ui::TextureResType;
    struct Case
    {
        const char* options;
        std::string path;
        Kind kind;
    };
    // The flag alone decides the kind, and an absent flag counts as false. An empty or missing
    // name stays "" under both kinds, so the directory is not returned as if it were an image.
    const Case cases[] = {
        {R"({"useMergedTexture": true, "normal": "btn.png"})", "btn.png", Kind::PLIST},
        {R"({"useMergedTexture": false, "normal": "btn.png"})", "/layouts/old/btn.png", Kind::LOCAL},
        {R"({"normal": "btn.png"})", "/layouts/old/btn.png", Kind::LOCAL},
        {R"({"normal": ""})", "", Kind::LOCAL},
        {R"({"useMergedTexture": true})", "", Kind::PLIST},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        const editor::WidgetPropertiesReader0250::ImageName image = reader->resolveImageName(parse(c.options), "normal");
        EXPECT_EQ(image.path, c.path);
        EXPECT_EQ(image.kind, c.kind);
    }
    reader->release();
}

} // namespace
