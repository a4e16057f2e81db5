/*
 * Checks how sprite sheets become named frames: the text geometry, the four sheet formats, the
 * choice of texture, repeated loads, removal, aliases and the handler for missing names. Most
 * tests write PNGs and plists into the fixture's bundle with a Python script, load them by a name
 * relative to the bundle and then look frames up by name. The cache is a singleton that the
 * fixture destroys after each test, so no frame carries over to the next. Several checks compare
 * pointers, because object identity is what tells a cached frame from a newly parsed one.
 */
#include "SpriteFixture.h"

#include "director/Director.h"
#include "scene/GeometryFromString.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Helpers for the fixture scripts: sheets go through plistlib, textures are plain RGBA PNGs.
const char* const PRELUDE = R"PY(
import os, plistlib, struct, zlib

def png(path, w, h, rgba=(255, 255, 255, 255)):
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

def sheet(path, root):
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    with open(path, 'wb') as f:
        plistlib.dump(root, f)
)PY";

} // namespace

class SpriteFrameCacheTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // The view and the bundle must be in place before a sheet or its texture can be loaded.
        SpriteFixture::SetUp();
        _cache = SpriteFrameCache::getInstance();
    }

    // Each call starts a new python3 process, so the helpers are put before every body. Files from
    // earlier calls stay in the bundle, which lets a test rewrite a sheet between two loads.
    void script(const std::string& body) { ASSERT_TRUE(runPython(std::string(PRELUDE) + body)); }

    // Gives null for an unknown name. A miss also runs the missing-frame handler when one is set,
    // so a lookup can load a sheet.
    SpriteFrame* frame(const std::string& name) const { return _cache->getSpriteFrameByName(name); }

    SpriteFrameCache* _cache = nullptr;
};

TEST(SheetTextForms, PointsSizesAndRectanglesParseOrGiveZero)
{
    // The parsers work on text alone, so this test needs neither the view nor the bundle. Blanks
    // after a brace or a comma are accepted.
    EXPECT_TRUE(RectFromString("{{1, 2},{3,4}}").equals(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(RectFromString("{{-1.5,2},{30,40.25}}").equals(Rect(-1.5f, 2, 30, 40.25f)));
    EXPECT_TRUE(PointFromString("{ 4,-2}").equals(Vec2(4, -2)));
    EXPECT_TRUE(SizeFromString("{100,80}").equals(Size(100, 80)));

    // Malformed text gives the whole zero value, not the part that could be read: "{1,}" does not
    // become (1, 0).
    const char* const badPoints[] = {"{1,2,3}", "{,2}", "{1,}", "", "1,2", "}1,2{", "{{1,2}", "{}"};
    for (const char* text : badPoints)
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(PointFromString(text).equals(Vec2::ZERO));
    }
    // Each text breaks one part of the shape: nothing at all, a missing outer brace at the end or
    // at the start, a third value in the point, or no comma between the two pairs.
    const char* const badRects[] = {"", "{{1,2},{3,4}", "{1,2},{3,4}}", "{{1,2,3},{4,5}}", "{{1,2}{3,4}}"};
    for (const char* text : badRects)
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(RectFromString(text).equals(Rect::ZERO));
    }
}

TEST_F(SpriteFrameCacheTest, AllFourFormatsLoadWithTheirGeometry)
{
    // Each sheet carries a value that shows a rule of its format: a negative original width in
    // format 0, a rotated flag in format 1, a trimmed rectangle in format 2, and in format 3 a
    // textureRect whose size differs from spriteSize. All four name the same texture file.
    script(R"PY(
png('sheet.png', 128, 64)
sheet('f0.plist', {'frames': {'zero.png': {'x': 1, 'y': 2, 'width': 10, 'height': 12,
                                           'offsetX': 1.5, 'offsetY': -2,
                                           'originalWidth': -64, 'originalHeight': 20}},
                   'metadata': {'format': 0, 'textureFileName': 'sheet.png'}})
sheet('f1.plist', {'frames': {'one.png': {'frame': '{{4,5},{20,30}}', 'rotated': True,
                                          'offset': '{2,3}', 'sourceSize': '{24,34}',
                                          'sourceColorRect': '{{1,1},{20,30}}'}},
                   'metadata': {'format': 1, 'textureFileName': 'sheet.png'}})
sheet('f2.plist', {'frames': {'two.png': {'frame': '{{8,9},{40,20}}', 'rotated': True,
                                          'offset': '{0,0}', 'sourceSize': '{100,80}',
                                          'sourceColorRect': '{{10,5},{50,40}}'}},
                   'metadata': {'format': 2, 'textureFileName': 'sheet.png'}})
sheet('f3.plist', {'frames': {'three.png': {'spriteSize': '{16,18}', 'spriteOffset': '{-1,1}',
                                            'spriteSourceSize': '{20,22}',
                                            'textureRect': '{{30,31},{99,99}}',
                                            'textureRotated': True,
                                            'aliases': ['alias-a', 'alias-b']}},
                   'metadata': {'format': 3, 'textureFileName': 'sheet.png'}})
)PY");
    for (const char* sheet : {"f0.plist", "f1.plist", "f2.plist", "f3.plist"})
        _cache->addSpriteFramesWithFile(sheet);

    SpriteFrame* zero = frame("zero.png");
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->getRectInPixels().equals(Rect(1, 2, 10, 12)));
    EXPECT_TRUE(zero->getOffsetInPixels().equals(Vec2(1.5f, -2)));
    // The sign of the original width is dropped: -64 becomes 64.
    EXPECT_TRUE(zero->getUntrimmedSizeInPixels().equals(Size(64, 20)));
    EXPECT_FALSE(zero->isRotated());
    EXPECT_TRUE(zero->getSourceColorRect().equals(Rect::ZERO));
    // The texture cache hands back the texture it already holds for this path, so equal pointers
    // show that the sheet took its texture from there.
    EXPECT_EQ(zero->getTexture(), Director::getInstance()->getTextureCache()->addImage("sheet.png"));

    SpriteFrame* one = frame("one.png");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->getRectInPixels().equals(Rect(4, 5, 20, 30)));
    EXPECT_FALSE(one->isRotated()) << "format 1 has no rotation";
    EXPECT_TRUE(one->getOffsetInPixels().equals(Vec2(2, 3)));
    // The sheet measures y from the top of the source picture and the frame from the bottom: 34
    // high - 1 - 30 = 3.
    EXPECT_TRUE(one->getSourceColorRect().equals(Rect(1, 3, 20, 30)));

    SpriteFrame* two = frame("two.png");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isRotated());
    EXPECT_TRUE(two->getUntrimmedSizeInPixels().equals(Size(100, 80)));
    // The same change of origin: 80 - 5 - 40 = 35. The size stays 50 x 40 although the frame's own
    // rectangle is 40 x 20, as the two are independent values.
    EXPECT_TRUE(two->getSourceColorRect().equals(Rect(10, 35, 50, 40)));

    SpriteFrame* three = frame("three.png");
    ASSERT_NE(three, nullptr);
    // Only the origin of textureRect counts: (30, 31) comes from it, while 16 x 18 comes from
    // spriteSize rather than the 99 x 99 beside it.
    EXPECT_TRUE(three->getRectInPixels().equals(Rect(30, 31, 16, 18)));
    EXPECT_TRUE(three->getOffsetInPixels().equals(Vec2(-1, 1)));
    EXPECT_TRUE(three->getUntrimmedSizeInPixels().equals(Size(20, 22)));
    EXPECT_TRUE(three->isRotated());
    EXPECT_TRUE(three->getSourceColorRect().equals(Rect::ZERO));
    // An alias leads to the very same frame object, not to a copy.
    EXPECT_EQ(frame("alias-a"), three);
    EXPECT_EQ(frame("alias-b"), three);

    // A sprite keeps the trimmed rectangle of the frame it shows.
    Sprite* sprite = Sprite::createWithSpriteFrameName("two.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getSourceColorRect().equals(Rect(10, 35, 50, 40)));
    EXPECT_TRUE(sprite->isTextureRectRotated());
}

TEST_F(SpriteFrameCacheTest, SheetIsParsedOnceUntilAFrameIsRemoved)
{
    const char* const sheetV1 = R"PY(
png('once.png', 32, 32)
sheet('once.plist', {'frames': {'a.png': {'frame': '{{0,0},{4,4}}'}, 'b.png': {'frame': '{{4,0},{4,4}}'}},
                     'metadata': {'format': 1}})
)PY";
    // The metadata names no texture, so once.png is found through the sheet's own name.
    script(sheetV1);
    _cache->addSpriteFramesWithFile("once.plist");
    ASSERT_NE(frame("a.png"), nullptr);
    // Remembered so that the end of the test can tell this object from one parsed anew.
    SpriteFrame* b = frame("b.png");
    EXPECT_TRUE(_cache->isSheetLoaded("once.plist"));

    // The file changes on disk; a second load does not read it.
    script(R"PY(
sheet('once.plist', {'frames': {'a.png': {'frame': '{{0,0},{4,4}}'}, 'b.png': {'frame': '{{9,9},{9,9}}'},
                                'c.png': {'frame': '{{8,0},{4,4}}'}}, 'metadata': {'format': 1}})
)PY");
    _cache->addSpriteFramesWithFile("once.plist");
    // c.png is only in the rewritten file, so its absence shows that the file was not read again.
    EXPECT_EQ(frame("c.png"), nullptr);

    // Any removal forgets the loaded names: the next load reads it again, but keeps cached frames.
    _cache->removeSpriteFrameByName("a.png");
    EXPECT_EQ(frame("a.png"), nullptr);
    EXPECT_FALSE(_cache->isSheetLoaded("once.plist"));
    _cache->addSpriteFramesWithFile("once.plist");
    EXPECT_NE(frame("a.png"), nullptr);
    EXPECT_NE(frame("c.png"), nullptr);
    // Reading the sheet again skips names that are still cached. b.png is therefore the same
    // object with its first rectangle (4, 0, 4, 4), not the (9, 9, 9, 9) that is now on disk.
    EXPECT_EQ(frame("b.png"), b);
    EXPECT_TRUE(frame("b.png")->getRectInPixels().equals(Rect(4, 0, 4, 4)));
}

TEST_F(SpriteFrameCacheTest, FirstLoadedFrameOfANameWins)
{
    script(R"PY(
png('first.png', 32, 32)
png('second.png', 32, 32)
sheet('first.plist', {'frames': {'shared.png': {'frame': '{{1,1},{2,2}}'}}, 'metadata': {'format': 2}})
sheet('second.plist', {'frames': {'shared.png': {'frame': '{{5,5},{6,6}}'}}, 'metadata': {'format': 2}})
)PY");
    _cache->addSpriteFramesWithFile("first.plist");
    _cache->addSpriteFramesWithFile("second.plist");
    ASSERT_NE(frame("shared.png"), nullptr);
    EXPECT_TRUE(frame("shared.png")->getRectInPixels().equals(Rect(1, 1, 2, 2)));
    // A sheet counts as loaded even when its names were all taken already and it added no frame.
    EXPECT_TRUE(_cache->isSheetLoaded("second.plist"));
}

TEST_F(SpriteFrameCacheTest, TextureIsTheSheetNameWithPngOrTheMetadataFileOnTheSearchPath)
{
    // The menu sheet has no metadata at all, so it is read as format 0, with plain x, y, width and
    // height keys.
    script(R"PY(
png('Atlases/menu.hd.png', 16, 16)
sheet('Atlases/menu.hd.plist', {'frames': {'menu.png': {'x': 0, 'y': 0, 'width': 8, 'height': 8}}})
png('a.png', 16, 16)
sheet('Atlases/deep/named.plist', {'frames': {'named.png': {'frame': '{{0,0},{8,8}}'}},
                                   'metadata': {'format': 1, 'textureFileName': 'a.png'}})
)PY");
    TextureCache* textures = Director::getInstance()->getTextureCache();
    _cache->addSpriteFramesWithFile("Atlases/menu.hd.plist");
    ASSERT_NE(frame("menu.png"), nullptr);
    // Only the last extension is replaced: menu.hd.plist leads to menu.hd.png, not to menu.png.
    EXPECT_EQ(frame("menu.png")->getTexture(), textures->addImage("Atlases/menu.hd.png"));

    _cache->addSpriteFramesWithFile("Atlases/deep/named.plist");
    ASSERT_NE(frame("named.png"), nullptr);
    // a.png lies at the root of the bundle and not beside the sheet in Atlases/deep, so the name
    // from the metadata must be found from the root.
    EXPECT_EQ(frame("named.png")->getTexture(), textures->addImage("a.png"));
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingAndAreNotRemembered)
{
    script(R"PY(
png('noframes.png', 8, 8)
png('future.png', 8, 8)
sheet('noframes.plist', {'metadata': {'format': 2}})
sheet('future.plist', {'frames': {'future.png': {'frame': '{{0,0},{4,4}}'}}, 'metadata': {'format': 7}})
sheet('notexture.plist', {'frames': {'lost.png': {'frame': '{{0,0},{4,4}}'}}, 'metadata': {'format': 1}})
sheet('noextension', {'frames': {'bare.png': {'frame': '{{0,0},{4,4}}'}}, 'metadata': {'format': 1}})
with open('broken.plist', 'w') as f:
    f.write('not a property list')
)PY");
    // Each name fails for a reason of its own: no frames, format 7, no notexture.png to go with
    // the sheet, no extension to replace, a file that is not a plist, and no file at all.
    const char* const sheets[] = {"noframes.plist", "future.plist", "notexture.plist",
                                  "noextension", "broken.plist", "missing.plist"};
    for (const char* sheet : sheets)
    {
        SCOPED_TRACE(sheet);
        _cache->addSpriteFramesWithFile(sheet);
        // A failed sheet stays unmarked, so a later load tries it again instead of skipping it.
        EXPECT_FALSE(_cache->isSheetLoaded(sheet));
    }
    EXPECT_EQ(frame("future.png"), nullptr);
    EXPECT_EQ(frame("lost.png"), nullptr);
    EXPECT_EQ(frame("bare.png"), nullptr);

    // The two-argument form with a texture that cannot be loaded adds nothing either.
    _cache->addSpriteFramesWithFile("notexture.plist", "no_such_texture.png");
    EXPECT_EQ(frame("lost.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesItsFramesButNotItsAliases)
{
    script(R"PY(
png('gone.png', 32, 32)
sheet('gone.plist', {'frames': {'g.png': {'spriteSize': '{4,4}', 'textureRect': '{{0,0},{4,4}}',
                                          'aliases': ['g-alias']}},
                     'metadata': {'format': 3}})
)PY");
    _cache->addSpriteFramesWithFile("gone.plist");
    // Borrowed from the cache: the pointer is used to make the sprite and not touched once the
    // sheet has been removed.
    SpriteFrame* kept = frame("g.png");
    ASSERT_NE(kept, nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrame(kept);
    ASSERT_NE(sprite, nullptr);

    // The sheet is let go by the frames it was loaded with, whatever the file holds by then.
    script(R"PY(
sheet('gone.plist', {'frames': {}, 'metadata': {'format': 3}})
)PY");
    _cache->removeSpriteFramesFromFile("gone.plist");
    EXPECT_EQ(frame("g.png"), nullptr);
    // A lookup by alias ends at the frame it stands for, so it gives null once g.png is gone,
    // whether or not the alias itself is still stored.
    EXPECT_EQ(frame("g-alias"), nullptr);
    EXPECT_FALSE(_cache->isSheetLoaded("gone.plist"));
    // A sprite made from the frame keeps its own texture.
    EXPECT_NE(sprite->getTexture(), nullptr);

    script(R"PY(
sheet('gone.plist', {'frames': {'g.png': {'spriteSize': '{4,4}', 'textureRect': '{{0,0},{4,4}}',
                                          'aliases': ['g-alias']}},
                     'metadata': {'format': 3}})
)PY");
    _cache->addSpriteFramesWithFile("gone.plist");
    ASSERT_NE(frame("g-alias"), nullptr);
    // Removing by alias removes the frame behind it, so g.png can no longer be found either.
    _cache->removeSpriteFrameByName("g-alias");
    EXPECT_EQ(frame("g.png"), nullptr);

    // Added with its texture, the sheet is not remembered: its file names the frames to remove.
    _cache->addSpriteFramesWithFile("gone.plist", "gone.png");
    ASSERT_NE(frame("g.png"), nullptr);
    // The file is read at this point and still lists g.png, which is how the cache learns what to
    // drop.
    _cache->removeSpriteFramesFromFile("gone.plist");
    EXPECT_EQ(frame("g.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ClonedFrameMatchesItsSource)
{
    Texture2D* texture = solidTexture("clone", 64, 64, Color4B::WHITE);
    // The numbers 1 to 12 are each used once, so a field that clone leaves out or mixes up with
    // another shows as a mismatch.
    SpriteFrame* source = SpriteFrame::createWithTexture(texture, Rect(1, 2, 3, 4), true, Vec2(5, 6), Size(7, 8));
    source->setSourceColorRect(Rect(9, 10, 11, 12));
    SpriteFrame* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(copy->getRectInPixels().equals(source->getRectInPixels()));
    EXPECT_TRUE(copy->getRect().equals(source->getRect()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(source->getOffsetInPixels()));
    EXPECT_TRUE(copy->getUntrimmedSizeInPixels().equals(source->getUntrimmedSizeInPixels()));
    EXPECT_TRUE(copy->getSourceColorRect().equals(source->getSourceColorRect()));
    EXPECT_EQ(copy->isRotated(), source->isRotated());
    EXPECT_EQ(copy->getTexture(), texture);
}

TEST_F(SpriteFrameCacheTest, DirectorPurgeForgetsEveryFrame)
{
    // Builds in memory what a format 1 plist would hold, so the test needs no file and hands the
    // texture over directly.
    VariantMap frames;
    VariantMap record;
    record["frame"] = Variant("{{0,0},{4,4}}");
    frames["kept.png"] = Variant(record);
    VariantMap sheet;
    sheet["frames"] = Variant(frames);
    sheet["metadata"] = Variant(VariantMap{{"format", Variant(1)}});
    ASSERT_TRUE(_cache->addSpriteFramesWithDictionary(sheet, solidTexture("purged", 8, 8, Color4B::WHITE)));
    ASSERT_NE(frame("kept.png"), nullptr);

    Director::getInstance()->purgeDirector();
    // The instance is fetched again instead of going through _cache, so the check does not rely on
    // the old pointer after the purge.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("kept.png"), nullptr);
}

// A sheet let go to save memory comes back when one of its frames is asked for again; names
// that are found, or that the handler does not know, cost nothing more.
TEST_F(SpriteFrameCacheTest, TheMissingFrameHandlerLoadsASheetLetGoOnlyForAMiss)
{
    script(R"PY(
png('later.png', 32, 32)
sheet('later.plist', {'frames': {'l.png': {'spriteSize': '{4,4}', 'textureRect': '{{0,0},{4,4}}'}},
                      'metadata': {'format': 3}})
png('here.png', 32, 32)
sheet('here.plist', {'frames': {'h.png': {'spriteSize': '{4,4}', 'textureRect': '{{0,0},{4,4}}'}},
                     'metadata': {'format': 3}})
)PY");
    _cache->addSpriteFramesWithFile("here.plist");
    std::vector<std::string> asked;
    // The result tells the cache whether to look again: true once the sheet is loaded, false for a
    // name the handler does not know. asked is captured by reference, so the handler must not be
    // called after this test body ends; the request for l.png clears it before then.
    _cache->setMissingFrameHandler([this, &asked](const std::string& name) {
        asked.push_back(name);
        if (name != "l.png")
            return false;
        // Once loaded, the sheet needs no handler: replacing it from inside is allowed.
        _cache->setMissingFrameHandler(nullptr);
        _cache->addSpriteFramesWithFile("later.plist");
        return true;
    });
    // Found at once, so the handler does not run and h.png never enters asked.
    EXPECT_NE(frame("h.png"), nullptr);
    EXPECT_EQ(frame("nowhere.png"), nullptr);
    // The name is missing at first, the handler loads later.plist, and this same call then returns
    // the new frame.
    SpriteFrame* later = frame("l.png");
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later->getTexture(), nullptr);
    EXPECT_EQ(frame("l.png"), later);
    EXPECT_EQ(frame("nowhere.png"), nullptr);
    // nowhere.png is looked up twice but listed once, because the handler was already cleared by
    // the second time.
    EXPECT_EQ(asked, (std::vector<std::string>{"nowhere.png", "l.png"}));
}
