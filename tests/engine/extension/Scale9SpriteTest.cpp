/*
 * Checks how a nine-piece sprite cuts a texture region, stretches the pieces to a content size,
 * passes colour and opacity on to them and draws them. The fixture supplies a plain white texture,
 * and the tests cut regions out of it, change sizes or insets and read the pieces back. Cutting
 * takes effect as soon as a frame or an inset is set, while scales and positions follow only on a
 * visit, so the layout tests call layOut before they look. The last test draws a real frame and
 * reads pixels instead.
 */
#include "extension/Scale9Sprite.h"

#include "ExtensionStage.h"
#include "base/Log.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::extension::Scale9Sprite;
using Piece = Scale9Sprite::Piece;

namespace {

// At namespace scope so that the sink lambda can reach it without a capture; the test that uses it
// clears it first.
std::vector<std::string> logged;

class Scale9SpriteTest : public ExtensionStage
{
protected:
    // The base class must come first, since it puts up the view and director whose texture cache
    // is used here. A fatal failure in SetUp keeps the test body from running, so the tests use
    // the texture without a null check.
    void SetUp() override
    {
        ExtensionStage::SetUp();
        std::vector<unsigned char> pixels(64 * 64 * 4, 255);
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 64, 64, 8, false));
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "white64");
        image->release();
        ASSERT_NE(nullptr, texture);
    }

    // Offset zero and an original size equal to the region mean an untrimmed frame, so the pieces'
    // sizes follow from the region alone.
    Scale9Sprite* fromRegion(const Rect& region, bool rotated = false)
    {
        auto* frame = engine::SpriteFrame::createWithTexture(texture, region, rotated, Vec2(0, 0), region.size);
        return Scale9Sprite::createWithSpriteFrame(frame);
    }

    // Lays the pieces out as the next frame would.
    void layOut(Scale9Sprite* sprite)
    {
        // Passing true marks the parent transform as changed. No frame is drawn: the visit alone
        // runs the layout, and the renderer is cleaned right after it.
        sprite->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, true);
        engine::Director::getInstance()->getRenderer()->clean();
    }

    engine::Texture2D* texture = nullptr;
};

TEST_F(Scale9SpriteTest, DefaultInsetsCutTheRegionInThirds)
{
    Scale9Sprite* sprite = fromRegion(Rect(0, 0, 30, 30));
    EXPECT_TRUE(sprite->getInternalCapInsets().equals(Rect(10, 10, 10, 10)));
    EXPECT_TRUE(sprite->getRegionSize().equals(Size(30, 30)));
    for (int piece = 0; piece < Scale9Sprite::PIECE_COUNT; ++piece)
        EXPECT_TRUE(sprite->getPiece(Piece(piece))->getContentSize().equals(Size(10, 10))) << piece;
    EXPECT_EQ(9u, sprite->getBatchNode()->getChildrenCount());
    // The Piece values double as child tags in the batch node, so reordering the enum would change
    // which child a tag finds.
    EXPECT_EQ(sprite->getPiece(Scale9Sprite::TOP_LEFT), sprite->getBatchNode()->getChildByTag(6));

    // A zero rect is the whole texture.
    auto* batch = engine::SpriteBatchNode::create(texture, 9);
    auto* whole = Scale9Sprite::create();
    whole->updateWithBatchNode(batch, Rect::ZERO, false, Rect::ZERO);
    EXPECT_TRUE(whole->getRegionSize().equals(Size(64, 64)));
}

TEST_F(Scale9SpriteTest, LayoutStretchesEdgesAndCentreOnlyWhenDirty)
{
    Scale9Sprite* sprite = fromRegion(Rect(0, 0, 30, 30));
    layOut(sprite);
    // At its natural size the centre gets (30 - 10 - 10) / 10 = 1.
    EXPECT_FLOAT_EQ(1.0f, sprite->getPiece(Scale9Sprite::CENTRE)->getScaleX());

    sprite->setPreferredSize(Size(70, 50));
    EXPECT_FLOAT_EQ(1.0f, sprite->getPiece(Scale9Sprite::CENTRE)->getScaleX()); // not before the visit
    layOut(sprite);
    Sprite* centre = sprite->getPiece(Scale9Sprite::CENTRE);
    // The corners keep 10 points at each end, so the centre takes (70 - 20) / 10 = 5 across and
    // (50 - 20) / 10 = 3 up.
    EXPECT_FLOAT_EQ(5.0f, centre->getScaleX());
    EXPECT_FLOAT_EQ(3.0f, centre->getScaleY());
    EXPECT_FLOAT_EQ(5.0f, sprite->getPiece(Scale9Sprite::TOP)->getScaleX());
    EXPECT_FLOAT_EQ(3.0f, sprite->getPiece(Scale9Sprite::LEFT)->getScaleY());
    // The right column starts at 70 - 10 = 60 and the top row at 50 - 10 = 40, so these positions
    // are the pieces' lower left corners.
    EXPECT_TRUE(sprite->getPiece(Scale9Sprite::TOP_RIGHT)->getPosition().equals(Vec2(60, 40)));
    EXPECT_TRUE(sprite->getPiece(Scale9Sprite::BOTTOM_RIGHT)->getPosition().equals(Vec2(60, 0)));
    EXPECT_FLOAT_EQ(1.0f, sprite->getPiece(Scale9Sprite::TOP_RIGHT)->getScaleX());

    // Nothing changed since: the next visit lays nothing out.
    centre->setScaleX(7.0f);
    // The scale of 7 set by hand is a marker: a layout would overwrite it with 5, so its survival
    // proves that the visit did none.
    layOut(sprite);
    EXPECT_FLOAT_EQ(7.0f, centre->getScaleX());
    // The size is the same as before, yet setting it marks the layout dirty again and the marker
    // is replaced.
    sprite->setPreferredSize(Size(70, 50));
    layOut(sprite);
    EXPECT_FLOAT_EQ(5.0f, centre->getScaleX());

    // Narrower than both corners: the middle column mirrors.
    sprite->setContentSize(Size(14, 30));
    layOut(sprite);
    // The corners are not shrunk, so the centre gets (14 - 20) / 10 = -0.6.
    EXPECT_FLOAT_EQ(-0.6f, sprite->getPiece(Scale9Sprite::CENTRE)->getScaleX());
}

TEST_F(Scale9SpriteTest, ACentreOfNoSizeDoesNotDivideByZero)
{
    Scale9Sprite* sprite = fromRegion(Rect(0, 0, 30, 30));
    // Left 15 and width 0 leave 15 for the right column, so the middle column has no width to
    // divide the spare 30 points by.
    sprite->setCapInsets(Rect(15, 10, 0, 10));
    sprite->setContentSize(Size(60, 30));
    layOut(sprite);
    // The scale stays 1 on the axis without size, and the positions worked out from it must stay
    // finite too.
    EXPECT_FLOAT_EQ(1.0f, sprite->getPiece(Scale9Sprite::CENTRE)->getScaleX());
    EXPECT_TRUE(std::isfinite(sprite->getPiece(Scale9Sprite::TOP_RIGHT)->getPositionX()));
}

TEST_F(Scale9SpriteTest, InsetsCutTheRegionAndClearingThemRestoresThirds)
{
    Scale9Sprite* sprite = fromRegion(Rect(0, 0, 30, 30));
    sprite->setPreferredSize(Size(90, 90));
    sprite->setInsetLeft(4);
    sprite->setInsetRight(6);
    // The centre's width is 30 - 4 - 6 = 20. With top and bottom still 0 it spans the full height
    // of 30, because one inset that isn't zero is enough to leave the thirds.
    EXPECT_TRUE(sprite->getInternalCapInsets().equals(Rect(4, 0, 20, 30)));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(90, 90))); // kept through the rebuild
    sprite->setInsetLeft(0);
    sprite->setInsetRight(0);
    EXPECT_TRUE(sprite->getInternalCapInsets().equals(Rect(10, 10, 10, 10)));

    sprite->setInsetTop(3);
    auto* frame = engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 60, 60));
    sprite->setSpriteFrame(frame);
    // A new frame drops the old insets, and the cut goes back to thirds, now 60 / 3 = 20.
    EXPECT_FLOAT_EQ(0.0f, sprite->getInsetTop());
    EXPECT_TRUE(sprite->getInternalCapInsets().equals(Rect(20, 20, 20, 20)));
}

TEST_F(Scale9SpriteTest, ARotatedFrameGivesRotatedPiecesAtMappedOrigins)
{
    Scale9Sprite* sprite = fromRegion(Rect(10, 5, 30, 12), true);
    Sprite* topLeft = sprite->getPiece(Scale9Sprite::TOP_LEFT);
    EXPECT_TRUE(topLeft->isTextureRectRotated());
    // (0, 0, 10, 4) turned a quarter about the region's right edge.
    const Rect rect = topLeft->getTextureRect();
    // The turned region is 12 wide in the texture, so a piece 4 high at its top starts at x = 10 +
    // 12 - 4 = 18. Its y is the region's own 5, and its size is still given unturned.
    EXPECT_NEAR(18.0f, rect.origin.x, 1e-3f);
    EXPECT_NEAR(5.0f, rect.origin.y, 1e-3f);
    EXPECT_TRUE(rect.size.equals(Size(10, 4)));
}

TEST_F(Scale9SpriteTest, ColourAndOpacityReachThePiecesOnlyOnceTheyExist)
{
    Scale9Sprite* sprite = Scale9Sprite::create();
    sprite->setOpacity(100); // no batch node yet: lost
    // Without pieces the getter has nothing to report but the full 255, so callers must set a
    // frame before the opacity.
    EXPECT_EQ(255, sprite->getOpacity());
    auto* frame = engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30));
    sprite->setSpriteFrame(frame);
    sprite->setOpacity(90);
    sprite->setColor(engine::Color3B(10, 20, 30));
    EXPECT_EQ(90, sprite->getPiece(Scale9Sprite::CENTRE)->getOpacity());
    sprite->setSpriteFrame(frame); // the second rebuild carries them over
    EXPECT_EQ(90, sprite->getPiece(Scale9Sprite::BOTTOM)->getOpacity());
    EXPECT_EQ(engine::Color3B(10, 20, 30), sprite->getPiece(Scale9Sprite::TOP)->getColor());
}

TEST_F(Scale9SpriteTest, AMissingFrameNameIsLoggedAndGivesNull)
{
    logged.clear();
    engine::setLogSink([](const char* text) { logged.emplace_back(text); });
    EXPECT_EQ(nullptr, Scale9Sprite::createWithSpriteFrameName("no_such_frame.png"));
    // Takes the sink away before the assertions, so that a failing one can't leave it in place for
    // later tests.
    engine::setLogSink(nullptr);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(std::string::npos, logged.back().find("Could not allocate Scale9Sprite()"));
}

TEST_F(Scale9SpriteTest, TheNinePiecesDrawAsOneBatch)
{
    Scale9Sprite* sprite = fromRegion(Rect(0, 0, 30, 30));
    sprite->setPreferredSize(Size(80, 60));
    sprite->setPosition(Vec2(100, 80));
    _scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(1, engine::Director::getInstance()->getRenderer()->getDrawnBatches());
    // The sprite is centred on (100, 80) and covers x 60 to 140 and y 50 to 110. So (62, 52) lies
    // in its bottom left corner piece and (58, 80) is two pixels outside.
    EXPECT_EQ(testsupport::Pixel({255, 255, 255, 255}), readPixel(100, 80));
    EXPECT_EQ(testsupport::Pixel({255, 255, 255, 255}), readPixel(62, 52));
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(58, 80));
}

} // namespace
