/*
 * Checks a batch node that draws many sprites of one texture in a single call. Sprites added to
 * it, and sprites added to those, get a slot in one texture atlas, and the tests follow these
 * indices through adding, sorting, removing and growth. Some results appear only after a frame is
 * drawn, because that is when children are sorted and quads are updated. Later tests sample pixels
 * to confirm that the quads end up where the sprites are, and cover owners that place quads
 * themselves.
 */
#include "SpriteFixture.h"

#include "renderer/TextureAtlas.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "textures/Texture2D.h"

#include <vector>

using namespace engine;
using testsupport::Pixel;

class SpriteBatchNodeTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // The fixture goes first, since creating a texture needs what it sets up.
        SpriteFixture::SetUp();
        _texture = solidTexture("batch", 32, 32, Color4B(0, 0, 255, 255));
        // A capacity of 0 asks for the default, which the first test finds to be 29.
        _batch = SpriteBatchNode::create(_texture, 0);
    }

    Sprite* sprite(float x = 0, float y = 0)
    {
        // Shares the batch's texture, which a batched sprite must do, and uses an 8 x 8 part of
        // it. Centred on its position, the sprite reaches 4 pixels to each side.
        Sprite* s = Sprite::createWithTexture(_texture, Rect(0, 0, 8, 8));
        s->setPosition(Vec2(x, y));
        return s;
    }

    std::vector<std::int64_t> indices(const std::vector<Sprite*>& sprites) const
    {
        std::vector<std::int64_t> result;
        for (Sprite* s : sprites)
            result.push_back(s->getAtlasIndex());
        return result;
    }

    Texture2D* _texture = nullptr;
    SpriteBatchNode* _batch = nullptr;
};

TEST_F(SpriteBatchNodeTest, DefaultCapacityGrowsByAThirdPlusOne)
{
    EXPECT_EQ(_batch->getTextureAtlas()->getCapacity(), 29);
    for (int i = 0; i < 29; ++i)
        _batch->addChild(sprite());
    EXPECT_EQ(_batch->getTextureAtlas()->getCapacity(), 29);
    _batch->addChild(sprite());
    // The thirtieth sprite no longer fits in 29 slots, and (29 + 1) * 4 / 3 gives 40.
    EXPECT_EQ(_batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 30);
}

TEST_F(SpriteBatchNodeTest, FullAtlasRefusesFurtherSprites)
{
    const std::int64_t limit = TextureAtlas::MAX_CAPACITY;
    Sprite* last = nullptr;
    for (std::int64_t i = 0; i < limit; ++i)
    {
        last = sprite(static_cast<float>(i % 60), static_cast<float>(i / 60 % 60));
        // The z values cycle through -1, 0 and 1, so filling up also inserts in the middle of the
        // atlas and not just at its end.
        _batch->addChild(last, static_cast<std::int32_t>(i % 3) - 1);
    }
    // Growth stops exactly at the limit, even where another third would go past it.
    EXPECT_EQ(_batch->getTextureAtlas()->getCapacity(), limit);
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), limit);

    Sprite* extra = sprite();
    _batch->addChild(extra);
    EXPECT_EQ(extra->getParent(), nullptr);
    Sprite* grandchild = sprite();
    // A sprite's child takes a slot in the same atlas, so a full atlas refuses it just like a
    // direct child.
    last->addChild(grandchild);
    EXPECT_EQ(grandchild->getParent(), nullptr);

    drawFrame(_batch);
    EXPECT_EQ(lastDrawCalls(), 1);
    // Removing one sprite frees one slot, so the sprite refused before is now accepted and the
    // atlas is full again.
    _batch->removeChild(last, true);
    _batch->addChild(extra);
    EXPECT_EQ(extra->getParent(), _batch);
    drawFrame(_batch);
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), limit);
}

TEST_F(SpriteBatchNodeTest, ChildrenBelowZeroComeBeforeTheirParentInTheAtlas)
{
    struct Case
    {
        int childZ;
        std::int64_t parentIndex;
        std::int64_t childIndex;
    };
    for (const Case& c : {Case{-1, 1, 0}, Case{1, 0, 1}})
    {
        SCOPED_TRACE(c.childZ);
        SpriteBatchNode* batch = SpriteBatchNode::create(_texture, 0);
        Sprite* parent = sprite();
        Sprite* child = sprite();
        // The child is attached before the parent joins the batch, so adding the parent has to
        // bring in the whole subtree.
        parent->addChild(child, c.childZ);
        batch->addChild(parent, 0);
        drawFrame(batch);
        EXPECT_EQ(parent->getAtlasIndex(), c.parentIndex);
        EXPECT_EQ(child->getAtlasIndex(), c.childIndex);
        // The list of descendants runs in the same order as the atlas, so an atlas index also
        // finds the sprite there.
        EXPECT_EQ(batch->getDescendants()[static_cast<std::size_t>(c.childIndex)], child);
    }
}

TEST_F(SpriteBatchNodeTest, RemovingAChildRenumbersTheOthers)
{
    std::vector<Sprite*> sprites = {sprite(), sprite(), sprite()};
    for (Sprite* s : sprites)
        _batch->addChild(s);
    EXPECT_EQ(indices(sprites), (std::vector<std::int64_t>{0, 1, 2}));

    _batch->removeChild(sprites[0], true);
    // The sprites behind the gap move down by one, which keeps the indices continuous from 0.
    EXPECT_EQ(indices({sprites[1], sprites[2]}), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(sprites[0]->getBatchNode(), nullptr);
    EXPECT_EQ(sprites[0]->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);

    // Removing something that is not a child changes nothing.
    _batch->removeChild(sprites[0], true);
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 2);
}

TEST_F(SpriteBatchNodeTest, RemovingAllChildrenLeavesThemDrawingThemselves)
{
    std::vector<Sprite*> sprites = {sprite(), sprite()};
    for (Sprite* s : sprites)
    {
        // The batch gives up its references on removal; this one keeps the sprites alive for the
        // checks.
        s->retain();
        _batch->addChild(s);
    }
    _batch->removeAllChildrenWithCleanup(true);
    for (Sprite* s : sprites)
    {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
        s->release();
    }
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_TRUE(_batch->getDescendants().empty());
}

TEST_F(SpriteBatchNodeTest, NodesThatAreNotSpritesAreRefused)
{
    Node* plain = Node::create();
    _batch->addChild(plain);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(_batch->getChildrenCount(), 0u);

    Sprite* parent = sprite();
    _batch->addChild(parent);
    // The rule reaches down the tree: a sprite inside a batch refuses plain nodes too, as they
    // have no quad to draw.
    parent->addChild(Node::create());
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SpriteBatchNodeTest, ReorderingToTheSameZDoesNotMarkTheNode)
{
    Sprite* s = sprite();
    _batch->addChild(s, 3);
    drawFrame(_batch);
    // A real reorder gives the sprite a new order of arrival, so an unchanged number shows that
    // the call with the same z returned without doing anything.
    std::int32_t arrival = s->getOrderOfArrival();
    _batch->reorderChild(s, 3);
    EXPECT_EQ(s->getOrderOfArrival(), arrival);
    _batch->reorderChild(s, 4);
    EXPECT_NE(s->getOrderOfArrival(), arrival);
}

TEST_F(SpriteBatchNodeTest, MovedSpriteIsMarkedDirtyOncePerChange)
{
    Sprite* s = sprite();
    _batch->addChild(s);
    // Drawing updates the quad and clears the mark set by adding the sprite.
    drawFrame(_batch);
    EXPECT_FALSE(s->isDirty());
    s->setPosition(Vec2(5, 5));
    EXPECT_TRUE(s->isDirty());
    s->setDirty(false);
    // The mark spreads once until the next quad update.
    s->setPosition(Vec2(6, 6));
    EXPECT_FALSE(s->isDirty());
}

TEST_F(SpriteBatchNodeTest, BatchDrawsItsSpritesInOneCallWhereTheyAre)
{
    // Centres run from 4 to 11 on both axes, so these 500 overlapping sprites cover roughly 0 to
    // 15 and leave the other samples free. They also push the atlas well past its default
    // capacity.
    for (int i = 0; i < 500; ++i)
        _batch->addChild(sprite(static_cast<float>(4 + (i % 8)), static_cast<float>(4 + (i / 8 % 8))));
    Sprite* far = sprite(40, 40);
    Sprite* hidden = sprite(20, 50);
    _batch->addChild(far);
    _batch->addChild(hidden);
    // The hidden sprite stays in the batch but must leave no pixels at (20, 50).
    hidden->setVisible(false);
    drawFrame(_batch);

    EXPECT_EQ(lastDrawCalls(), 1);
    EXPECT_TRUE(readPixel(8, 8).near(Pixel{0, 0, 255, 255}, 2)) << readPixel(8, 8);
    EXPECT_TRUE(readPixel(40, 40).near(Pixel{0, 0, 255, 255}, 2)) << readPixel(40, 40);
    EXPECT_TRUE(readPixel(30, 20).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(30, 20);
    EXPECT_TRUE(readPixel(20, 50).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(20, 50);

    // A moved sprite is drawn at its new place in the next frame.
    far->setPosition(Vec2(40, 20));
    drawFrame(_batch);
    EXPECT_TRUE(readPixel(40, 20).near(Pixel{0, 0, 255, 255}, 2)) << readPixel(40, 20);
    EXPECT_TRUE(readPixel(40, 40).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(40, 40);

    _batch->setVisible(false);
    drawFrame(_batch);
    EXPECT_EQ(lastDrawCalls(), 0);
}

TEST_F(SpriteBatchNodeTest, ImageThatCannotBeLoadedGivesAnEmptyNode)
{
    SpriteBatchNode* batch = SpriteBatchNode::create("no_such_sheet.png", 10);
    ASSERT_NE(batch, nullptr);
    ASSERT_NE(batch->getTexture(), nullptr);
    // No count is expected here: adding to and drawing a batch whose image failed to load just has
    // to get through.
    batch->addChild(sprite());
    drawFrame(batch);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = -1>");
}

TEST_F(SpriteBatchNodeTest, OwnerPlacedQuadsKeepTheirIndicesAndGrowTheAtlas)
{
    // The way a label places its letters: quads first, then the children in order.
    std::vector<Sprite*> letters;
    for (int i = 0; i < 3; ++i)
    {
        // The letters stand at x = 0, 10 and 20. The third one's left edge is therefore at 20 - 4
        // = 16, the value checked below.
        Sprite* letter = sprite(static_cast<float>(10 * i), 0);
        // The quad goes in first and fixes the atlas index; the second call then registers the
        // sprite without inserting another quad.
        _batch->insertQuadFromSprite(letter, i);
        _batch->addSpriteWithoutQuad(letter, i, i);
        letters.push_back(letter);
    }
    EXPECT_EQ(indices(letters), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_EQ(letters[2]->getBatchNode(), _batch);
    // The quad was written in the batch node's space at once.
    EXPECT_FLOAT_EQ(_batch->getTextureAtlas()->getQuads()[2].bl.position.x, 16);

    // An index past the capacity grows the atlas until it fits.
    Sprite* far = sprite();
    _batch->insertQuadFromSprite(far, 3);
    // Index 45 needs at least 46 slots. One growth from 29 gives 40, which is still too small, so
    // the atlas has to grow again.
    _batch->insertQuadFromSprite(sprite(), 45);
    EXPECT_GE(_batch->getTextureAtlas()->getCapacity(), 46);
    drawFrame(_batch);
    // Neither the growth nor the frame may renumber the letters, since their owner relies on the
    // indices it chose.
    EXPECT_EQ(indices(letters), (std::vector<std::int64_t>{0, 1, 2}));
}
