/*
 * Follows letters from a TrueType font into texture pages. Preparing a text renders the letters
 * not seen before, places them left to right in rows on 512 x 512 pages, and records a definition
 * with cell, page and advance for each. The tests read those definitions back, along with the page
 * buffer and the current origin, to check spacing, row and page changes, outlines and glyphs that
 * have no cell. Atlases come from the shared cache, so each one taken must be released again.
 */
#include "text/FontAtlas.h"

#include "TextFixture.h"
#include "support/GLCallCounter.h"
#include "text/FontAtlasCache.h"
#include "text/FontFreeType.h"

#include <algorithm>

using namespace engine;

// Holds the one atlas a test works on and gives it back afterwards, even when an assertion ends
// the test early.
class FontAtlasTest : public TextFixture
{
protected:
    void TearDown() override
    {
        // The pointer is null when the test never asked for an atlas or the request failed. The
        // release comes before the base fixture is torn down.
        if (_atlas != nullptr)
            FontAtlasCache::releaseFontAtlas(_atlas);
        TextFixture::TearDown();
    }

    // Call this once per test: a second call would overwrite the pointer, and the first atlas
    // would then have to be released by hand.
    FontAtlas* atlasOfSize(int size, int outline = 0)
    {
        _atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVu(), size, GlyphCollection::DYNAMIC, nullptr, false, outline));
        return _atlas;
    }

    // A missing letter marks the test as failed but does not stop it, because an assertion that
    // returns is not possible in a function with a result.
    static FontLetterDefinition definition(const FontAtlas& atlas, char16_t letter)
    {
        FontLetterDefinition def;
        EXPECT_TRUE(atlas.getLetterDefinitionForChar(letter, def)) << static_cast<int>(letter);
        return def;
    }

    FontAtlas* _atlas = nullptr;
};

TEST_F(FontAtlasTest, PreparedLettersGetCellsAndAdvances)
{
    FontAtlas* atlas = atlasOfSize(24);
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->getCommonLineHeight(), 24.0f);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"AB"));

    const FontLetterDefinition a = definition(*atlas, u'A');
    const FontLetterDefinition b = definition(*atlas, u'B');
    EXPECT_TRUE(a.validDefinition);
    EXPECT_EQ(a.U, 0.0f);
    EXPECT_EQ(a.V, 0.0f);
    EXPECT_GT(a.width, 10.0f);
    EXPECT_GT(a.xAdvance, 10);
    // One empty column between letters.
    EXPECT_EQ(b.U, a.width + 1.0f);
    EXPECT_EQ(b.textureID, 0);
    // Each letter moves the origin by its width plus one, so after two letters the gaps add up to
    // 2.
    EXPECT_EQ(atlas->getCurrentPageOrigX(), a.width + b.width + 2.0f);

    // The cell's pixels are in the page buffer.
    const auto& page = atlas->getCurrentPageData();
    // Scans the top rows of the page, as many as "A" is high. This page has one byte per pixel, so
    // a row is 512 bytes.
    EXPECT_TRUE(std::any_of(page.begin(), page.begin() + 512 * static_cast<int>(a.height), [](unsigned char v) { return v > 0; }));

    FontLetterDefinition missing;
    // Set to true beforehand so the check shows that a failed lookup clears it.
    missing.validDefinition = true;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'Z', missing));
    EXPECT_FALSE(missing.validDefinition);
}

TEST_F(FontAtlasTest, SpaceIsValidWithoutACellAndMovesTheOriginByOne)
{
    FontAtlas* atlas = atlasOfSize(24);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" "));
    const FontLetterDefinition space = definition(*atlas, u' ');
    EXPECT_TRUE(space.validDefinition);
    EXPECT_GT(space.xAdvance, 0);
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.height, 0.0f);
    // The width is 0, which leaves just the one-column gap.
    EXPECT_EQ(atlas->getCurrentPageOrigX(), 1.0f);

    // A character the face lacks advances nothing: no valid definition.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(std::u16string(1, char16_t(0xE000))));
    FontLetterDefinition unknown;
    // The lookup succeeds because the letter was processed and recorded; the flag inside tells
    // that it cannot be drawn. A letter never prepared fails the lookup itself.
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(0xE000, unknown));
    EXPECT_FALSE(unknown.validDefinition);
}

TEST_F(FontAtlasTest, FullRowsAndPagesMoveOn)
{
    // At this size the 52 letters are too many for one page, so both a row change and a page
    // change must occur.
    FontAtlas* atlas = atlasOfSize(100);
    ASSERT_NE(atlas, nullptr);
    const float lineHeight = atlas->getCommonLineHeight();
    std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ASSERT_TRUE(atlas->prepareLetterDefinitions(letters));

    bool sawSecondRow = false;
    bool sawSecondPage = false;
    FontLetterDefinition previous = definition(*atlas, letters[0]);
    for (std::size_t i = 1; i < letters.size(); ++i)
    {
        const FontLetterDefinition def = definition(*atlas, letters[i]);
        SCOPED_TRACE(static_cast<char>(letters[i]));
        EXPECT_LE(def.U + def.width, 512.0f);
        EXPECT_LE(def.V + def.height, 512.0f);
        // On the same page, a larger V means that a new row began. It must start at the left edge,
        // one full line height lower, regardless of how tall the letters above were.
        if (def.textureID == previous.textureID && def.V > previous.V)
        {
            sawSecondRow = true;
            EXPECT_EQ(def.U, 0.0f);
            EXPECT_EQ(def.V, previous.V + lineHeight);
        }
        if (def.textureID > previous.textureID)
        {
            sawSecondPage = true;
            // Pages are numbered in order from 0. This also expects the text to fit on two pages,
            // since a third would report 2.
            EXPECT_EQ(def.textureID, 1);
            EXPECT_EQ(def.U, 0.0f);
            EXPECT_EQ(def.V, 0.0f);
        }
        previous = def;
    }
    EXPECT_TRUE(sawSecondRow);
    EXPECT_TRUE(sawSecondPage);
    EXPECT_NE(atlas->getTexture(0), nullptr);
    EXPECT_NE(atlas->getTexture(1), nullptr);
    EXPECT_EQ(atlas->getTextureCount(), atlas->getCurrentPage() + 1);
}

TEST_F(FontAtlasTest, GlyphLargerThanAPageOnlyAdvances)
{
    // At size 700 the "W" is wider than the 512-pixel page. It gets no cell but keeps its advance,
    // so the text after it is still placed properly.
    FontAtlas* atlas = atlasOfSize(700);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"W."));
    const FontLetterDefinition w = definition(*atlas, u'W');
    EXPECT_TRUE(w.validDefinition);
    EXPECT_EQ(w.width, 0.0f);
    EXPECT_GT(w.xAdvance, 512);
    // A glyph that fits still goes on the first page.
    const FontLetterDefinition dot = definition(*atlas, u'.');
    EXPECT_GT(dot.width, 0.0f);
    EXPECT_EQ(dot.textureID, 0);
    EXPECT_EQ(atlas->getTextureCount(), 1);
}

TEST_F(FontAtlasTest, OutlinedPagesHoldOutlineAndGlyphBytes)
{
    FontAtlas* atlas = atlasOfSize(24, 2);
    ASSERT_NE(atlas, nullptr);
    // An outlined page needs two bytes per pixel, one for the outline and one for the glyph.
    EXPECT_EQ(atlas->getCurrentPageData().size(), 512u * 512u * 2u);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"O"));
    const FontLetterDefinition o = definition(*atlas, u'O');

    FontAtlas* plain = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVu(), 24));
    ASSERT_TRUE(plain->prepareLetterDefinitions(u"O"));
    const FontLetterDefinition plainO = definition(*plain, u'O');
    // An outline of 2 is added on both sides, which makes the cell at least 4 wider and the
    // advance exactly 4 larger.
    EXPECT_GE(o.width, plainO.width + 4.0f);
    EXPECT_EQ(o.xAdvance, plainO.xAdvance + 4);

    // The centre row of the letter has outline coverage (even bytes) beyond the glyph's (odd).
    const auto& page = atlas->getCurrentPageData();
    // The letter is the first on its page, so its cell starts at column 0 and row 0 and no offset
    // is needed in the index below.
    const int row = static_cast<int>(o.height / 2);
    int outlineFirst = -1, glyphFirst = -1;
    for (int x = 0; x < static_cast<int>(o.width); ++x)
    {
        // Pixel x of the row starts at byte (row * 512 + x) * 2, outline first and glyph second.
        // Each search keeps the first column with more than half coverage; a glyph column left at
        // -1 would fail the comparison.
        if (outlineFirst < 0 && page[(row * 512 + x) * 2] > 128)
            outlineFirst = x;
        if (glyphFirst < 0 && page[(row * 512 + x) * 2 + 1] > 128)
            glyphFirst = x;
    }
    ASSERT_GE(outlineFirst, 0);
    EXPECT_LT(outlineFirst, glyphFirst);
    // The fixture tracks the outlined atlas only, so this one is returned here.
    FontAtlasCache::releaseFontAtlas(plain);
}

TEST_F(FontAtlasTest, NonTrueTypeAtlasesPrepareNothing)
{
    // A minimal font that is not a TrueType one, to reach the refusal in prepareLetterDefinitions.
    struct FixedFont : Font
    {
        FontAtlas* createFontAtlas() override { return new FontAtlas(*this); }
        std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string&, int& count) const override
        {
            count = 0;
            return {};
        }
    };
    auto* font = new FixedFont();
    FontAtlas* atlas = font->createFontAtlas();
    // The test gives up its own reference before using the atlas, so the atlas must not rely on
    // the caller to keep the font alive.
    font->release();
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"A"));
    EXPECT_EQ(atlas->getTextureCount(), 0);
    atlas->release();
}

TEST_F(FontAtlasTest, OutlinedSpaceStillAdvances)
{
    FontAtlas* atlas = atlasOfSize(24, 2);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" "));
    const FontLetterDefinition space = definition(*atlas, u' ');
    EXPECT_TRUE(space.validDefinition);
    // The outline alone accounts for 4, so a larger value shows that the space's own advance was
    // kept.
    EXPECT_GT(space.xAdvance, 4);
    EXPECT_EQ(space.width, 0.0f);
}

TEST_F(FontAtlasTest, LettersAlreadyPreparedUploadNothing)
{
    FontAtlas* atlas = atlasOfSize(24);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abc"));
    // Counting starts after the first preparation, so the uploads of "abc" are not included.
    testsupport::GLCallCounter calls;
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"cab"));
    EXPECT_EQ(calls.count("glTexSubImage2D"), 0);
    // Only "d" is new here, and it costs a single upload.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abd"));
    EXPECT_EQ(calls.count("glTexSubImage2D"), 1);
}
