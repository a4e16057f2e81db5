#include "textures/ETC1Decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace engine;

namespace {

std::array<unsigned char, 16> pkmHeader(int encodedWidth, int encodedHeight, int width, int height)
{
    return {'P', 'K', 'M', ' ', '1', '0', 0, 0,
            static_cast<unsigned char>(encodedWidth >> 8), static_cast<unsigned char>(encodedWidth),
            static_cast<unsigned char>(encodedHeight >> 8), static_cast<unsigned char>(encodedHeight),
            static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
            static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height)};
}

// One ETC1 block from its two big-endian words.
std::array<unsigned char, 8> block(std::uint32_t high, std::uint32_t low)
{
    return {static_cast<unsigned char>(high >> 24), static_cast<unsigned char>(high >> 16),
            static_cast<unsigned char>(high >> 8),  static_cast<unsigned char>(high),
            static_cast<unsigned char>(low >> 24),  static_cast<unsigned char>(low >> 16),
            static_cast<unsigned char>(low >> 8),   static_cast<unsigned char>(low)};
}

// Individual mode: left half (R 0xF, G 0x8, B 0x0) with table 0, right half (0x0, 0x0, 0xF)
// with table 7, not flipped.
constexpr std::uint32_t kIndividualHigh = 0xF0800F00u | (0u << 5) | (7u << 2);

} // namespace

TEST(ETC1Decoder, PKMHeaderValidity)
{
    struct Case
    {
        const char* name;
        std::array<unsigned char, 16> header;
        bool valid;
    };
    std::array<unsigned char, 16> badMagic = pkmHeader(8, 8, 8, 8);
    badMagic[3] = 'X';
    std::array<unsigned char, 16> badVersion = pkmHeader(8, 8, 8, 8);
    badVersion[5] = '1';
    std::array<unsigned char, 16> badFormat = pkmHeader(8, 8, 8, 8);
    badFormat[7] = 1;
    const Case cases[] = {
        {"encoded 8, real 4", pkmHeader(8, 8, 4, 8), false},
        {"encoded 8, real 5", pkmHeader(8, 8, 5, 8), true},
        {"height encoded 8, real 4", pkmHeader(8, 8, 8, 4), false},
        {"encoded below real", pkmHeader(4, 8, 5, 8), false},
        {"exact", pkmHeader(8, 8, 8, 8), true},
        {"magic", badMagic, false},
        {"version", badVersion, false},
        {"format", badFormat, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidPKMHeader(c.header.data()), c.valid);
    }
    const auto header = pkmHeader(8, 8, 6, 5);
    EXPECT_EQ(getPKMWidth(header.data()), 6);
    EXPECT_EQ(getPKMHeight(header.data()), 5);
}

TEST(ETC1Decoder, BlocksFollowTheModifierTableAndClamp)
{
    struct Case
    {
        const char* name;
        std::uint32_t high, low;
        int x, y;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        // Index 0 adds the small modifier; red 255 + 2 clamps.
        {"individual left", kIndividualHigh, 0x00000000u, 0, 0, {255, 138, 2}},
        {"individual right", kIndividualHigh, 0x00000000u, 3, 3, {47, 47, 255}},
        // Pixel (0, 0) is bit 0; msb set and lsb clear is index 2: minus the small modifier.
        {"negative modifier clamps", kIndividualHigh, 0x00010000u, 0, 0, {253, 134, 0}},
        // Pixel (1, 2) is bit 6; both bits set is index 3: minus the large modifier.
        {"index bits by column", kIndividualHigh, 0x00400040u, 1, 2, {247, 128, 0}},
        // Flipped: the top two rows take the first colour, the bottom two the second.
        {"flipped bottom", kIndividualHigh | 1u, 0x00000000u, 0, 3, {47, 47, 255}},
        // Differential: red 31 and delta -1 give 30, expanded to 247; green 0 + 3 is 24.
        {"differential second", 0xFF000000u | (0x0u << 19) | (3u << 16) | 2u, 0x00000000u, 2, 0, {249, 26, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto encoded = block(c.high, c.low);
        std::vector<unsigned char> out(4 * 4 * 3, 0);
        ASSERT_EQ(decodeETC1Image(encoded.data(), out.data(), 4, 4, 3, 12), 0);
        const unsigned char* pixel = &out[(c.y * 4 + c.x) * 3];
        EXPECT_EQ((std::array<int, 3>{pixel[0], pixel[1], pixel[2]}), c.rgb);
    }
}

TEST(ETC1Decoder, WritesRGB565AsLittleEndianWords)
{
    const auto encoded = block(kIndividualHigh, 0);
    std::vector<unsigned char> out(4 * 4 * 2, 0);
    ASSERT_EQ(decodeETC1Image(encoded.data(), out.data(), 4, 4, 2, 8), 0);
    // (255, 138, 2) is R 31, G 34, B 0.
    const int word = out[0] | (out[1] << 8);
    EXPECT_EQ(word, (31 << 11) | (34 << 5) | 0);
}

TEST(ETC1Decoder, RefusesOtherPixelSizesWithoutWriting)
{
    const auto encoded = block(kIndividualHigh, 0);
    std::vector<unsigned char> out(64, 0xAB);
    EXPECT_EQ(decodeETC1Image(encoded.data(), out.data(), 4, 4, 4, 16), -1);
    EXPECT_EQ(out, std::vector<unsigned char>(64, 0xAB));
    EXPECT_EQ(decodeETC1Image(encoded.data(), out.data(), 4, 0, 3, 12), 0);
    EXPECT_EQ(out, std::vector<unsigned char>(64, 0xAB));
}

TEST(ETC1Decoder, SixBySixImageWritesOnlyItsPixels)
{
    // Four blocks; the image covers a 6 x 6 corner of their 8 x 8.
    std::vector<unsigned char> blocks;
    for (int i = 0; i < 4; ++i)
    {
        const auto encoded = block(kIndividualHigh, 0);
        blocks.insert(blocks.end(), encoded.begin(), encoded.end());
    }
    const int stride = 24; // room for 8 pixels, to catch writes past the 6 of a row
    std::vector<unsigned char> out(stride * 8, 0xAB);
    ASSERT_EQ(decodeETC1Image(blocks.data(), out.data(), 6, 6, 3, stride), 0);

    int written = 0;
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x < 6 && y < 6;
            const unsigned char* pixel = &out[y * stride + x * 3];
            const bool touched = !(pixel[0] == 0xAB && pixel[1] == 0xAB && pixel[2] == 0xAB);
            EXPECT_EQ(touched, inside) << x << "," << y;
            written += touched;
        }
    }
    EXPECT_EQ(written, 36);
}
