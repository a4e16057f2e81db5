/*
 * Runs Texture2D against a live GL context and checks both the state it records and what GL really
 * holds. The fixture gathers the GPU limits and creates one texture; tests upload raw, hand-built
 * or decoded images and read pixels back through a frame buffer or query GL parameters. The
 * default alpha format, the PVR switch, the configuration and the GL state cache are shared by the
 * process, so the fixture resets them after each test.
 */
#include "textures/Texture2D.h"

#include "base/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "support/GLContext.h"
#include "textures/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

using namespace engine;
using PixelFormat = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;
using testsupport::Pixel;

namespace {

// Lets unique_ptr give back a reference with release() instead of deleting, since other owners may
// still hold the object.
template <typename T>
struct ReleaseRef
{
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using RefPtr = std::unique_ptr<T, ReleaseRef<T>>;

RefPtr<Image> rawImage(const Bytes& rgba, int width, int height, bool premultiplied = false)
{
    RefPtr<Image> image(new Image());
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<std::int64_t>(rgba.size()), width, height, 8,
                                       premultiplied));
    return image;
}

RefPtr<Image> decodedImage(const Bytes& file)
{
    RefPtr<Image> image(new Image());
    EXPECT_TRUE(image->initWithImageData(file.data(), static_cast<std::int64_t>(file.size())));
    return image;
}

// Writes the lowest byte first whatever the host's byte order, and does not grow the vector, so
// offset + 4 must lie within it. Putting 0x8C92 at 28 stores 92 8C 00 00 in bytes 28 to 31.
void putLE32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

class Texture2DTest : public ::testing::Test
{
protected:
    // The order matters. GL must be usable before the GPU limits are read, and the limits must be
    // stored before an image is loaded, because with a largest size of 0 images are refused. The
    // state cache is cleared since it may still describe the bindings of an earlier test's
    // context.
    void SetUp() override
    {
        ASSERT_TRUE(_context.isValid()) << _context.error();
        Configuration::getInstance()->setGPUInfo(readGPUInfo());
        GL::invalidateStateCache();
        _texture.reset(new Texture2D());
    }

    // The texture goes first, while the context still exists to delete its GL name; the context is
    // a member and outlives this call. The two static settings go back to AUTO and false, or they
    // would change the uploads of later tests.
    void TearDown() override
    {
        _texture.reset();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
        Texture2D::setPVRv2HasAlphaPremultiplied(false);
        GLProgramCache::destroyInstance();
        Configuration::destroyInstance();
        GL::invalidateStateCache();
    }

    // Level 0 of the texture, read through a frame buffer it is attached to.
    Pixel texel(GLuint name, int x, int y) const
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        Pixel pixel;
        // Whatever the stored format, GL converts to four bytes here; a format without alpha reads
        // back with alpha 255.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixel;
    }

    GLint textureParameter(GLenum parameter) const
    {
        GL::bindTexture2D(_texture->getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }

    testsupport::GLContext _context;
    RefPtr<Texture2D> _texture;
};

TEST_F(Texture2DTest, ImageUploadsInItsFormatOrTheDefault)
{
    // Red, green / blue, half-transparent white (premultiplied).
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};
    RefPtr<Image> image = rawImage(pixels, 2, 2, true);

    ASSERT_TRUE(_texture->initWithImage(image.get()));
    EXPECT_EQ(_texture->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_NE(_texture->getName(), 0u);
    EXPECT_EQ(_texture->getPixelsWide(), 2);
    EXPECT_EQ(_texture->getContentSizeInPixels(), Size(2, 2));
    EXPECT_EQ(_texture->getMaxS(), 1.0f);
    EXPECT_TRUE(_texture->hasPremultipliedAlpha());
    EXPECT_FALSE(_texture->hasMipmaps());
    ASSERT_NE(_texture->getGLProgram(), nullptr);
    EXPECT_EQ(_texture->getGLProgram(),
              GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    EXPECT_EQ(texel(_texture->getName(), 1, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(texel(_texture->getName(), 1, 1), (Pixel{128, 128, 128, 128}));

    // The default applies when initWithImage is given no format, and it is read on each upload, so
    // the same image and texture now change format.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    ASSERT_TRUE(_texture->initWithImage(image.get()));
    EXPECT_EQ(_texture->getPixelFormat(), PixelFormat::RGBA4444);
    // 128 keeps its top four bits, 8, which GL expands to 8 * 17 = 136; the tolerance allows for
    // drivers that round differently.
    EXPECT_TRUE(texel(_texture->getName(), 1, 1).near(Pixel{136, 136, 136, 136}, 9));

    // An explicit format wins over the default, still RGBA4444 here. Blue survives exactly, since
    // a full 5-bit channel expands to 255, and alpha reads as 255 because RGB565 stores none.
    ASSERT_TRUE(_texture->initWithImage(image.get(), PixelFormat::RGB565));
    EXPECT_EQ(_texture->getPixelFormat(), PixelFormat::RGB565);
    EXPECT_EQ(texel(_texture->getName(), 0, 1), (Pixel{0, 0, 255, 255}));
}

TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength)
{
    struct Case
    {
        PixelFormat format;
        int width;
        int mipmaps;
        GLint alignment;
    };
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the byte length of a
    // row: two RGBA8888 pixels make 8, one AI88 pixel makes 2. With two levels the rows shrink
    // from 8 bytes to 4, and the value expected for the whole upload is 1.
    const Case cases[] = {
        {PixelFormat::RGB888, 3, 1, 1},   // 9-byte rows
        {PixelFormat::RGBA8888, 2, 1, 8}, // 8-byte rows
        {PixelFormat::RGBA8888, 1, 1, 4},
        {PixelFormat::AI88, 1, 1, 2},
        {PixelFormat::RGBA8888, 2, 2, 1}, // several levels
    };
    const Bytes pixels(64, 200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << " width " << c.width);
        const Texture2D::MipmapInfo levels[2] = {{const_cast<unsigned char*>(pixels.data()), 32},
                                                 {const_cast<unsigned char*>(pixels.data()), 32}};
        ASSERT_TRUE(_texture->initWithMipmaps(levels, c.mipmaps, c.format, c.width, 2));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        EXPECT_EQ(_texture->hasMipmaps(), c.mipmaps > 1);
    }
}

TEST_F(Texture2DTest, FiltersFollowAntiAliasAndMipmaps)
{
    const Bytes pixels(64, 9);
    const Texture2D::MipmapInfo levels[3] = {{const_cast<unsigned char*>(pixels.data()), 64},
                                             {const_cast<unsigned char*>(pixels.data()), 16},
                                             {const_cast<unsigned char*>(pixels.data()), 4}};
    ASSERT_TRUE(_texture->initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 4, 4));
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    _texture->setAliasTexParameters();
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    // A new upload keeps the aliased choice.
    ASSERT_TRUE(_texture->initWithMipmaps(levels, 1, PixelFormat::RGBA8888, 4, 4));
    // With a single level the filter must not be a mipmap one, or GL would treat the texture as
    // incomplete for lack of further levels.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    _texture->setAntiAliasTexParameters();
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(Texture2DTest, ImagesTheGPUCannotTakeAreRefused)
{
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    RefPtr<Image> wide = rawImage(Bytes(std::size_t(maxSize + 1) * 4, 0), maxSize + 1, 1);
    EXPECT_FALSE(_texture->initWithImage(wide.get()));
    EXPECT_FALSE(_texture->initWithImage(nullptr));

    // Before the GPU information is gathered the largest size is 0.
    Configuration::destroyInstance();
    RefPtr<Image> tiny = rawImage(Bytes(4, 0), 1, 1);
    EXPECT_FALSE(_texture->initWithImage(tiny.get()));
}

TEST_F(Texture2DTest, FailedUploadsAreReported)
{
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    // GL refuses the size: the name stays, the result is false.
    EXPECT_FALSE(_texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, maxSize * 2, 1, Size()));
    EXPECT_NE(_texture->getName(), 0u);

    // Four RGBA8888 pixels need 16 bytes, so this is one short.
    const Bytes pixels(15, 0);
    EXPECT_FALSE(_texture->initWithData(pixels.data(), 15, PixelFormat::RGBA8888, 2, 2, Size()))
        << "a level shorter than its size would have GL read past it";
    // NONE has 0 bits per pixel, so no row length can be worked out from it; the list of zero
    // levels after it has nothing to upload.
    EXPECT_FALSE(_texture->initWithData(pixels.data(), 15, PixelFormat::NONE, 1, 1, Size()));
    EXPECT_FALSE(_texture->initWithMipmaps(nullptr, 0, PixelFormat::RGBA8888, 1, 1));

    // A KTX file without levels decodes to an image with no pixels.
    Bytes ktx = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    // The 64-byte KTX header is followed by four zero bytes. Beyond the internal format only width
    // and height are set, both 4, so decoding succeeds, as decodedImage expects, and the refusal
    // has to come from initWithImage.
    ktx.resize(68, 0);
    putLE32(ktx, 28, 0x8C92);
    putLE32(ktx, 36, 4);
    putLE32(ktx, 40, 4);
    RefPtr<Image> empty = decodedImage(ktx);
    EXPECT_FALSE(_texture->initWithImage(empty.get()));
}

TEST_F(Texture2DTest, CompressedImagesUploadTheirBlocksWhenTheGPUTakesThem)
{
    if (!Configuration::getInstance()->supportsS3TC())
        GTEST_SKIP() << "no S3TC on this GPU";
    // Four magic bytes and a 124-byte header, with height and width at 12 and 16, the level count
    // at 28 and the format code at 84.
    Bytes dds(128, 0);
    std::memcpy(dds.data(), "DDS ", 4);
    putLE32(dds, 12, 4);
    putLE32(dds, 16, 4);
    putLE32(dds, 28, 1);
    std::memcpy(&dds[84], "DXT1", 4);
    // A 4 x 4 DXT1 image is one 8-byte block: two RGB565 end colours, both 0xF800 stored low byte
    // first, then 32 bits of indices, all zero.
    dds.insert(dds.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
    RefPtr<Image> image = decodedImage(dds);
    ASSERT_EQ(image->getRenderFormat(), PixelFormat::S3TC_DXT1);
    ASSERT_TRUE(_texture->initWithImage(image.get()));
    EXPECT_EQ(_texture->getPixelFormat(), PixelFormat::S3TC_DXT1);
    EXPECT_FALSE(_texture->hasPremultipliedAlpha());
}

TEST_F(Texture2DTest, PremultipliedStateOfPVRImages)
{
    // A version-2 file cannot tell; the process-wide switch decides.
    Bytes pvr2(52, 0);
    putLE32(pvr2, 4, 1);
    putLE32(pvr2, 8, 1);
    putLE32(pvr2, 16, 0x12);
    putLE32(pvr2, 20, 4);
    std::memcpy(&pvr2[44], "PVR!", 4);
    pvr2.insert(pvr2.end(), {1, 2, 3, 4});
    RefPtr<Image> image = decodedImage(pvr2);

    ASSERT_TRUE(_texture->initWithImage(image.get()));
    EXPECT_FALSE(_texture->hasPremultipliedAlpha());
    // The switch is read at upload and not at decoding: the same decoded image gives the other
    // answer once it is flipped.
    Texture2D::setPVRv2HasAlphaPremultiplied(true);
    ASSERT_TRUE(_texture->initWithImage(image.get()));
    EXPECT_TRUE(_texture->hasPremultipliedAlpha());
}

TEST_F(Texture2DTest, UpdateReplacesARectangle)
{
    EXPECT_FALSE(_texture->updateWithData(nullptr, 0, 0, 1, 1)) << "no GL texture yet";
    // The temporary image is released at the end of this statement, so the later update and reads
    // depend on GL's copy alone.
    ASSERT_TRUE(_texture->initWithImage(rawImage(Bytes(16, 0), 2, 2).get()));
    const Bytes blue = {0, 0, 255, 255};
    ASSERT_TRUE(_texture->updateWithData(blue.data(), 1, 1, 1, 1));
    EXPECT_EQ(texel(_texture->getName(), 1, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(texel(_texture->getName(), 0, 1), (Pixel{0, 0, 0, 0}));
}

// Bands of a few rows, of widths whose rows take every unpack alignment, converted or not, read
// back as the same image uploaded whole.
TEST_F(Texture2DTest, ImageUploadedInBandsReadsBackAsUploadedWhole)
{
    // Neighbouring pixels differ, and so do the four channels: pixel 0 is (0, 71, 142, 213) and
    // pixel 1 is (37, 108, 179, 250). In the 5 x 7 image no two pixels are equal, so a misplaced
    // row shows.
    auto gradient = [](int width, int height) {
        Bytes rgba;
        for (int i = 0; i < width * height; ++i)
            for (int c = 0; c < 4; ++c)
                rgba.push_back(static_cast<unsigned char>((i * 37 + c * 71) % 256));
        return rgba;
    };
    auto level = [](const Texture2D& texture) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
        Bytes pixels(static_cast<std::size_t>(texture.getPixelsWide() * texture.getPixelsHigh() * 4));
        // The buffer has no room for row padding. With an alignment of 8, the 20-byte rows of a
        // 5-pixel image would be spaced 24 apart and run past its end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    };
    std::ifstream file(std::string(KV2_TEST_DATA_DIR) + "/textures/rgb.png", std::ios::binary);
    RefPtr<Image> rgb = decodedImage(Bytes(std::istreambuf_iterator<char>(file), {}));
    RefPtr<Image> odd = rawImage(gradient(5, 7), 5, 7, true);
    RefPtr<Image> wide = rawImage(gradient(64, 9), 64, 9);
    struct Case
    {
        Image* image;
        PixelFormat format;
        int band;
    };
    for (const Case& c : {Case{odd.get(), PixelFormat::RGBA8888, 2}, Case{odd.get(), PixelFormat::RGB565, 3},
                          Case{odd.get(), PixelFormat::RGBA4444, 1}, Case{wide.get(), PixelFormat::AUTO, 4},
                          Case{rgb.get(), PixelFormat::AUTO, 2}, Case{rgb.get(), PixelFormat::RGB565, 2}})
    {
        SCOPED_TRACE(std::to_string(c.image->getWidth()) + " x " + std::to_string(c.image->getHeight()) + " as " +
                     std::to_string(static_cast<int>(c.format)) + " by " + std::to_string(c.band));
        Texture2D whole;
        ASSERT_TRUE(whole.initWithImage(c.image, c.format));
        Texture2D banded;
        ASSERT_TRUE(banded.initStorageForImage(c.image, c.format));
        EXPECT_EQ(banded.getPixelFormat(), whole.getPixelFormat());
        EXPECT_EQ(banded.hasPremultipliedAlpha(), whole.hasPremultipliedAlpha());
        // The last band is cut to the rows that remain: 7 rows by 3 go up as 3, 3 and 1.
        for (int row = 0; row < c.image->getHeight(); row += c.band)
            ASSERT_TRUE(banded.uploadImageRows(c.image, row, std::min(c.band, c.image->getHeight() - row)));
        EXPECT_EQ(level(banded), level(whole));
    }
    Texture2D texture;
    ASSERT_TRUE(texture.initStorageForImage(odd.get(), PixelFormat::RGBA8888));
    EXPECT_FALSE(texture.uploadImageRows(odd.get(), 6, 2)) << "past the last row";
    EXPECT_FALSE(texture.uploadImageRows(wide.get(), 0, 1)) << "another image";
}

TEST_F(Texture2DTest, DescriptionAndDestruction)
{
    ASSERT_TRUE(_texture->initWithImage(rawImage(Bytes(24, 0), 3, 2).get()));
    const GLuint name = _texture->getName();
    EXPECT_EQ(_texture->getDescription(),
              "<Texture2D | Name = " + std::to_string(name) + " | Dimensions = 3 x 2 | Coordinates = (1.00, 1.00)>");
    EXPECT_EQ(_texture->getBitsPerPixelForFormat(), 32u);
    // The fixture holds the last reference, so this destroys the object and its GL name with it.
    _texture.reset();
    EXPECT_FALSE(glIsTexture(name));
}
