/*
 * Covers atlases that come from files: bitmap fonts with a page image, and character grids
 * described by a property list. A bitmap font's configuration is loaded and cached by path, then
 * turned into letter definitions and a texture that share one cached atlas. The tests also show
 * which parts survive when the image or the list is missing.
 */
#include "text/FontFNT.h"

#include "TextFixture.h"
#include "text/BMFontConfiguration.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "text/FontCharMap.h"
#include "textures/Texture2D.h"

using namespace engine;

using FontFNTTest = TextFixture;

TEST_F(FontFNTTest, AtlasTakesTheDefinitionsAndThePageImage)
{
    const std::string path = writeBitmapFont();
    // The offset is added to each letter's place in the texture, so "B" at 12, 0 is expected at
    // 15, 4.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(path, Vec2(3, 4));
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(FontAtlasCache::contains(path + "_CUSTOM_0"));
    EXPECT_EQ(atlas->getCommonLineHeight(), 14.0f);
    ASSERT_NE(atlas->getTexture(0), nullptr);
    EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 32);

    FontLetterDefinition b;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'B', b));
    EXPECT_TRUE(b.validDefinition);
    EXPECT_EQ(b.U, 12.0f + 3.0f);
    EXPECT_EQ(b.V, 0.0f + 4.0f);
    EXPECT_EQ(b.width, 10.0f);
    EXPECT_EQ(b.offsetY, 1.0f);
    EXPECT_EQ(b.xAdvance, 12);

    int count = 0;
    // There is one entry per letter, and a pair's amount is stored at its second letter. "AB"
    // gives -2 at index 1, while "BA" has no kerning and leaves 0 at index 2.
    EXPECT_EQ(atlas->getFont()->getHorizontalKerningForTextUTF16(u"ABA", count), (std::vector<int>{0, -2, 0}));
    EXPECT_EQ(count, 3);

    // A second request shares the atlas; it stays cached until the last release.
    FontAtlas* again = FontAtlasCache::getFontAtlasFNT(path);
    EXPECT_EQ(again, atlas);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(again));
    EXPECT_TRUE(FontAtlasCache::contains(path + "_CUSTOM_0"));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
    EXPECT_FALSE(FontAtlasCache::contains(path + "_CUSTOM_0"));
}

TEST_F(FontFNTTest, MissingPageImageFailsButKeepsTheConfiguration)
{
    // The description itself is valid and has one glyph; only the image it names does not exist.
    const std::string path = _files.write("nopage.fnt", "common lineHeight=10\npage id=0 file=\"absent.png\"\n"
                                                        "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n");
    EXPECT_EQ(FontFNT::create(path), nullptr);
    BMFontConfiguration* cached = FNTConfigLoadFile(path);
    ASSERT_NE(cached, nullptr);
    // The same pointer comes back, so the second load was answered from the cache and not parsed
    // again.
    EXPECT_EQ(FNTConfigLoadFile(path), cached);
    EXPECT_EQ(cached->getFontDefs().size(), 1u);
}

TEST_F(FontFNTTest, CharacterMapFromAPropertyList)
{
    writeBitmapFont("grid"); // its 32 x 16 page serves as the grid image
    const std::string plist = _files.write(
        "grid.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
        "<key>textureFilename</key><string>grid.png</string>"
        "<key>itemWidth</key><integer>8</integer>"
        "<key>itemHeight</key><integer>8</integer>"
        "<key>firstChar</key><integer>65</integer>"
        "</dict></plist>\n");
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plist);
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition def;
    // Four cells a row, two rows: "A" to "H".
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', def));
    // "H" is index 7 from "A", which is column 3 of row 1, and with cells of 8 that is U 24, V 8.
    EXPECT_EQ(def.U, 24.0f);
    EXPECT_EQ(def.V, 8.0f);
    // "I" would be the ninth cell of a grid of eight.
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'I', def));
    FontAtlasCache::releaseFontAtlas(atlas);

    // A property list that cannot be read gives no font.
    EXPECT_EQ(FontCharMap::create(_files.file("missing.plist")), nullptr);
}
