/*
 * Checks capturing drawing into a texture and reading it back as an image, a sprite or a PNG file.
 * Commands issued between the begin and end calls are queued and take effect when the renderer
 * next renders, so a test must render before it looks at the result. Most expectations rest on one
 * small picture, blue with a red block in the bottom-left corner, which shows at once whether rows
 * are upright or flipped. The content scale is global state and is put back after each test.
 */
#include "renderer/RenderTexture.h"

#include "SpriteFixture.h"

#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "support/TempDir.h"
#include "textures/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

// Nothing in the product changes the content scale factor; tests reach it this way.
struct ContentScale : Director
{
    static void set(float scale)
    {
        Director* director = Director::getInstance();
        // A protected member cannot be reached through a plain Director pointer, even from a
        // subclass. Naming it through ContentScale yields an ordinary pointer to a Director
        // member, which may then be applied to the shared instance.
        director->*(&ContentScale::_contentScaleFactor) = scale;
    }
};

class DrawCounter : public Node
{
public:
    static DrawCounter* create()
    {
        auto* node = new DrawCounter();
        node->init();
        node->autorelease();
        return node;
    }
    // Overriding one form of draw hides the base class's other overloads; the using line below
    // makes them visible again.
    void draw(Renderer*, const Mat4&, bool) override { ++draws; }
    using Node::draw;
    int draws = 0;
};

Pixel imagePixel(const Image* image, int x, int row)
{
    // Four bytes per pixel and no padding between rows: in a 32 wide image, x = 1 in row 15 starts
    // at byte (15 * 32 + 1) * 4 = 1924.
    const unsigned char* p = image->getData() + (row * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The file as libpng reads it, RGBA, rows top first; empty when it does not read.
std::vector<unsigned char> readPng(const std::string& path, int* width, int* height)
{
    // libpng's simplified API rejects the structure unless it is zeroed and carries the version
    // before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // The format must be set between the two read calls: it makes libpng convert to RGBA, and the
    // buffer size below is computed from it.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}

const Pixel RED{255, 0, 0, 255};
const Pixel BLUE{0, 0, 255, 255};
const Pixel BLACK{0, 0, 0, 255};

} // namespace

class RenderTextureTest : public SpriteFixture
{
protected:
    void TearDown() override
    {
        // The factor lives in the shared director, so a test that left it at 2 would double the
        // pixel sizes in later tests.
        ContentScale::set(1.0f);
        SpriteFixture::TearDown();
    }

    // A 32 x 16 capture of blue with a red 8 x 4 block in its bottom-left corner.
    RenderTexture* capture()
    {
        RenderTexture* texture = RenderTexture::create(32, 16);
        LayerColor* block = LayerColor::create(Color4B(255, 0, 0, 255), 8, 4);
        // The clear and the block are only recorded up to the end call; the render below fills the
        // texture. Without it the callers would read an empty capture.
        texture->beginWithClear(0, 0, 1, 1);
        block->visit(renderer(), Mat4::IDENTITY, true);
        texture->end();
        renderer()->render();
        return texture;
    }
};

TEST_F(RenderTextureTest, TextureHasThePixelSizeOfItsPointsAtTheContentScale)
{
    struct Case
    {
        float scale;
        int pixelsWide, pixelsHigh;
    };
    for (const Case& c : {Case{1, 100, 50}, Case{2, 200, 100}})
    {
        SCOPED_TRACE(c.scale);
        // The scale has to be in place before the texture is created, since its pixel size is
        // fixed then: 100 x 50 points at scale 2 give 200 x 100 pixels.
        ContentScale::set(c.scale);
        RenderTexture* texture = RenderTexture::create(100, 50);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getTexture()->getPixelsWide(), c.pixelsWide);
        EXPECT_EQ(texture->getTexture()->getPixelsHigh(), c.pixelsHigh);
        Image* image = texture->newImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), c.pixelsWide);
        EXPECT_EQ(image->getHeight(), c.pixelsHigh);
        // newImage hands over a reference that the caller must release.
        image->release();
        EXPECT_TRUE(texture->getSprite()->isFlippedY());
        EXPECT_EQ(texture->getSprite()->getParent(), texture);
    }
}

TEST_F(RenderTextureTest, NewImageIsUprightWithFlipAndBottomUpWithout)
{
    RenderTexture* texture = capture();
    Image* upright = texture->newImage(true);
    Image* bottomUp = texture->newImage(false);
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(bottomUp, nullptr);
    EXPECT_EQ(imagePixel(upright, 1, 15), RED) << "last row is the bottom";
    EXPECT_EQ(imagePixel(upright, 1, 0), BLUE);
    // The block is 8 wide, so x = 12 in the bottom row is already background.
    EXPECT_EQ(imagePixel(upright, 12, 15), BLUE);
    EXPECT_EQ(imagePixel(bottomUp, 1, 0), RED);
    EXPECT_EQ(imagePixel(bottomUp, 1, 15), BLUE);
    upright->release();
    bottomUp->release();
}

TEST_F(RenderTextureTest, ClearAloneLeavesTransparencyAndRestoresTheClearColourAndTarget)
{
    RenderTexture* texture = RenderTexture::create(16, 16);
    // An unusual colour, so that a capture which left its own clear colour of 0 behind would be
    // noticed.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint framebufferBefore = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);

    texture->beginWithClear(0, 0, 0, 0);
    texture->end();
    renderer()->render();

    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    GLint framebufferAfter = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferAfter);
    EXPECT_EQ(framebufferAfter, framebufferBefore);

    Image* image = texture->newImage();
    ASSERT_NE(image, nullptr);
    for (int row : {0, 7, 15})
        for (int x : {0, 8, 15})
            EXPECT_EQ(imagePixel(image, x, row), (Pixel{0, 0, 0, 0}));
    image->release();
}

TEST_F(RenderTextureTest, CaptureRunsWithTheRenderAndIsGoneFromTheNextOne)
{
    RenderTexture* texture = capture();
    EXPECT_GT(renderer()->getDrawnBatches(), 0);
    // The second render finds an empty queue, so it draws no batches and does not repeat the
    // capture.
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    Image* image = texture->newImage();
    EXPECT_EQ(imagePixel(image, 1, 15), RED) << "the capture stays in the texture";
    image->release();
}

TEST_F(RenderTextureTest, VisitShowsOnlyTheSpriteUpright)
{
    RenderTexture* texture = capture();
    DrawCounter* other = DrawCounter::create();
    texture->addChild(other);
    // The sprite is centred on the node's origin: the 32 x 16 picture covers (16, 24)-(48, 40).
    texture->setPosition(32, 32);
    drawFrame(texture);
    // Visiting the texture node skips its added children and shows its own sprite alone.
    EXPECT_EQ(other->draws, 0);
    // The red block covers x 16 to 24 and y 24 to 28 on the surface. The next samples lie above
    // it, right of it and outside the picture.
    EXPECT_EQ(readPixel(18, 26), RED);
    EXPECT_EQ(readPixel(18, 38), BLUE);
    EXPECT_EQ(readPixel(46, 26), BLUE);
    EXPECT_EQ(readPixel(10, 30), BLACK);
}

TEST_F(RenderTextureTest, ClippingInsideACaptureUsesTheTexturesStencilBuffer)
{
    // Clipping needs stencil bits, so the texture is created with a combined depth and stencil
    // buffer.
    RenderTexture* texture = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888,
                                                   GL_DEPTH24_STENCIL8_OES);
    ClippingNode* clip =
        ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 16, 16));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
    texture->beginWithClear(0, 0, 1, 1, 0, 0);
    clip->visit(renderer(), Mat4::IDENTITY, true);
    texture->end();
    renderer()->render();

    // Without the flip row 0 is the bottom, so row numbers equal y. The red layer fills 32 x 32
    // but shows only inside the 16 x 16 stencil; (2, 20) is above it and stays blue.
    Image* image = texture->newImage(false);
    EXPECT_EQ(imagePixel(image, 2, 2), RED);
    EXPECT_EQ(imagePixel(image, 20, 20), BLUE);
    EXPECT_EQ(imagePixel(image, 2, 20), BLUE);
    image->release();
}

TEST_F(RenderTextureTest, SavedImageIsAPictureOfTheCapture)
{
    RenderTexture* texture = capture();
    Image* image = texture->newImage();
    testsupport::TempDir dir;
    // saveToFile is given a bare name, so the writable path decides where the file lands.
    FileUtilsApple::getInstance()->setWritablePath(dir.path());
    ASSERT_TRUE(image->saveToFile("capture.png", false));
    const std::string path = dir.file("capture.png");
    image->release();
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> pixels = readPng(path, &width, &height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    // The top-left pixel of the file is blue, the bottom-left red.
    EXPECT_EQ(pixels[2], 255);
    // Byte 15 * 32 * 4 is the red channel of the first pixel in the last row; index 2 above is the
    // blue channel of the very first pixel.
    EXPECT_EQ(pixels[15 * 32 * 4], 255);
}
