/*
 * Tests atlases cut from an image that is a plain grid of equal cells. The cell size and the first
 * character code fix everything else: codes run left to right and then down, and each cell's width
 * is also its advance. The atlas uses the texture it is given, while the test keeps its own
 * reference and releases it separately.
 */
#include "text/FontCharMap.h"

#include "TextFixture.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "textures/Texture2D.h"

#include <vector>

using namespace engine;

using FontCharMapTest = TextFixture;

TEST_F(FontCharMapTest, GridCellsTakeConsecutiveCodesRowByRow)
{
    auto* texture = new Texture2D();
    // A 100 x 40 image with 10 x 20 cells has 10 columns and 2 rows, which gives 20 codes from 48
    // to 67.
    const std::vector<unsigned char> pixels(100 * 40 * 4, 255);
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()),
                                      Texture2D::PixelFormat::RGBA8888, 100, 40, Size(100, 40)));

    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, 10, 20, 48);
    ASSERT_NE(atlas, nullptr);
    // The key is made from the texture's name, the cell size and the first code, with a font size
    // of 0.
    EXPECT_TRUE(FontAtlasCache::contains(
        FontAtlasCache::generateFontName("name:" + std::to_string(texture->getName()) + "_10_20_48", 0,
                                         GlyphCollection::CUSTOM, false)));
    EXPECT_EQ(atlas->getCommonLineHeight(), 20.0f);
    EXPECT_EQ(atlas->getTexture(0), texture);

    FontLetterDefinition def;
    // 47 and 68 lie just outside the range on either side.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(47, def));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(68, def));
    struct Case { char16_t code; float u, v; };
    // Code 57 is index 9, the last cell of the first row at U 90. Code 58 is index 10 and wraps to
    // U 0, V 20.
    for (const Case& c : {Case{48, 0, 0}, Case{57, 90, 0}, Case{58, 0, 20}, Case{67, 90, 20}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c.code, def));
        EXPECT_TRUE(def.validDefinition);
        EXPECT_EQ(def.U, c.u);
        EXPECT_EQ(def.V, c.v);
        EXPECT_EQ(def.width, 10.0f);
        EXPECT_EQ(def.height, 20.0f);
        EXPECT_EQ(def.xAdvance, 10);
    }

    int count = 0;
    // A grid has no kerning, but the result still holds one entry per character.
    EXPECT_EQ(atlas->getFont()->getHorizontalKerningForTextUTF16(u"123", count), std::vector<int>(3, 0));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
    texture->release();
}

TEST_F(FontCharMapTest, CellsOfNoSizeGiveNoAtlas)
{
    auto* texture = new Texture2D();
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    ASSERT_TRUE(texture->initWithData(pixels.data(), 64, Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    // A cell width of 0 gives no number of columns, so the request is refused before any atlas
    // exists.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(texture, 0, 4, 32), nullptr);
    texture->release();
}
