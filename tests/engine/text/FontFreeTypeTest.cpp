/*
 * Exercises the FreeType font: sharing of file bytes, refused files, kerning, preset glyph sets
 * and the distance map. A font made by create() is ended with release(), except after
 * createFontAtlas(), where the tests release the atlas instead. The distance map is a static
 * function that needs no font, so its test runs without the fixture.
 */
#include "text/FontFreeType.h"

#include "TextFixture.h"
#include "text/FontAtlas.h"

#include <memory>

using namespace engine;

using FontFreeTypeTest = TextFixture;

TEST_F(FontFreeTypeTest, FacesOfOneFileShareItsBytes)
{
    const std::string path = dejaVu("DejaVuSerif.ttf");
    FontFreeType* first = FontFreeType::create(path, 12, GlyphCollection::DYNAMIC, nullptr, false, 0);
    FontFreeType* second = FontFreeType::create(path, 30, GlyphCollection::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The count is kept per path, not per size: 12 and 30 point share one entry, and each release
    // takes one off until it reaches 0.
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path), 2);
    EXPECT_LT(first->getFontMaxHeight(), second->getFontMaxHeight());
    first->release();
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path), 1);
    second->release();
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path), 0);
}

TEST_F(FontFreeTypeTest, UnreadableOrInvalidFilesGiveNoFont)
{
    EXPECT_EQ(FontFreeType::create("/no/such.ttf", 12, GlyphCollection::DYNAMIC, nullptr, false, 0), nullptr);
    // A file that is not a font: read, then given back when the face cannot be opened.
    const std::string notAFont = std::string(KV2_TEST_DATA_DIR) + "/textures/rgb.png";
    EXPECT_EQ(FontFreeType::create(notAFont, 12, GlyphCollection::DYNAMIC, nullptr, false, 0), nullptr);
    // A count of 1 here would mean the failed create() had kept the bytes.
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(notAFont), 0);
}

TEST_F(FontFreeTypeTest, KerningGoesAfterTheFirstLetterOfEachPair)
{
    FontFreeType* font = FontFreeType::create(dejaVu(), 40, GlyphCollection::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(font, nullptr);
    // Starts at -1 so that a count left unwritten shows up.
    int count = -1;
    const std::vector<int> kernings = font->getHorizontalKerningForTextUTF16(u"AVA", count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(kernings.size(), 3u);
    // One entry per letter: the first has no letter before it, so entry 1 holds the "AV"
    // adjustment.
    EXPECT_EQ(kernings[0], 0);
    EXPECT_LT(kernings[1], 0); // "AV" pulls together in DejaVu
    EXPECT_TRUE(font->getHorizontalKerningForTextUTF16(u"", count).empty());
    EXPECT_EQ(count, 0);
    font->release();
}

TEST_F(FontFreeTypeTest, PresetCollectionsArePreparedWhenTheAtlasIsMade)
{
    EXPECT_EQ(std::string(Font::glyphASCII()).size(), 283u);
    // Space (0x20) to '~' (0x7E) is 95 characters, one byte each.
    EXPECT_EQ(std::string(Font::glyphNEHE()).size(), 95u);

    FontFreeType* font = FontFreeType::create(dejaVu(), 12, GlyphCollection::NEHE, nullptr, false, 0);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    FontLetterDefinition def;
    // No text has been laid out yet, so the definition must come from making the atlas.
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'~', def));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', def));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(0xE9, def));
    atlas->release();

    // The bytes are UTF-8 for U+00E9 followed by 'z'. A custom set stands alone, so 'a' is absent.
    font = FontFreeType::create(dejaVu(), 12, GlyphCollection::CUSTOM, "\xC3\xA9z", false, 0);
    atlas = font->createFontAtlas();
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(0xE9, def));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'a', def));
    atlas->release();
}

TEST(FontDistanceMap, EdgeIsMidGreyInsideBrightOutsideDark)
{
    // A 4 x 4 solid square.
    const std::vector<unsigned char> square(16, 255);
    const std::vector<unsigned char> map = FontFreeType::makeDistanceMap(square.data(), 4, 4);
    // The spread adds 3 pixels on each side: 4 + 2 * 3 = 10.
    ASSERT_EQ(map.size(), 10u * 10u);
    auto at = [&](int x, int y) { return map[static_cast<std::size_t>(y * 10 + x)]; };
    // Columns shift by the spread, rows do not: the square covers columns 3-6, rows 0-3.
    EXPECT_GT(at(4, 1), 128);
    EXPECT_LT(at(9, 9), 64);
    EXPECT_LT(at(0, 1), at(2, 1));
    EXPECT_LT(at(2, 1), at(4, 1));
    EXPECT_NEAR(at(5, 4), 128 - 8, 16); // half a pixel below the bottom edge
}
