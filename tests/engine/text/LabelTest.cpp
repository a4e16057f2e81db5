/*
 * Drives Label through its kinds of font: system font, TrueType, bitmap font and character map.
 * Setters change the text or style, and the layout follows when getContentSize() is called or a
 * frame is drawn, which is why some tests call getContentSize() and ignore the result. The tests
 * then look at the label's state, its letter sprites and quads, or the pixels of the drawn frame.
 * A font that cannot be loaded makes the setter return false and puts the label back on the system
 * font.
 */
#include "text/Label.h"

#include "TextFixture.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/FontAtlasCache.h"
#include "textures/Texture2D.h"

#include <algorithm>

using namespace engine;

using LabelTest = TextFixture;

namespace {

// Smallest box around the lit pixels of a frame. It starts inside out, with minima far above any
// pixel and maxima at -1, so the first lit pixel sets all four sides and an untouched box reads as
// empty.
struct InkBox
{
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// Expects a square frame of size * size pixels, four bytes each, on a dark background. A pixel
// counts as ink when its red, green and blue add up to 60 or more; the fourth byte is ignored, so
// faint edge pixels drop out and opaque black is not ink.
InkBox inkOf(const std::vector<std::uint8_t>& pixels, int size)
{
    InkBox box;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
            if (p[0] + p[1] + p[2] < 60)
                continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

} // namespace

TEST_F(LabelTest, SystemFontDimensionsAreTruncated)
{
    // The fraction is cut, not rounded: 100.7 becomes 100. A height of 0 leaves that side unfixed.
    Label* label = Label::createWithSystemFont("Hello", "Helvetica", 12, Size(100.7f, 0));
    EXPECT_EQ(label->getWidth(), 100u);
    EXPECT_EQ(label->getMaxLineWidth(), 100u);
    EXPECT_EQ(label->getHeight(), 0u);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    // The content takes the fixed width, not the width of "Hello".
    EXPECT_EQ(label->getContentSize().width, 100.0f);

    // A fixed width takes precedence over a maximum line width.
    label->setMaxLineWidth(30);
    EXPECT_EQ(label->getMaxLineWidth(), 100u);
}

TEST_F(LabelTest, RenderScaleDrawsLargerAndShowsItHalved)
{
    Label* label = Label::createWithSystemFont("Scaled", "Helvetica", 20);
    label->setSystemFontRenderScale(2.0f);
    const Size size = label->getContentSize();
    // 20 * 2 = 40: the text is rendered at twice the size, and the sprite's scale of 0.5 brings it
    // back to the size asked for.
    EXPECT_EQ(label->getFontDefinition().fontSize, 40);
    Sprite* sprite = label->getTextSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_EQ(size.width, sprite->getContentSize().width / 2);
    EXPECT_EQ(size.height, sprite->getContentSize().height / 2);

    Label* plain = Label::createWithSystemFont("Scaled", "Helvetica", 20);
    // Rendering at 40 and halving need not give exactly the height of rendering at 20, hence the
    // tolerance of 2.
    EXPECT_NEAR(plain->getContentSize().height, size.height, 2.0f);
}

TEST_F(LabelTest, SameTextTwiceLaysOutOnce)
{
    Label* label = Label::createWithSystemFont("Once", "Helvetica", 12);
    drawFrame(label);
    label->setString("Once");
    drawFrame(label);
    // The first frame counts 1, and setting the same text again adds nothing.
    EXPECT_EQ(label->getContentUpdateCount(), 1);
    label->setString("Twice");
    label->setString("Thrice");
    drawFrame(label);
    // Two changes before one frame cost a single update: the layout waits for the draw and sees
    // just "Thrice".
    EXPECT_EQ(label->getContentUpdateCount(), 2);
}

TEST_F(LabelTest, BitmapFontLettersAreTaggedSpritesThatFollowTheText)
{
    Label* label = Label::createWithBMFont(writeBitmapFont(), "ABA");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    // "ABA" has indices 0 to 2, so 3 is one past the end and gives null.
    EXPECT_EQ(label->getLetter(3), nullptr);
    Sprite* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getTag(), 1);
    EXPECT_EQ(letter->getParent(), label);
    // A second request finds the sprite made by the first one instead of making another.
    EXPECT_EQ(label->getLetter(1), letter);

    label->setString("A");
    // Called for its side effect: it lays the new text out, which removes the sprite of the letter
    // that no longer exists.
    label->getContentSize();
    EXPECT_EQ(label->getChildByTag(1), nullptr);
    EXPECT_EQ(label->getLetter(1), nullptr);

    EXPECT_EQ(Label::createWithBMFont("/no/such.fnt", "A"), nullptr);
    // A system font label draws its text as one texture, so it has no letter sprites to give.
    EXPECT_EQ(Label::createWithSystemFont("A", "Helvetica", 12)->getLetter(0), nullptr);
}

TEST_F(LabelTest, DistanceFieldScaleIsHiddenFromCallers)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 25, GlyphCollection::DYNAMIC, nullptr, true)));
    EXPECT_EQ(label->getFontScale(), 0.5f);
    label->setScaleX(2.0f);
    // The node carries the product of both scales, 2.0 * 0.5 = 1.0, while the label's own getter
    // takes the font scale out again and returns what the caller set.
    EXPECT_EQ(label->Node::getScaleX(), 1.0f);
    EXPECT_EQ(label->getScaleX(), 2.0f);
    label->enableGlow(Color4B::YELLOW);
    EXPECT_EQ(label->getLabelEffect(), Label::LabelEffect::GLOW);
}

TEST_F(LabelTest, MissingFontPutsTheLabelBackOnTheSystemFont)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 18)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    // Set while the label is TrueType, to show below that a failed font change resets the system
    // font name too and does not bring "Arial" back.
    label->setSystemFontName("Arial");
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("/no/such/font.ttf", 18)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    // The label has also let go of its earlier atlas: the cache key, built from path, glyph set,
    // size and outline, is gone once nothing uses it.
    EXPECT_FALSE(FontAtlasCache::contains(dejaVu() + "_DYNAMIC_18_outline_0"));
}

TEST_F(LabelTest, EffectsOnTheirOwnTerms)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 18)));
    label->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2), 5);
    EXPECT_TRUE(label->isShadowEnabled());

    // An outline of size 0 is no outline: neither the effect nor the font configuration changes.
    label->enableOutline(Color4B::RED, 0);
    EXPECT_EQ(label->getLabelEffect(), Label::LabelEffect::NORMAL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);

    label->enableOutline(Color4B::RED, 2);
    EXPECT_EQ(label->getLabelEffect(), Label::LabelEffect::OUTLINE);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    // Undoes more than the outline: the outline size in the font configuration goes back to 0, and
    // the shadow enabled above is switched off as well.
    label->disableEffect();
    EXPECT_EQ(label->getLabelEffect(), Label::LabelEffect::NORMAL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_EQ(label->getDescription(), "<Label | Tag = -1, Label = ''>");
}

TEST_F(LabelTest, DrawnLabelsPutInkInsideTheirBoundsOnly)
{
    struct Case
    {
        const char* name;
        Label* label;
        int slack; // an outline may reach past the line box by its size
    };
    Label* ttf = Label::create();
    ASSERT_TRUE(ttf->setTTFConfig(TTFConfig(dejaVu(), 24)));
    Label* outlined = Label::create();
    ASSERT_TRUE(outlined->setTTFConfig(TTFConfig(dejaVu(), 24, GlyphCollection::DYNAMIC, nullptr, false, 2)));
    outlined->enableOutline(Color4B::RED, 2);
    Label* system = Label::createWithSystemFont("", "Helvetica", 24);
    // The labels start without text; the loop below gives each one its string, so they all go
    // through the same steps.
    Label* bitmap = Label::createWithBMFont(writeBitmapFont(), "");
    ASSERT_NE(bitmap, nullptr);
    for (const Case& c : {Case{"TrueType", ttf, 1}, Case{"outline", outlined, 3}, Case{"system font", system, 1},
                          Case{"bitmap font", bitmap, 1}})
    {
        SCOPED_TRACE(c.name);
        // "Hg" has a tall letter and one that hangs below the baseline, so both the top and the
        // bottom of the line box are put to the test.
        c.label->setString(c.label == bitmap ? "AB A" : "Hg AB");
        c.label->setPosition(SIZE / 2.0f, SIZE / 2.0f);
        drawFrame(c.label);
        const InkBox ink = inkOf(framePixels(), SIZE);
        // Needed before the comparisons: an empty box has huge minima and maxima of -1, so a blank
        // frame would pass all four of them.
        ASSERT_FALSE(ink.empty());
        const Rect bounds = c.label->getBoundingBox();
        EXPECT_GE(ink.minX, static_cast<int>(bounds.getMinX()) - c.slack);
        EXPECT_LE(ink.maxX, static_cast<int>(bounds.getMaxX()) + c.slack);
        EXPECT_GE(ink.minY, static_cast<int>(bounds.getMinY()) - c.slack);
        EXPECT_LE(ink.maxY, static_cast<int>(bounds.getMaxY()) + c.slack);
    }
    // The outline shows red around the white letters.
    drawFrame(outlined);
    // The loop ended on the bitmap font label, so the outlined one had to be drawn again before
    // its pixels are read.
    const std::vector<std::uint8_t> pixels = framePixels();
    bool red = false;
    // Steps one pixel (four bytes) at a time and stops at the first hit. Green and blue must be
    // low too, otherwise the white letters would count as red.
    for (std::size_t i = 0; i < pixels.size() && !red; i += 4)
        red = pixels[i] > 200 && pixels[i + 1] < 60 && pixels[i + 2] < 60;
    EXPECT_TRUE(red);
}

TEST_F(LabelTest, TextColourAndShadowReachThePixels)
{
    Label* label = Label::createWithBMFont(writeBitmapFont(), "A");
    ASSERT_NE(label, nullptr);
    // With the anchor at the lower left corner, the position (20, 20) is where the content starts,
    // which the pixel sums below rely on.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(20, 20);
    label->setColor(Color3B(0, 255, 0));
    drawFrame(label);
    // The cell's middle: x 20 + 5, y 20 + 14 - 1 - 6.
    EXPECT_TRUE(readPixel(25, 27).near(testsupport::Pixel{0, 255, 0, 255}, 8)) << readPixel(25, 27);

    label->enableShadow(Color4B(255, 0, 0, 255), Size(20, 0));
    drawFrame(label);
    // The shadow's copy of the same spot: x 25 + 20 = 45. It lies clear of the letter, which must
    // keep its own green.
    EXPECT_TRUE(readPixel(45, 27).near(testsupport::Pixel{255, 0, 0, 255}, 8)) << readPixel(45, 27);
    EXPECT_TRUE(readPixel(25, 27).near(testsupport::Pixel{0, 255, 0, 255}, 8)) << readPixel(25, 27);
}

TEST_F(LabelTest, EmptyTextDrawsNothing)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 24)));
    label->setPosition(SIZE / 2.0f, SIZE / 2.0f);
    drawFrame(label);
    EXPECT_TRUE(inkOf(framePixels(), SIZE).empty());
    // Stronger than a blank frame: no batch was sent to the renderer at all.
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

TEST_F(LabelTest, MissingSpriteFrameShowsItsNameOnThePlaceholder)
{
    const std::string error = testsupport::readFile(std::string(KV2_SOURCE_DIR) + "/Resources/error_texture.png");
    ASSERT_FALSE(error.empty());
    _files.write("error_texture.png", error);
    // The placeholder image is looked up in the bundle, so the bundle path is pointed at the
    // folder holding the copy just written.
    FileUtilsApple::getInstance()->setBundlePath(_files.path());

    Sprite* sprite = Sprite::createWithSpriteFrameName("no_such_frame.png");
    ASSERT_NE(sprite, nullptr);
    // The name label is the placeholder's single child, placed at its centre and one step above it
    // in z order.
    ASSERT_EQ(sprite->getChildrenCount(), 1u);
    auto* label = dynamic_cast<Label*>(sprite->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "no_such_frame.png");
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getSystemFontSize(), 24.0f);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
    // The frame cache is shared by the whole process; dropping it keeps its state out of later
    // tests.
    SpriteFrameCache::destroyInstance();
}

TEST_F(LabelTest, LettersOnLaterPagesDrawFromTheirOwnBatch)
{
    Label* label = Label::create();
    // At 100 points the 52 letters do not fit on one atlas page, which the assertion on the
    // texture count makes sure of.
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 100)));
    label->setString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    label->getContentSize();
    ASSERT_GT(label->getFontAtlas()->getTextureCount(), 1);
    // The label draws the first page itself and has one child for each further page, so there is
    // one child fewer than there are pages.
    EXPECT_EQ(label->getChildrenCount(), static_cast<std::size_t>(label->getFontAtlas()->getTextureCount() - 1));

    const int last = label->getStringLength() - 1;
    ASSERT_GE(label->getLettersInfo()[static_cast<std::size_t>(last)].def.textureID, 1);
    Sprite* letter = label->getLetter(last);
    ASSERT_NE(letter, nullptr);
    // The sprite hangs under the batch of its page, so its parent is not the label as it is for a
    // letter on the first page.
    EXPECT_NE(letter->getParent(), label);
    EXPECT_EQ(letter->getTexture(), label->getFontAtlas()->getTexture(1));
    // Draws once more with a letter sprite living under a page's batch.
    drawFrame(label);
}

TEST_F(LabelTest, TightBoundsTrimTheLineBoxToTheGlyphs)
{
    Label* loose = Label::create();
    ASSERT_TRUE(loose->setTTFConfig(TTFConfig(dejaVu(), 30)));
    // None of these letters rises above the middle height or hangs below the baseline, so trimming
    // has plenty to remove: more than 8 units.
    loose->setString("ace");
    Label* tight = Label::create();
    ASSERT_TRUE(tight->setTTFConfig(TTFConfig(dejaVu(), 30)));
    tight->setTightVerticalBounds(true);
    tight->setString("ace");
    EXPECT_LT(tight->getContentSize().height, loose->getContentSize().height - 8);
    EXPECT_EQ(tight->getContentSize().width, loose->getContentSize().width);
}

TEST_F(LabelTest, IllFormedTextIsReplacedAndDrawsSafely)
{
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(dejaVu(), 20)));
    // Gives the label a laid out text first, so that the ill-formed one has to replace existing
    // letters.
    label->setString("ok");
    label->setString("a\xC3\x28");
    // 0xC3 opens a two-byte sequence, but 0x28 is '(' and cannot continue it. The lead byte
    // becomes U+FFFD (EF BF BD) and the bracket stays, which leaves three letters.
    EXPECT_EQ(label->getString(), "a\xEF\xBF\xBD(");
    EXPECT_EQ(label->getStringLength(), 3);
    label->setPosition(SIZE / 2.0f, SIZE / 2.0f);
    drawFrame(label);
    EXPECT_FALSE(inkOf(framePixels(), SIZE).empty());

    // A button title from a damaged layout: the first frame must draw, with or without a face.
    Label* system = Label::createWithSystemFont("a\x9c", "Helvetica", 20);
    // 0x9C is a continuation byte with no lead byte before it, so it is replaced on its own.
    EXPECT_EQ(system->getString(), "a\xEF\xBF\xBD");
    system->setPosition(SIZE / 2.0f, SIZE / 2.0f);
    // No pixels are checked for this label: getting through the frame is the test.
    drawFrame(system);
}

TEST_F(LabelTest, SystemFontLabelWithoutATextSpriteDrawsNothing)
{
    // No face can render a size of zero: the label is left without its text sprite.
    Label* system = Label::createWithSystemFont("text", "Helvetica", 0);
    system->setPosition(SIZE / 2.0f, SIZE / 2.0f);
    drawFrame(system);
    EXPECT_EQ(system->getTextSprite(), nullptr);
    EXPECT_TRUE(inkOf(framePixels(), SIZE).empty());
}

TEST_F(LabelTest, SystemFontTextChangesRedrawIntoTheSameTexture)
{
    Label* system = Label::createWithSystemFont("ab", "Helvetica", 20);
    drawFrame(system);
    ASSERT_NE(system->getTextSprite(), nullptr);
    // Used just for comparing addresses further down.
    Texture2D* first = system->getTextSprite()->getTexture();
    const int contentUpdates = system->getContentUpdateCount();

    system->setString("ab");
    drawFrame(system);
    EXPECT_EQ(system->getContentUpdateCount(), contentUpdates) << "the same text is not drawn again";

    system->setString("ba");
    drawFrame(system);
    // The new text was drawn into the existing texture object; the sprite did not get another one.
    EXPECT_EQ(system->getTextSprite()->getTexture(), first);
    EXPECT_FALSE(inkOf(framePixels(), SIZE).empty());

    system->setString("a much longer text");
    drawFrame(system);
    // The sprite is asked for again, since a longer text may have changed it.
    ASSERT_NE(system->getTextSprite(), nullptr);
    EXPECT_GT(system->getContentSize().width, system->getTextSprite()->getTexture()->getContentSize().width / 2);
    // At a render scale of 1 the content is exactly as wide as the texture, so the texture has
    // followed the longer text.
    EXPECT_FLOAT_EQ(system->getContentSize().width, system->getTextSprite()->getTexture()->getContentSize().width);
}

// A size is measured without drawing the text, and it is the size the drawn text then has.
TEST_F(LabelTest, SystemFontSizesAreMeasuredWithoutDrawingAndMatchTheDrawing)
{
    struct Case
    {
        const char* text;
        float fontSize;
        Size dimensions;
        int outline;
        float renderScale;
    };
    // Covers a plain line, an outline, wrapping at a fixed width, a fixed height with several
    // scripts, a line break and a render scale of 2, and an empty text. One literal is split
    // before its "e" because 'e' is a hex digit and would be read as part of the \x9F escape.
    const Case cases[] = {
        {"Village stock", 20, Size::ZERO, 0, 1.0f},
        {"+125", 30, Size::ZERO, 2, 1.0f},
        {"Everything the village has gathered, sold at the market.", 18, Size(150, 0), 0, 1.0f},
        {"Gr\xC3\xB6\xC3\x9F" "e\n\xD0\xB6\xD0\xB5 \xEC\x95\x88", 24, Size(0, 90), 1, 2.0f},
        {"", 20, Size::ZERO, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithSystemFont(c.text, "Helvetica", c.fontSize, c.dimensions);
        label->setSystemFontRenderScale(c.renderScale);
        if (c.outline > 0)
            label->enableOutline(Color4B::BLACK, c.outline);
        // Must come before the first frame, or the size could be taken from the drawn texture and
        // the comparison would prove nothing.
        const Size measured = label->getContentSize();
        const Rect box = label->getBoundingBox();
        EXPECT_EQ(label->getContentUpdateCount(), 0) << "measuring draws nothing";
        label->setPosition(SIZE / 2.0f, SIZE / 2.0f);
        drawFrame(label);
        // An empty text is never drawn.
        EXPECT_EQ(label->getContentUpdateCount(), c.text[0] != '\0' ? 1 : 0);
        EXPECT_EQ(label->getContentSize().width, measured.width);
        EXPECT_EQ(label->getContentSize().height, measured.height);
        // Just the size is compared, because setPosition() has moved the box since it was taken.
        EXPECT_EQ(label->getBoundingBox().size.width, box.size.width);
        if (c.text[0] != '\0')
        {
            ASSERT_NE(label->getTextSprite(), nullptr);
            EXPECT_GT(measured.width, 0.0f);
        }
    }
}

TEST_F(LabelTest, SystemFontTextAreaFromAFileIsHeldToAFewScreens)
{
    Label* system = Label::createWithSystemFont("a", "Helvetica", 20);
    // Far larger than any sensible text area; each side is cut to at most four times the screen.
    system->setDimensions(16000, 16000);
    drawFrame(system);
    ASSERT_NE(system->getTextSprite(), nullptr);
    const Size screen = Director::getInstance()->getWinSize();
    EXPECT_LE(system->getContentSize().width, screen.width * 4.0f);
    EXPECT_LE(system->getContentSize().height, screen.height * 4.0f);
    // The lower limit shows that the area was reduced and not simply ignored.
    EXPECT_GT(system->getContentSize().width, screen.width);
}

TEST_F(LabelTest, DistanceFieldAndCharacterMapLabelsDraw)
{
    Label* field = Label::create();
    ASSERT_TRUE(field->setTTFConfig(TTFConfig(dejaVu(), 40, GlyphCollection::DYNAMIC, nullptr, true)));
    field->setString("Ow");
    field->setPosition(SIZE / 2.0f, SIZE / 2.0f);
    drawFrame(field);
    EXPECT_FALSE(inkOf(framePixels(), SIZE).empty());

    Label* grid = Label::create();
    // Called for the image it writes, grid.png, which serves below as a plain grid of 8 x 8 cells
    // starting at 65, 'A'.
    writeBitmapFont("grid");
    ASSERT_TRUE(grid->setCharMap(_files.file("grid.png"), 8, 8, 65));
    EXPECT_EQ(grid->getLabelType(), Label::LabelType::CHARMAP);
    grid->setString("AB");
    // Two cells of 8 side by side: 16 wide, 8 high.
    EXPECT_EQ(grid->getContentSize(), Size(16, 8));
    grid->setAnchorPoint(Vec2::ZERO);
    grid->setPosition(10, 10);
    drawFrame(grid);
    // 3 across and 4 up from the label's corner at (10, 10), inside the cell of "A".
    EXPECT_TRUE(readPixel(13, 14).near(testsupport::Pixel{255, 255, 255, 255}, 8)) << readPixel(13, 14);
    EXPECT_FALSE(grid->setCharMap(_files.file("none.png"), 8, 8, 65));
    EXPECT_EQ(grid->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(LabelTest, HeldLetterOutlivesItsLabel)
{
    Label* label = Label::createWithBMFont(writeBitmapFont(), "AB");
    ASSERT_NE(label, nullptr);
    Sprite* letter = label->getLetter(1);
    ASSERT_NE(letter, nullptr);
    // The test's own reference keeps the sprite alive after the label drops it.
    letter->retain();
    label->setString("A");
    label->getContentSize(); // the letter beyond the text is dropped
    EXPECT_EQ(letter->getParent(), nullptr);
    // Both links must be cut: a batch pointer left behind would be followed by a later
    // setPosition().
    EXPECT_EQ(letter->getBatchNode(), nullptr);

    Sprite* first = label->getLetter(0);
    first->retain();
    EXPECT_FALSE(label->setBMFontFilePath("/no/such.fnt")); // resets the label
    EXPECT_EQ(first->getBatchNode(), nullptr);
    // Frees what the pool alone was holding, so that the calls below run on letters whose label no
    // longer backs them.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    first->setPosition(1, 1);
    letter->setPosition(1, 1);
    // Balances the two retain() calls above.
    first->release();
    letter->release();
}

TEST_F(LabelTest, HeldLetterTakesOverItsLetterAfterTheTextChanges)
{
    Label* label = Label::createWithBMFont(writeBitmapFont(), "ABA");
    ASSERT_NE(label, nullptr);
    Sprite* held = label->getLetter(2);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getAtlasIndex(), 2);

    // The space has no quad, so the second "A" now has the second quad.
    label->setString("A A");
    drawFrame(label);
    EXPECT_EQ(label->getLetter(2), held);
    // Letter index and quad index part here: the "A" at index 2 uses quad 1, and the sprite held
    // from before the change must be given the new one.
    EXPECT_EQ(held->getAtlasIndex(), 1);
    EXPECT_EQ(held->getTextureAtlas()->getTotalQuads(), 2);
    Sprite* space = label->getLetter(1);
    ASSERT_NE(space, nullptr);
    drawFrame(label);
    // The sprite for the space exists, but drawing it adds no quad.
    EXPECT_EQ(held->getTextureAtlas()->getTotalQuads(), 2);
}

TEST_F(LabelTest, LettersBeyondWhatAPageCanHoldAreLeftOut)
{
    const std::int64_t limit = TextureAtlas::MAX_CAPACITY;
    Label* label = Label::createWithBMFont(writeBitmapFont(), std::string(static_cast<std::size_t>(limit) + 20, 'A'));
    ASSERT_NE(label, nullptr);
    drawFrame(label);
    // Ten places past the limit, so this letter is in the text but got no quad.
    Sprite* last = label->getLetter(static_cast<int>(limit) + 10);
    ASSERT_NE(last, nullptr);
    // Such a letter still has a sprite, marked as having no place in the atlas.
    EXPECT_EQ(last->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    drawFrame(label);
    // The second frame, now with that sprite present, must not push the atlas over its limit.
    EXPECT_EQ(last->getTextureAtlas()->getTotalQuads(), limit);
}
