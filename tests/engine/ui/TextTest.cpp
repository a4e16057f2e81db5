#include "ImageStage.h"

#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "text/Label.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <cfloat>
#include <string>

using namespace engine;
using namespace engine::ui;

namespace {

class TextTest : public ImageStage
{
protected:
    static Label* labelOf(Widget* widget) { return static_cast<Label*>(widget->getRenderer()); }
};

TEST_F(TextTest, NewTextIsASystemFontLabelSizedByItsText)
{
    Text* text = Text::create();
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_EQ(text->getFontSize(), 10);
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(text->getDescription(), "Label");
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(labelOf(text)->getSystemFontSize(), 10.0f);

    text->setString("Hello");
    EXPECT_GT(text->getSize().width, 0.0f);
    EXPECT_EQ(text->getSize(), labelOf(text)->getContentSize());
    EXPECT_EQ(text->getContentSize(), text->getSize());
}

TEST_F(TextTest, AnExistingFontFileSwitchesToTrueTypeKeepingTheSize)
{
    const std::string face = trueTypeFace();
    ASSERT_FALSE(face.empty()) << "fontconfig found no face for \"sans\"";
    Text* text = Text::create();
    text->setString("Ab");
    text->setFontName(face);
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    EXPECT_EQ(labelOf(text)->getTTFConfig().fontFilePath, face);
    EXPECT_EQ(labelOf(text)->getTTFConfig().fontSize, 10);
    EXPECT_EQ(labelOf(text)->getLabelType(), Label::LabelType::TTF);
    const float smallHeight = text->getSize().height;

    text->setFontSize(20);
    EXPECT_EQ(labelOf(text)->getTTFConfig().fontSize, 20);
    EXPECT_EQ(text->getFontSize(), 20);
    EXPECT_GT(text->getSize().height, smallHeight) << "the widget follows the label's new size";

    text->setFontName("No Such Font");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    EXPECT_EQ(labelOf(text)->getSystemFontName(), "No Such Font");
}

TEST_F(TextTest, TouchScaleChangeZoomsTheLabelWhilePressed)
{
    Text* text = Text::create("Press", "Sans", 24);
    text->setPosition(Vec2(120, 80));
    _scene->addChild(text);
    draw(); // fits the label

    touchBegan(120, 80);
    EXPECT_EQ(labelOf(text)->getScaleX(), 1.0f) << "no zoom unless it is enabled";
    touchEnded(120, 80);

    text->setTouchScaleChangeEnabled(true);
    touchBegan(120, 80);
    EXPECT_FLOAT_EQ(labelOf(text)->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(labelOf(text)->getScaleY(), 1.5f);
    touchEnded(120, 80);
    EXPECT_FLOAT_EQ(labelOf(text)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(labelOf(text)->getScaleY(), 1.0f);
}

TEST_F(TextTest, AFixedSizeStretchesTheCentredLabelAndAFlipOverridesTheFit)
{
    Text* text = Text::create("Wide text", "Sans", 12);
    text->setIgnoreSize(false);
    text->setSize(Size(150, 40));
    _scene->addChild(text);
    draw();

    Label* label = labelOf(text);
    EXPECT_EQ(text->getSize(), Size(150, 40));
    EXPECT_EQ(label->getDimensions(), Size(150, 40));
    const Size natural = label->getContentSize();
    ASSERT_GT(natural.width, 0.0f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 150.0f / natural.width);
    EXPECT_FLOAT_EQ(label->getScaleY(), 40.0f / natural.height);
    EXPECT_EQ(label->getPosition(), Vec2(75, 20));

    text->setFlippedX(true);
    EXPECT_EQ(label->getScaleX(), -1.0f);
    text->setFlippedY(true);
    EXPECT_EQ(label->getScaleY(), -1.0f);
}

TEST_F(TextTest, TextAreaSizeIsCutToWholeNonNegativePoints)
{
    const struct
    {
        Size area;
        Size expected;
    } cases[] = {
        {Size(80.7f, 20.2f), Size(80, 20)},
        {Size(-5, 30), Size(0, 30)},
        {Size(40, -1e9f), Size(40, 0)},
        {Size(FLT_MAX, 10), Size(4294967295.0f, 10)},
    };
    for (const auto& c : cases)
    {
        Text* text = Text::create("x", "Sans", 12);
        text->setTextAreaSize(c.area);
        EXPECT_EQ(text->getTextAreaSize(), c.expected) << c.area.width << " x " << c.area.height;
    }
}

TEST_F(TextTest, BitmapFontTextWaitsForItsFontFile)
{
    TextBMFont* text = TextBMFont::create();
    text->setString("AA");
    EXPECT_EQ(text->getString(), "AA");
    EXPECT_EQ(labelOf(text)->getString(), "") << "nothing is shown before the font file";
    EXPECT_EQ(text->getSize(), Size::ZERO);

    text->setFntFile("");
    EXPECT_EQ(labelOf(text)->getString(), "");

    text->setFntFile("font.fnt");
    EXPECT_EQ(labelOf(text)->getString(), "AA");
    EXPECT_EQ(text->getSize(), labelOf(text)->getContentSize());
    EXPECT_GT(text->getSize().width, 20.0f);

    text->setPosition(Vec2(120, 80));
    _scene->addChild(text);
    draw();
    const float left = 120 - text->getSize().width / 2;
    EXPECT_EQ(pixel(static_cast<int>(left) + 5, 80), WHITE) << "the first letter's cell";
}

TEST_F(TextTest, AtlasStartCharacterPicksTheFirstCell)
{
    // The map's cells are red, green, blue, white; an empty start character means code 0.
    const struct
    {
        const char* text;
        const char* start;
        testsupport::Pixel first, second;
    } cases[] = {
        {"12", "0", GREEN, BLUE},
        {"\x01\x03", "", GREEN, WHITE},
        {"ac", "a", RED, BLUE},
    };
    for (const auto& c : cases)
    {
        TextAtlas* atlas = TextAtlas::create();
        atlas->setProperty(c.text, "digits.png", 10, 16, c.start);
        EXPECT_EQ(atlas->getSize(), Size(20, 16)) << "start \"" << c.start << "\"";
        atlas->setPosition(Vec2(120, 80));
        _scene->addChild(atlas);
        draw();
        EXPECT_EQ(pixel(115, 80), c.first) << "start \"" << c.start << "\"";
        EXPECT_EQ(pixel(125, 80), c.second) << "start \"" << c.start << "\"";
        // The font cache knows a character map by its file alone: let this one go first.
        atlas->removeFromParent();
        support::drainAutoreleasePool();
    }
}

TEST_F(TextTest, ClonesKeepTheTextAndDrawAlike)
{
    const std::string face = trueTypeFace();
    ASSERT_FALSE(face.empty());
    Text* text = Text::create("Copy me", face, 20);
    text->setTouchScaleChangeEnabled(true);
    text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    text->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    text->setTextAreaSize(Size(90, 30));
    auto* textCopy = static_cast<Text*>(text->clone());
    ASSERT_NE(textCopy, nullptr);
    EXPECT_EQ(textCopy->getDescription(), "Label");
    EXPECT_EQ(textCopy->getString(), "Copy me");
    EXPECT_EQ(textCopy->getFontName(), face);
    EXPECT_EQ(textCopy->getType(), Text::Type::TTF);
    EXPECT_EQ(textCopy->getFontSize(), 20);
    EXPECT_TRUE(textCopy->isTouchScaleChangeEnabled());
    EXPECT_EQ(textCopy->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(textCopy->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(textCopy->getTextAreaSize(), Size(90, 30));
    expectSameDrawing(text, textCopy);
    _scene->removeAllChildren();

    TextAtlas* atlas = TextAtlas::create();
    atlas->setProperty("0123", "digits.png", 10, 16, "0");
    auto* atlasCopy = static_cast<TextAtlas*>(atlas->clone());
    EXPECT_EQ(atlasCopy->getDescription(), "TextAtlas");
    EXPECT_EQ(atlasCopy->getString(), "0123");
    EXPECT_EQ(atlasCopy->getCharMapFileName(), "digits.png");
    EXPECT_EQ(atlasCopy->getItemWidth(), 10);
    EXPECT_EQ(atlasCopy->getItemHeight(), 16);
    EXPECT_EQ(atlasCopy->getStartCharMap(), "0");
    expectSameDrawing(atlas, atlasCopy);
    _scene->removeAllChildren();

    TextBMFont* font = TextBMFont::create();
    font->setFntFile("font.fnt");
    font->setString("AAA");
    auto* fontCopy = static_cast<TextBMFont*>(font->clone());
    EXPECT_EQ(fontCopy->getDescription(), "TextBMFont");
    EXPECT_EQ(fontCopy->getFntFile(), "font.fnt");
    EXPECT_EQ(fontCopy->getString(), "AAA");
    expectSameDrawing(font, fontCopy);
}

} // namespace
