/*
 * Checks how font atlases are shared through string keys and counted references. A request builds
 * a key from the font and its settings, and an equal key returns the atlas already held with one
 * more reference. Each successful request must be paired with a release, and the last release
 * removes the key. Failed requests must return null and leave no trace behind.
 */
#include "text/FontAtlasCache.h"

#include "TextFixture.h"
#include "text/FontAtlas.h"
#include "text/FontFreeType.h"

using namespace engine;

TEST(FontAtlasCacheKeys, BaseKeyCarriesCollectionDistanceFieldAndSize)
{
    // The key is the font name, the collection name and the size joined by underscores, with "df"
    // put before the size for a distance field.
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 24, GlyphCollection::DYNAMIC, false), "a.ttf_DYNAMIC_24");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 50, GlyphCollection::DYNAMIC, true), "a.ttf_DYNAMIC_df50");
    EXPECT_EQ(FontAtlasCache::generateFontName("b.fnt", 0, GlyphCollection::CUSTOM, false), "b.fnt_CUSTOM_0");
    EXPECT_EQ(FontAtlasCache::generateFontName("c", 7, GlyphCollection::NEHE, false), "c_NEHE_7");
    EXPECT_EQ(FontAtlasCache::generateFontName("c", 7, GlyphCollection::ASCII, false), "c_ASCII_7");
}

using FontAtlasCacheTest = TextFixture;

TEST_F(FontAtlasCacheTest, TrueTypeKeysShareByEverythingButGlyphCollection)
{
    const std::string path = dejaVu();
    FontAtlas* plain = FontAtlasCache::getFontAtlasTTF(TTFConfig(path, 24));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(FontAtlasCache::contains(path + "_DYNAMIC_24_outline_0"));

    // A TrueType key says DYNAMIC whatever collection was asked for, so this request lands on the
    // plain atlas.
    FontAtlas* nehe = FontAtlasCache::getFontAtlasTTF(TTFConfig(path, 24, GlyphCollection::NEHE));
    EXPECT_EQ(nehe, plain);

    // The outline width is the last part of the key, so width 2 gets an atlas of its own.
    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(TTFConfig(path, 24, GlyphCollection::DYNAMIC, nullptr, false, 2));
    EXPECT_NE(outlined, plain);
    EXPECT_TRUE(FontAtlasCache::contains(path + "_DYNAMIC_24_outline_2"));

    // With an outline the distance field is not used: no "df", the requested size.
    FontAtlas* notDistanceField =
        FontAtlasCache::getFontAtlasTTF(TTFConfig(path, 24, GlyphCollection::DYNAMIC, nullptr, true, 2));
    EXPECT_EQ(notDistanceField, outlined);
    EXPECT_FALSE(static_cast<FontFreeType*>(outlined->getFont())->isDistanceFieldEnabled());

    // Size 24 was requested, but the key says 50: distance field atlases of one font share an
    // entry whatever size the caller wants.
    FontAtlas* distanceField =
        FontAtlasCache::getFontAtlasTTF(TTFConfig(path, 24, GlyphCollection::DYNAMIC, nullptr, true, 0));
    ASSERT_NE(distanceField, nullptr);
    EXPECT_TRUE(FontAtlasCache::contains(path + "_DYNAMIC_df50_outline_0"));

    // There were five requests but only three atlases. The plain and the outlined one were each
    // handed out twice, so they appear twice here and leave the cache on their second release.
    for (FontAtlas* atlas : {plain, nehe, outlined, notDistanceField, distanceField})
        EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
    EXPECT_FALSE(FontAtlasCache::contains(path + "_DYNAMIC_24_outline_0"));
    EXPECT_FALSE(FontAtlasCache::contains(path + "_DYNAMIC_24_outline_2"));
    EXPECT_FALSE(FontAtlasCache::contains(path + "_DYNAMIC_df50_outline_0"));
}

TEST_F(FontAtlasCacheTest, AtlasLeavesTheCacheOnItsLastRelease)
{
    const TTFConfig config(dejaVu(), 16);
    const std::string key = dejaVu() + "_DYNAMIC_16_outline_0";
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(config);
    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_EQ(first, second);
    // Each request adds one reference, and the cache itself holds none that shows in this count.
    EXPECT_EQ(first->getReferenceCount(), 2u);

    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::contains(key));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    EXPECT_FALSE(FontAtlasCache::contains(key));
}

TEST_F(FontAtlasCacheTest, UnknownAtlasesAndMissingFontsAreRefused)
{
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig("/no/such/font.ttf", 12)), nullptr);
    EXPECT_FALSE(FontAtlasCache::contains("/no/such/font.ttf_DYNAMIC_12_outline_0"));
    // A font that cannot be opened must not leave its data counted as in use under that path.
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount("/no/such/font.ttf"), 0);
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT("/no/such/font.fnt"), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap("/no/such/map.png", 10, 10, 32), nullptr);
}
