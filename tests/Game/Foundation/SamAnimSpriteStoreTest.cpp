/*
 * Checks how the store turns frames of a sprite sheet into records, how it counts texture
 * references, and how a walk over its handles proceeds. Tests register frames through the fixture,
 * load them by name through the singleton store, and compare the texture's reference count or the
 * record's corners with values worked out by hand. The expected record counts hold only if the
 * store is empty when a test begins. The last test is separate and covers reading raw file bytes.
 */
#include "Foundation/SamAnimSprite.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "SamAnimFixture.h"

#include "data/Data.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"

#include <algorithm>

using namespace SamAnim;
using engine::Color4B;
using engine::Rect;

class SamAnimSpriteStoreTest : public SamAnimFixture
{
};

TEST_F(SamAnimSpriteStoreTest, EveryLoadMakesItsOwnRecordNamedByTheLastPathComponent)
{
    engine::Texture2D* texture = SolidTexture("sheet", 64, 64, Color4B(255, 255, 255, 255));
    AddFrame("spark.png", texture, Rect(0, 0, 8, 8));
    // Taken after the frame is added, so whatever the fixture and the frame hold is part of the
    // baseline and later differences come from records alone.
    const auto references = texture->getReferenceCount();
    SamAnimSpriteStore* store = SamAnimSpriteStore::GetInstance();
    SamAnimSprite* plain = store->LoadSprite("spark.png");
    SamAnimSprite* nested = store->LoadSprite("fx/spark.png");
    SamAnimSprite* mixed = store->LoadSprite("Animations\\fx/spark.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(plain, nested);
    EXPECT_NE(nested, mixed);
    EXPECT_EQ(mixed->msFileName, "spark.png");
    EXPECT_EQ(store->LoadSprite("a\\b\\spark.png")->msFileName, "spark.png");
    // Four loads have succeeded by now, counting the one above whose handle is not kept. Each took
    // its own reference, although all four show the same frame.
    EXPECT_EQ(texture->getReferenceCount(), references + 4);

    store->ReleaseSprite(nested);
    EXPECT_EQ(texture->getReferenceCount(), references + 3);
    EXPECT_EQ(store->GetSpriteCount(), 3u);
    store->ReleaseSprite(nested); // no longer there
    store->ReleaseSprite(nullptr);
    EXPECT_EQ(store->GetSpriteCount(), 3u);

    // A path ending in either separator leaves no frame name, and an unknown name has no frame.
    // Both must give null and add no record.
    for (const char* bad : {"", "fx/", "fx\\", "missing.png"})
        EXPECT_EQ(store->LoadSprite(bad), nullptr) << bad;
    EXPECT_EQ(store->GetSpriteCount(), 3u);

    // A record keeps its texture after the frame is gone.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("spark.png");
    EXPECT_EQ(plain->mpTexture, texture);
    // Must give back the references of the three records still loaded, including the one whose
    // handle was dropped. The pointers above are stale afterwards.
    SamAnimSpriteStore::Destroy();
    EXPECT_EQ(texture->getReferenceCount(), references);
}

TEST_F(SamAnimSpriteStoreTest, QuadCoversTheFrameCentredOnTheOrigin)
{
    engine::Texture2D* texture = SolidTexture("sheet", 128, 64, Color4B(255, 255, 255, 255));
    AddFrame("upright.png", texture, Rect(16, 8, 30, 40));
    AddFrame("turned.png", texture, Rect(16, 8, 30, 40), true);
    SamAnimSprite* upright = SamAnimSpriteStore::GetInstance()->LoadSprite("upright.png");
    SamAnimSprite* turned = SamAnimSpriteStore::GetInstance()->LoadSprite("turned.png");
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(turned, nullptr);

    // Texture coordinates are pixels divided by the sheet size: the right edge is 16 + 30 = 46 of
    // 128, the bottom 8 + 40 = 48 of 64. Positions are half the frame size either way, with y
    // growing upwards while v grows downwards.
    const engine::TexturedQuad& q = upright->mCorners;
    EXPECT_FLOAT_EQ(q.tl.texCoord.u, 16.0f / 128);
    EXPECT_FLOAT_EQ(q.tl.texCoord.v, 8.0f / 64);
    EXPECT_FLOAT_EQ(q.br.texCoord.u, 46.0f / 128);
    EXPECT_FLOAT_EQ(q.br.texCoord.v, 48.0f / 64);
    EXPECT_FLOAT_EQ(q.tl.position.x, -15);
    EXPECT_FLOAT_EQ(q.tl.position.y, 20);
    EXPECT_FLOAT_EQ(q.br.position.x, 15);
    EXPECT_FLOAT_EQ(q.br.position.y, -20);
    EXPECT_EQ(q.bl.color.a, 255);

    // The turned image spans 40 across and 30 down in the sheet.
    const engine::TexturedQuad& r = turned->mCorners;
    // The top left of the drawn image is read from the top right of its sheet area, at 16 + 40 =
    // 56, and its bottom left from the area's top left. Positions stay those of the upright frame.
    EXPECT_FLOAT_EQ(r.tl.texCoord.u, 56.0f / 128);
    EXPECT_FLOAT_EQ(r.tl.texCoord.v, 8.0f / 64);
    EXPECT_FLOAT_EQ(r.bl.texCoord.u, 16.0f / 128);
    EXPECT_FLOAT_EQ(r.tr.texCoord.v, 38.0f / 64);
    EXPECT_FLOAT_EQ(r.br.texCoord.u, 16.0f / 128);
    EXPECT_FLOAT_EQ(r.tl.position.x, -15);
    EXPECT_FLOAT_EQ(r.tl.position.y, 20);
}

TEST_F(SamAnimSpriteStoreTest, WalkVisitsHandlesInAscendingOrderAndEndsWhenItsEntryGoes)
{
    SamAnimSpriteStore* store = SamAnimSpriteStore::GetInstance();
    // A non-null marker that is never dereferenced; it shows that the end of a walk sets the
    // output to null.
    SamAnimSprite* sprite = reinterpret_cast<SamAnimSprite*>(1);
    store->BeginSpriteWalk();
    EXPECT_FALSE(store->NextSprite(sprite));
    EXPECT_EQ(sprite, nullptr);

    engine::Texture2D* texture = SolidTexture("sheet", 16, 16, Color4B(255, 255, 255, 255));
    AddFrame("a.png", texture, Rect(0, 0, 4, 4));
    for (int i = 0; i < 5; ++i)
        store->LoadSprite("a.png");
    std::vector<SamAnimSprite*> walked;
    store->BeginSpriteWalk();
    while (store->NextSprite(sprite))
        walked.push_back(sprite);
    ASSERT_EQ(walked.size(), 5u);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));

    // Two steps leave the cursor on the third entry. Releasing that entry ends the walk although
    // two later records remain, so a loop that releases as it goes may not see them all.
    store->BeginSpriteWalk();
    ASSERT_TRUE(store->NextSprite(sprite));
    ASSERT_TRUE(store->NextSprite(sprite));
    store->ReleaseSprite(walked[2]); // the entry under the cursor
    EXPECT_FALSE(store->NextSprite(sprite));
}

TEST_F(SamAnimSpriteStoreTest, ReadFileDataIsEmptyForNoFile)
{
    EXPECT_TRUE(ReadFileData("").isNull());
    EXPECT_TRUE(ReadFileData(mDir.file("missing.sam")).isNull());
    // The explicit length keeps the zero byte and the b behind it; built from the literal alone,
    // the string would stop after the a.
    const engine::Data data = ReadFileData(mDir.write("bytes.sam", std::string("a\0b", 3)));
    ASSERT_EQ(data.getSize(), 3);
    EXPECT_EQ(data.getBytes()[2], 'b');
}
