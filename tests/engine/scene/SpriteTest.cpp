/*
 * Checks what a sprite derives from its texture or frame, and what it finally draws. The first
 * group reads the quad directly: positions, texture coordinates and vertex colours after flips,
 * rotation and opacity changes. Others cover silhouettes and the error texture shown for missing
 * frames. The last tests render a node tree through the fixture and judge it by pixels and draw
 * calls, which must be read after drawFrame.
 */
#include "SpriteFixture.h"

#include "director/Director.h"
#include "renderer/BlendFunc.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

using namespace engine;
using testsupport::Pixel;

namespace {

void expectColor(const Color4B& actual, int r, int g, int b, int a)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.a, a);
}

// Coordinates are quotients such as 10 / 256, so they are compared with a small float tolerance.
void expectTexCoord(const Tex2F& actual, float u, float v)
{
    EXPECT_FLOAT_EQ(actual.u, u);
    EXPECT_FLOAT_EQ(actual.v, v);
}

} // namespace

class SpriteTest : public SpriteFixture
{
};

TEST_F(SpriteTest, PlainSpriteShowsTheWhiteImageWithAZeroRectangle)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    Texture2D* white = Director::getInstance()->getTextureCache()->getTextureForKey("/en_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(sprite->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(white->getPixelsHigh(), 2);
    // The 2 x 2 size belongs to the shared texture alone; the sprite takes neither its rectangle
    // nor its content size from it.
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect::ZERO));
    EXPECT_TRUE(sprite->getContentSize().equals(Size::ZERO));
    // The white image is made once and shared.
    EXPECT_EQ(Sprite::create()->getTexture(), white);
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffsetAndFlipsMirrorIt)
{
    Texture2D* texture = solidTexture("offset", 64, 64, Color4B(255, 255, 255, 255));
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 10), false, Vec2(4, -2), Size(30, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(30, 20)));
    // The trimmed picture is centred in the untrimmed size and then moved by the offset: x = (30 -
    // 20) / 2 + 4 = 9 and y = (20 - 10) / 2 - 2 = 3. The quad then ends at 9 + 20 = 29 and 3 + 10
    // = 13.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(9, 3)));
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.position.x, 9);
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.position.x, 29);
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.position.y, 13);

    sprite->setFlippedX(true);
    // The flip negates the x offset before centring: 5 - 4 = 1. The y value is unchanged.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(Vec2(1, 3)));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, TextureCoordinatesCoverTheRectangleAndFollowTheFlips)
{
    Texture2D* texture = solidTexture("coords", 256, 128, Color4B(255, 255, 255, 255));
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(10, 20, 30, 40));
    ASSERT_NE(sprite, nullptr);
    const TexturedQuad& quad = sprite->getQuad();
    // v grows downwards in the rectangle, so the bottom corner takes the larger value, 20 + 40 =
    // 60, and the top corner takes 20.
    expectTexCoord(quad.bl.texCoord, 10.0f / 256, 60.0f / 128);
    expectTexCoord(quad.tr.texCoord, 40.0f / 256, 20.0f / 128);

    sprite->setFlippedX(true);
    expectTexCoord(sprite->getQuad().bl.texCoord, 40.0f / 256, 60.0f / 128);
    // The x flip is undone first, so the next check sees the y flip alone.
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    expectTexCoord(sprite->getQuad().bl.texCoord, 10.0f / 256, 20.0f / 128);
}

TEST_F(SpriteTest, TurnedRectangleSwapsTheAxesInTheTexture)
{
    Texture2D* texture = solidTexture("turned", 256, 128, Color4B(255, 255, 255, 255));
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(10, 20, 30, 40), true);
    ASSERT_NE(sprite, nullptr);
    const TexturedQuad& quad = sprite->getQuad();
    // The picture lies 40 wide and 30 high in the texture.
    expectTexCoord(quad.bl.texCoord, 10.0f / 256, 20.0f / 128);
    // Along the bottom edge v grows from 20 to 50 while u stays at 10; along the left edge u grows
    // from 10 to 50. The sprite's width of 30 thus runs down the texture.
    expectTexCoord(quad.br.texCoord, 10.0f / 256, 50.0f / 128);
    expectTexCoord(quad.tl.texCoord, 50.0f / 256, 20.0f / 128);
    expectTexCoord(quad.tr.texCoord, 50.0f / 256, 50.0f / 128);
}

TEST_F(SpriteTest, PremultipliedTextureBlendsPremultipliedAndScalesVertexColours)
{
    Texture2D* premultiplied = solidTexture("pre", 4, 4, Color4B(255, 255, 255, 255), true);
    Sprite* sprite = Sprite::createWithTexture(premultiplied);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setOpacity(128);
    // With premultiplied alpha the opacity scales all four channels: 255 x 128 / 255 = 128.
    expectColor(sprite->getQuad().tl.color, 128, 128, 128, 128);

    Texture2D* straight = solidTexture("straight", 4, 4, Color4B(255, 255, 255, 255), false);
    Sprite* plain = Sprite::createWithTexture(straight);
    EXPECT_EQ(plain->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    plain->setOpacity(128);
    // With straight alpha only the alpha channel carries the opacity; the colour is left for the
    // blend function to scale.
    expectColor(plain->getQuad().br.color, 255, 255, 255, 128);
}

TEST_F(SpriteTest, SilhouetteRestoresTheColourAndOpacityFromBeforeTheFirstCall)
{
    Sprite* sprite = Sprite::createWithTexture(solidTexture("s", 4, 4, Color4B::WHITE));
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(200);

    sprite->setSilhouette(true);
    EXPECT_EQ(sprite->getColor(), Color3B::BLACK);
    EXPECT_EQ(sprite->getOpacity(), 70);
    // The second call must not save the silhouette's own black and 70 as the values to restore.
    sprite->setSilhouette(true);
    sprite->setSilhouette(false);
    EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 200);
}

TEST_F(SpriteTest, MissingFrameNamesShowTheErrorTexture)
{
    // Loads the file that SetUp put in the bundle; the later checks compare against this one
    // cached texture.
    Texture2D* error = Director::getInstance()->getTextureCache()->addImage("error_texture.png");
    ASSERT_NE(error, nullptr);

    Sprite* placeholder = Sprite::createWithSpriteFrameName("no_such_frame.png");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getTexture(), error);
    EXPECT_TRUE(placeholder->getContentSize().equals(error->getContentSize()));
    EXPECT_TRUE(placeholder->getSourceColorRect().equals(Rect::ZERO));
    ASSERT_EQ(placeholder->getChildrenCount(), 1u);
    auto* label = dynamic_cast<Label*>(placeholder->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "no_such_frame.png");
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_TRUE(label->getPosition().equals(Vec2(error->getContentSize().width / 2,
                                                 error->getContentSize().height / 2)));
    placeholder->setPosition(Vec2(SIZE / 2, SIZE / 2));
    drawFrame(placeholder);
    // Only a lower bound, since the label may need draw calls of its own besides the picture.
    EXPECT_GE(lastDrawCalls(), 1);

    Sprite* sprite = Sprite::createWithTexture(solidTexture("m", 4, 4, Color4B::WHITE));
    sprite->setSpriteFrame("no_such_frame.png");
    EXPECT_EQ(sprite->getTexture(), error);
    // The label with the missing name belongs to the sprite made by name; changing the frame of an
    // existing sprite adds no child.
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getTexture(), error);

    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
    // Unknown animations and indices leave the frame alone.
    sprite->setDisplayFrameWithAnimationName("no_such_animation", 3);
    EXPECT_EQ(sprite->getTexture(), error);
}

TEST_F(SpriteTest, DescriptionNamesTheTagAndTheTexture)
{
    Texture2D* texture = solidTexture("d", 4, 4, Color4B::WHITE);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setTag(5);
    // TextureID is the GL name of the texture, which differs from run to run, so the expected text
    // is built from it.
    EXPECT_EQ(sprite->getDescription(),
              "<Sprite | Tag = 5, TextureID = " + std::to_string(texture->getName()) + ">");
}

TEST_F(SpriteTest, DrawnSpriteAppearsWhereItIsPlacedInItsColour)
{
    Node* root = Node::create();
    Sprite* sprite = Sprite::createWithTexture(solidTexture("red", 16, 16, Color4B(255, 0, 0, 255)));
    sprite->setPosition(Vec2(20, 40));
    root->addChild(sprite);
    drawFrame(root);

    // Centred on (20, 40): it covers 12..28 by 32..48.
    EXPECT_TRUE(readPixel(20, 40).near(Pixel{255, 0, 0, 255}, 2)) << readPixel(20, 40);
    // (13, 33) lies just inside the lower left corner, while the two black points lie 2 pixels
    // beyond the right and top edges.
    EXPECT_TRUE(readPixel(13, 33).near(Pixel{255, 0, 0, 255}, 2));
    EXPECT_TRUE(readPixel(30, 40).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(30, 40);
    EXPECT_TRUE(readPixel(20, 50).near(Pixel{0, 0, 0, 255}, 2));
    EXPECT_EQ(lastDrawCalls(), 1);

    // Half opacity over black, straight alpha: half the red (alpha blends as 0.5 x 0.5 + 0.5).
    sprite->setOpacity(128);
    drawFrame(root);
    EXPECT_TRUE(readPixel(20, 40).near(Pixel{128, 0, 0, 191}, 3)) << readPixel(20, 40);
}

TEST_F(SpriteTest, SpriteOutsideTheWindowIsNotDrawn)
{
    Node* root = Node::create();
    Sprite* sprite = Sprite::createWithTexture(solidTexture("far", 8, 8, Color4B::WHITE));
    // The sprite would cover 196..204 on both axes, well outside the 64 x 64 view, so it must not
    // reach the renderer as a batch.
    sprite->setPosition(Vec2(200, 200));
    root->addChild(sprite);
    drawFrame(root);
    EXPECT_EQ(lastDrawCalls(), 0);
}

TEST_F(SpriteTest, FiveHundredSpritesOfOneTextureDrawInOneCall)
{
    Texture2D* sheet = solidTexture("sheet", 64, 64, Color4B(0, 255, 0, 255));
    Node* root = Node::create();
    for (int i = 0; i < 500; ++i)
    {
        // The rectangles walk through 64 cells of 8 x 8 and then repeat: i = 63 gives (56, 56) and
        // i = 64 gives (0, 0). Different rectangles of one texture must still share a batch.
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(static_cast<float>((i % 8) * 8),
                                                              static_cast<float>((i / 8 % 8) * 8), 8, 8));
        sprite->setPosition(Vec2(static_cast<float>(i % 60), static_cast<float>(i / 60 * 7)));
        root->addChild(sprite);
    }
    drawFrame(root);
    EXPECT_EQ(lastDrawCalls(), 1);
    // Sprite 270 sits at (30, 28), as 270 % 60 = 30 and 270 / 60 * 7 = 28, and covers 26..34 by
    // 24..32, so this pixel must be green.
    EXPECT_TRUE(readPixel(30, 30).near(Pixel{0, 255, 0, 255}, 2));
}
