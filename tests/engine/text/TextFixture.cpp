/*
 * Opens an offscreen director view before each test and takes down the pools, caches and director
 * after it, so that tests do not share rendering state. Drawing and pixel reads go through that
 * view. For bitmap font tests it also makes a font from nothing: a small page is painted in
 * memory, packed as a PNG with zlib, and written beside a text description that refers to it.
 */
#include "TextFixture.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/ENES2Renderer.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "text/FontFNT.h"

#include "support/DirectorView.h"
#include <zlib.h>

#include <algorithm>
#include <cstdint>

using namespace engine;

namespace {

// Appends one PNG chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data. Both are written high byte first, so a length of 13 becomes 0, 0, 0, 13.
// The type must have at least four characters.
void putChunk(std::string& png, const char* type, const std::string& data)
{
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<char>(size >> shift));
    const std::string body = std::string(type, 4) + data;
    png += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<char>(crc >> shift));
}

// RGBA8 rows top first, as a PNG file.
std::string encodePNG(const std::vector<unsigned char>& rgba, int width, int height)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        // Each row starts with filter type 0, meaning unfiltered bytes; a row of 32 pixels thus
        // takes 1 + 128 bytes.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgba.data()) + y * width * 4, static_cast<std::size_t>(width * 4));
    }
    // compressBound gives the worst case for the buffer; compress then replaces packedSize with
    // the real length, to which the string is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::string header;
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<char>(value >> shift));
    // Eight bits a channel, colour type RGBA, then three zeros for the default methods and no
    // interlacing. The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

} // namespace

void TextFixture::SetUp()
{
    // Bindings remembered from an earlier context must not be taken for those of the new one.
    GL::invalidateStateCache();
    _view = support::openDirectorView(SIZE, SIZE);
    // On failure gtest skips the test body but still runs TearDown, where _view is then null.
    ASSERT_NE(_view, nullptr);
}

void TextFixture::TearDown()
{
    // Autoreleased objects go first, while the caches, the director and the GL context still
    // exist.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    FontFNT::purgeCachedData();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    // Cleared a second time for anything autoreleased during the purge.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    GL::invalidateStateCache();
    // Last, so that the steps above still have the view to work with.
    safeRelease(_view);
}

Renderer* TextFixture::renderer() const
{
    return Director::getInstance()->getRenderer();
}

void TextFixture::drawFrame(Node* node)
{
    support::drawIntoView(_view, node);
}

std::vector<std::uint8_t> TextFixture::framePixels() const
{
    return _view->readFramePixels();
}

testsupport::Pixel TextFixture::readPixel(int x, int y) const
{
    return support::viewPixel(_view, x, y);
}

std::string TextFixture::writeBitmapFont(const std::string& name)
{
    // Two white cells side by side on a transparent page.
    std::vector<unsigned char> pixels(32 * 16 * 4, 0);
    // The cells cover columns 0 to 9 and 12 to 21 of rows 0 to 11, matching the char entries
    // below; columns 10 and 11 stay clear between them.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 22; ++x)
            if (x < 10 || x >= 12)
                std::fill_n(pixels.begin() + (y * 32 + x) * 4, 4, 255);
    _files.write(name + ".png", encodePNG(pixels, 32, 16));

    // The ids 19968 and 19969 reuse the cells of 65 and 66. With the kerning, a "B" after an "A"
    // starts 12 - 2 = 10 further on.
    return _files.write(name + ".fnt",
                        "info face=\"Test\" size=12 padding=0,0,0,0\n"
                        "common lineHeight=14 base=12 scaleW=32 scaleH=16 pages=1\n"
                        "page id=0 file=\"" + name + ".png\"\n"
                        "chars count=5\n"
                        "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n"
                        "char id=66 x=12 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n"
                        "char id=32 x=0 y=14 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
                        "char id=19968 x=0 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n"
                        "char id=19969 x=12 y=0 width=10 height=12 xoffset=0 yoffset=1 xadvance=12 page=0\n"
                        "kernings count=1\n"
                        "kerning first=65 second=66 amount=-2\n");
}
