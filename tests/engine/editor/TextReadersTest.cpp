/*
 * Checks how the readers for labels, character maps, bitmap fonts and text fields turn JSON
 * options into setter calls. Recording widgets log the calls, and the tests compare the whole log,
 * so order, missing calls and extra calls all count. Where a generation reader has its own version
 * of the step, the same options are run through it, and the differences of the old one get cases
 * of their own. The logs begin with setSize(0x0), which comes from the common widget step when the
 * options name no width or height.
 */
#include "ReaderRecorders.h"
#include "ReaderStage.h"

#include "director/Director.h"
#include "editor/ObjectFactory.h"
#include "editor/TextAtlasReader.h"
#include "editor/TextBMFontReader.h"
#include "editor/TextFieldReader.h"
#include "editor/TextReader.h"
#include "editor/WidgetPropertiesReader0250.h"
#include "editor/WidgetPropertiesReader0300.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recorders;
using Calls = std::vector<std::string>;

namespace {

class TextReadersTest : public ReaderStage
{
protected:
    // Takes the concrete recording type as a template parameter, since the log belongs to the
    // recorder and not to the widget type the reader sees. The log accumulates over the widget's
    // life, so a fresh widget is needed for a comparison with exact calls.
    template <class Widget>
    static Calls read(editor::WidgetReaderProtocol* reader, Widget* widget, const std::string& options)
    {
        reader->applyProperties(widget, parse(options));
        return widget->log.calls;
    }
};

// The factory must hand out the very singleton that getInstance() returns, so the comparison is by
// pointer and not by type.
TEST_F(TextReadersTest, ReadersAreRegisteredUnderTheirNames)
{
    editor::ObjectFactory* factory = editor::ObjectFactory::getInstance();
    EXPECT_EQ(factory->createReader("TextReader"), editor::TextReader::getInstance());
    EXPECT_EQ(factory->createReader("TextAtlasReader"), editor::TextAtlasReader::getInstance());
    EXPECT_EQ(factory->createReader("TextBMFontReader"), editor::TextBMFontReader::getInstance());
    EXPECT_EQ(factory->createReader("TextFieldReader"), editor::TextFieldReader::getInstance());
}

TEST_F(TextReadersTest, TextKeysApplyInOrderAndOnlyWhenPresentInEveryGeneration)
{
    const std::string face = trueTypeFace();
    // The face is a real file path, which the type check at the end of the test depends on.
    // Stopping here gives a clear message instead of a puzzling mismatch later.
    ASSERT_FALSE(face.empty()) << "fontconfig found no face for \"sans\"";
    struct Case
    {
        std::string options;
        Calls calls;
    };
    // The first case holds the full set of keys. The second shows that presence and kind are
    // separate questions: "text": 7 is present but no string, so setString("") is still called,
    // and a null fontName gives setFontName(""). An areaWidth without areaHeight sets no area, and
    // the absent fontSize and alignments cause no call.
    const Case cases[] = {
        {R"({"touchScaleEnable": true, "text": "Hi", "fontSize": 18, "fontName": ")" + face +
             R"(", "areaWidth": 60, "areaHeight": 30, "hAlignment": 1, "vAlignment": 2})",
         {"setSize(0x0)", "setTouchScaleChangeEnabled(true)", R"(setString("Hi"))", "setFontSize(18)",
          call("setFontName", face), "setTextAreaSize(60x30)", "setTextHorizontalAlignment(1)",
          "setTextVerticalAlignment(2)"}},
        {R"({"text": 7, "areaWidth": 60, "fontName": null})",
         {"setSize(0x0)", "setTouchScaleChangeEnabled(false)", R"(setString(""))", R"(setFontName(""))"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(read(editor::TextReader::getInstance(), RecordingText::create(), c.options), c.calls);
        RecordingText* old = RecordingText::create();
        _old->applyTextProperties(old, parse(c.options));
        EXPECT_EQ(old->log.calls, c.calls);
        RecordingText* own = RecordingText::create();
        _current->applyTextProperties(own, parse(c.options));
        EXPECT_EQ(own->log.calls, c.calls);
    }

    // Looks at the resulting state instead of the log. With no fontSize key the label keeps its
    // size of 10, and a font name that is a font file switches its type to TTF.
    RecordingText* text = RecordingText::create();
    read(editor::TextReader::getInstance(), text, R"({"text": "Hi", "fontName": ")" + face + R"("})");
    EXPECT_EQ(text->getFontSize(), 10);
    EXPECT_EQ(text->getType(), engine::ui::Text::Type::TTF);
    EXPECT_EQ(text->getTextAreaSize(), engine::Size::ZERO);
}

TEST_F(TextReadersTest, CharacterMapNeedsAllFiveMembersAndAFile)
{
    const std::string d = dir();
    // Four of the five required members; startCharMap is left for the cases to add or omit. The
    // colour and the tag are there to show that the common and colour steps run even when the map
    // is not set.
    const std::string five = R"("stringValue": "01", "charMapFile": "ignored.png", "itemWidth": 10,
        "itemHeight": 16, "colorG": 0, "tag": 4)";
    struct Case
    {
        std::string options;
        Calls calls;
    };
    // A file entry sets the map, while resourceType 1 or a missing startCharMap leaves it unset.
    // In the last case startCharMap is null, which counts as present and reads as "", and the
    // absent charMapFileData gives an empty path, yet setProperty is still called. The plain
    // charMapFile name has no influence on the outcome.
    const Case cases[] = {
        {"{" + five + R"(, "startCharMap": "0", "charMapFileData": {"path": "digits.png"}})",
         {"setSize(0x0)", call("setProperty", "01", d + "digits.png", 10, 16, "0")}},
        {"{" + five + R"(, "startCharMap": "0", "charMapFileData": {"resourceType": 1, "path": "digits.png"}})",
         {"setSize(0x0)"}},
        {"{" + five + R"(, "charMapFileData": {"path": "digits.png"}})", {"setSize(0x0)"}},
        {"{" + five + R"(, "startCharMap": null})", {"setSize(0x0)", call("setProperty", "01", "", 10, 16, "")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        RecordingTextAtlas* atlas = RecordingTextAtlas::create();
        EXPECT_EQ(read(editor::TextAtlasReader::getInstance(), atlas, c.options), c.calls);
        EXPECT_EQ(atlas->getTag(), 4);
        // Only colorG is given, as 0; red and blue fall back to 255.
        EXPECT_EQ(atlas->getColor(), engine::Color3B(255, 0, 255));
        RecordingTextAtlas* own = RecordingTextAtlas::create();
        _current->applyTextAtlasProperties(own, parse(c.options));
        EXPECT_EQ(own->log.calls, c.calls);
    }
}

// The old reader calls setProperty twice: first with the sizes as written, then with them divided
// by the content scale and cut to whole numbers. At scale 2, 25 becomes 12 and 31 becomes 15.
TEST_F(TextReadersTest, OldCharacterMapIsSetAgainInPointsOfTheContentScale)
{
    const std::string d = dir();
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    RecordingTextAtlas* atlas = RecordingTextAtlas::create();
    _old->applyTextAtlasProperties(atlas, parse(R"({"stringValue": "0", "charMapFile": "digits.png",
        "itemWidth": 25, "itemHeight": 31, "startCharMap": "0"})"));
    // The scale lives in the shared director, so it goes back to 1 as soon as the call under test
    // is done.
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(atlas->log.calls, (Calls{"setSize(0x0)", call("setProperty", "0", d + "digits.png", 25, 31, "0"),
                                       call("setProperty", "0", d + "digits.png", 12, 15, "0")}));
    EXPECT_EQ(atlas->getItemWidth(), 12);
    EXPECT_EQ(atlas->getItemHeight(), 15);

    // An empty file name skips both calls, although the other members are present.
    RecordingTextAtlas* nameless = RecordingTextAtlas::create();
    _old->applyTextAtlasProperties(nameless, parse(R"({"stringValue": "0", "charMapFile": "", "itemWidth": 25,
        "itemHeight": 31, "startCharMap": "0"})"));
    EXPECT_EQ(nameless->log.calls, (Calls{"setSize(0x0)"}));
}

TEST_F(TextReadersTest, BitmapFontIsSetOnlyFromAFileButAlwaysInTheOldGeneration)
{
    const std::string d = dir();
    RecordingTextBMFont* file = RecordingTextBMFont::create();
    EXPECT_EQ(read(editor::TextBMFontReader::getInstance(), file,
                   R"({"fileNameData": {"path": "font.fnt"}, "text": "A"})"),
              (Calls{"setSize(0x0)", call("setFntFile", d + "font.fnt"), R"(setString("A"))"}));
    EXPECT_GT(file->getSize().width, 0.0f) << "the font drew the text";

    // Resource type 1 names a sprite frame, which cannot supply a font, so the font call is left
    // out while the text is still set.
    RecordingTextBMFont* frame = RecordingTextBMFont::create();
    EXPECT_EQ(read(editor::TextBMFontReader::getInstance(), frame,
                   R"({"fileNameData": {"resourceType": 1, "path": "font.fnt"}, "text": "A"})"),
              (Calls{"setSize(0x0)", R"(setString("A"))"}));

    // The old reader resolves the name against its directory even with useMergedTexture true, and
    // sets the text to "" when the key is absent.
    RecordingTextBMFont* old = RecordingTextBMFont::create();
    _old->applyTextBMFontProperties(old, parse(R"({"fileName": "font.fnt", "useMergedTexture": true})"));
    EXPECT_EQ(old->log.calls, (Calls{"setSize(0x0)", call("setFntFile", d + "font.fnt"), R"(setString(""))"}));

    // Without a name the directory itself is no font: nothing is drawn, nothing breaks.
    RecordingTextBMFont* nameless = RecordingTextBMFont::create();
    _old->applyTextBMFontProperties(nameless, parse(R"({"text": "A"})"));
    EXPECT_EQ(nameless->log.calls, (Calls{"setSize(0x0)", call("setFntFile", d), R"(setString("A"))"}));
}

TEST_F(TextReadersTest, TextFieldLimitsAndPasswordReadTheirValuesOnlyWhenSwitchedOn)
{
    struct Case
    {
        const char* options;
        Calls calls;
    };
    // In the second case maxLength is 5 but its switch is false, so setMaxLength is not called.
    // The password switch is true without a style text, so the style is set to "". A
    // touchSizeWidth without its height sets no touch size, and an absent text still produces
    // setText("").
    const Case cases[] = {
        {R"({"placeHolder": "name", "text": "ab", "fontSize": 16, "fontName": "Sans", "touchSizeWidth": 50,
             "touchSizeHeight": 20, "maxLengthEnable": true, "maxLength": 5, "passwordEnable": true,
             "passwordStyleText": "#"})",
         {"setSize(0x0)", R"(setPlaceHolder("name"))", R"(setText("ab"))", "setFontSize(16)",
          R"(setFontName("Sans"))", "setTouchSize(50x20)", "setMaxLengthEnabled(true)", "setMaxLength(5)",
          "setPasswordEnabled(true)", R"(setPasswordStyleText("#"))"}},
        {R"({"maxLengthEnable": false, "maxLength": 5, "passwordEnable": true, "touchSizeWidth": 50})",
         {"setSize(0x0)", R"(setText(""))", "setMaxLengthEnabled(false)", "setPasswordEnabled(true)",
          R"(setPasswordStyleText(""))"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(read(editor::TextFieldReader::getInstance(), RecordingTextField::create(), c.options), c.calls);
        RecordingTextField* old = RecordingTextField::create();
        _old->applyTextFieldProperties(old, parse(c.options));
        EXPECT_EQ(old->log.calls, c.calls);
    }

    // Applies the second case again to check the effect: eight characters stay whole although the
    // options name a maxLength of 5.
    RecordingTextField* field = RecordingTextField::create();
    read(editor::TextFieldReader::getInstance(), field, cases[1].options);
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_EQ(field->getPasswordStyleText(), "");
    field->setText("abcdefgh");
    EXPECT_EQ(field->getText(), "abcdefgh") << "no length limit";
}

} // namespace
