/*
 * Checks Texture2D's static pixel helpers on plain memory, with no GL context. One test runs a
 * table of cases through convertDataToFormat and compares the bytes, another feeds it pairs that
 * it leaves as they are, and the last reads the format table and the size helpers. The first two
 * cover both ownership outcomes: a converted result is a new buffer that the caller frees, an
 * unconverted one is the input pointer itself.
 */
#include "textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;
using PixelFormat = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

namespace {

// Copies the value in host byte order, the way a 16-bit packed pixel lies in memory, so expected
// results can be written as one hex number. On a little-endian machine word(0xFC00) is the bytes
// 00 FC.
Bytes word(std::uint16_t value)
{
    Bytes bytes(2);
    std::memcpy(bytes.data(), &value, 2);
    return bytes;
}

} // namespace

TEST(Texture2DPixelFormats, ConversionsFollowTheChannelRules)
{
    struct Case
    {
        const char* name;
        PixelFormat from;
        Bytes in;
        PixelFormat to;
        Bytes out;
    };
    const Bytes orange = {255, 128, 0};
    // Packed formats keep the top bits of a channel: 128 becomes 32 in six bits, so orange in
    // RGB565 is 0xF800 + (32 << 5) = 0xFC00. Grey fits a weighted sum, 0.299 * 255 + 0.587 * 128 =
    // 151.4, cut to 151. A source without alpha counts as opaque, and an alpha of 127 leaves the
    // single bit of RGB5A1 clear.
    const Case cases[] = {
        {"RGB888 to RGB565", PixelFormat::RGB888, orange, PixelFormat::RGB565, word(0xFC00)},
        {"RGB888 to I8", PixelFormat::RGB888, orange, PixelFormat::I8, {151}},
        {"RGB888 to RGBA8888", PixelFormat::RGB888, orange, PixelFormat::RGBA8888, {255, 128, 0, 255}},
        {"RGB888 to AI88", PixelFormat::RGB888, orange, PixelFormat::AI88, {151, 255}},
        {"RGB888 to RGBA4444", PixelFormat::RGB888, orange, PixelFormat::RGBA4444, word(0xF80F)},
        {"RGB888 to RGB5A1", PixelFormat::RGB888, orange, PixelFormat::RGB5A1, word(0xFC01)},
        {"RGBA8888 to A8", PixelFormat::RGBA8888, {10, 20, 30, 200}, PixelFormat::A8, {200}},
        {"RGBA8888 to RGB5A1, alpha below half", PixelFormat::RGBA8888, {255, 255, 255, 127}, PixelFormat::RGB5A1,
         word(0xFFFE)},
        {"RGBA8888 to RGB888", PixelFormat::RGBA8888, {10, 20, 30, 200}, PixelFormat::RGB888, {10, 20, 30}},
        {"I8 to RGB888", PixelFormat::I8, {77}, PixelFormat::RGB888, {77, 77, 77}},
        {"I8 to AI88", PixelFormat::I8, {77}, PixelFormat::AI88, {77, 255}},
        {"AI88 to A8", PixelFormat::AI88, {77, 9}, PixelFormat::A8, {9}},
        {"AI88 to I8", PixelFormat::AI88, {77, 9}, PixelFormat::I8, {77}},
        {"AI88 to RGBA8888", PixelFormat::AI88, {77, 9}, PixelFormat::RGBA8888, {77, 77, 77, 9}},
        // 7 bytes of RGB888 are two whole pixels.
        {"partial pixel dropped", PixelFormat::RGB888, {255, 128, 0, 0, 0, 0, 99}, PixelFormat::RGB565,
         {0x00, 0xFC, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned char* out = nullptr;
        std::int64_t outLength = 0;
        const PixelFormat result = Texture2D::convertDataToFormat(c.in.data(), static_cast<std::int64_t>(c.in.size()),
                                                                  c.from, c.to, &out, &outLength);
        EXPECT_EQ(result, c.to);
        // This has to stop the test: if the input pointer came back, the free below would be given
        // memory that the vector owns.
        ASSERT_NE(out, c.in.data());
        EXPECT_EQ(Bytes(out, out + outLength), c.out);
        std::free(out);
    }
}

TEST(Texture2DPixelFormats, PairsWithoutAConversionKeepTheData)
{
    struct Case
    {
        PixelFormat from, to;
    };
    const Case cases[] = {{PixelFormat::RGB888, PixelFormat::A8},        {PixelFormat::I8, PixelFormat::A8},
                          {PixelFormat::RGBA8888, PixelFormat::RGBA8888}, {PixelFormat::RGB565, PixelFormat::RGBA8888},
                          {PixelFormat::RGBA8888, PixelFormat::AUTO},     {PixelFormat::RGBA8888, PixelFormat::PVRTC4}};
    const Bytes in(12, 5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " to " << static_cast<int>(c.to));
        unsigned char* out = nullptr;
        std::int64_t outLength = 0;
        // The returned format is the source format, which is how a caller learns that nothing was
        // converted and that out must not be freed.
        EXPECT_EQ(Texture2D::convertDataToFormat(in.data(), 12, c.from, c.to, &out, &outLength), c.from);
        EXPECT_EQ(out, in.data());
        EXPECT_EQ(outLength, 12);
    }
}

TEST(Texture2DPixelFormats, TableAndHelpers)
{
    const auto& table = Texture2D::getPixelFormatInfoMap();
    EXPECT_FALSE(table.at(PixelFormat::A8).alpha);
    EXPECT_TRUE(table.at(PixelFormat::AI88).alpha);
    EXPECT_TRUE(table.at(PixelFormat::PVRTC4A).compressed);
    EXPECT_EQ(table.at(PixelFormat::BGRA8888).format, 0x80E1u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::NONE), 0u);
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PixelFormat::RGB888), 24u);

    // Zero stays zero, an exact power is returned unchanged and other values go up: 1025 gives
    // 2048.
    const std::pair<std::uint32_t, std::uint32_t> powers[] = {{0, 0}, {1, 1}, {3, 4}, {1024, 1024}, {1025, 2048}};
    for (const auto& [value, expected] : powers)
        EXPECT_EQ(Texture2D::nextPowerOfTwo(value), expected) << value;
}
