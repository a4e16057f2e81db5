/*
 * Feeds hand-built S3TC and ATITC blocks to the two decoders and compares single pixels, or the
 * whole output, with values worked out by hand. A block is an 8-byte colour half, preceded by an
 * 8-byte alpha half for the kinds that carry alpha. The decode helpers fill the output with 0xAB
 * first, so a pixel the decoder left alone can be told from one it wrote. The table tests cover
 * palettes and alpha in one 4 x 4 block; the others cover image sizes that are not multiples of 4
 * and blocks with uniform results.
 */
#include "textures/ATITCDecoder.h"
#include "textures/S3TCDecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace engine;

namespace {

struct Rgba
{
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lets gtest print the channels of a mismatch; it is found because it shares a namespace with
// Rgba.
std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A colour block: two 16-bit colours and the 2-bit indices of the 16 pixels.
std::vector<unsigned char> colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices)
{
    return {static_cast<unsigned char>(c0), static_cast<unsigned char>(c0 >> 8),
            static_cast<unsigned char>(c1), static_cast<unsigned char>(c1 >> 8),
            static_cast<unsigned char>(indices), static_cast<unsigned char>(indices >> 8),
            static_cast<unsigned char>(indices >> 16), static_cast<unsigned char>(indices >> 24)};
}

// Alpha comes before colour in a 16-byte block. The first argument is a copy, so the shared alpha
// constants are not changed by the append.
std::vector<unsigned char> withAlpha(std::vector<unsigned char> alpha, const std::vector<unsigned char>& colour)
{
    alpha.insert(alpha.end(), colour.begin(), colour.end());
    return alpha;
}

// Sixteen 4-bit alphas of 8. A nibble is widened by 17, so the decoded alpha is 8 * 17 = 136.
const std::vector<unsigned char> kExplicitAlpha8 = std::vector<unsigned char>(8, 0x88);
// a0 255, a1 0, every 3-bit index 7.
const std::vector<unsigned char> kInterpolatedAlpha7 = {255, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Rows are packed without padding, so in a 6-wide image pixel (0, 4) starts at byte 4 * 6 * 4 =
// 96.
Rgba pixelAt(const std::vector<unsigned char>& out, int width, int x, int y)
{
    const unsigned char* p = &out[(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The decoder gets bare pointers, so the caller must supply the blocks for the full image,
// counting the partial ones: a 6 x 4 image takes two.
std::vector<unsigned char> decodeS3TC(const std::vector<unsigned char>& blocks, int width, int height,
                                      S3TCDecodeFlag kind)
{
    std::vector<unsigned char> out(width * height * 4, 0xAB);
    decodeS3TCImage(blocks.data(), out.data(), width, height, kind);
    return out;
}

std::vector<unsigned char> decodeATC(const std::vector<unsigned char>& blocks, int width, int height,
                                     ATITCDecodeFlag kind)
{
    std::vector<unsigned char> out(width * height * 4, 0xAB);
    decodeATCImage(blocks.data(), out.data(), width, height, kind);
    return out;
}

} // namespace

TEST(S3TCDecoder, PalettesAndAlphaFollowTheBlockRules)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> block;
        S3TCDecodeFlag kind;
        // Counted row by row from the top left. Pixel n has its index in bits 2n and 2n + 1, so 2u
        // << 2 gives pixel 1 the index 2, and 3u << 30 gives pixel 15 the index 3.
        int pixel;
        Rgba expected;
    };
    // The thirds are slightly below exact division and fit a multiply by 21 and a shift by 6: 2 *
    // 248 * 21 >> 6 is 162, and 255 * 21 >> 6 is 83. In DXT1, c0 > c1 selects four colours;
    // otherwise index 2 is the average and index 3 is transparent black. In DXT5, a0 > a1 selects
    // eight alphas, where index 7 is (255 + 6 * 0) / 7 = 36; with 10 and 20 there are six entries,
    // and index 7 is a fixed 255.
    const Case cases[] = {
        // White is (248, 255, 248): 5 bits shifted, 6 bits with their top bits repeated.
        {"four colours, endpoint", colourBlock(0xFFFF, 0x0000, 0), S3TCDecodeFlag::DXT1, 0, {248, 255, 248, 255}},
        {"four colours, two thirds", colourBlock(0xFFFF, 0x0000, 2u << 2), S3TCDecodeFlag::DXT1, 1,
         {162, 167, 162, 255}},
        {"four colours, one third", colourBlock(0xFFFF, 0x0000, 3u << 2), S3TCDecodeFlag::DXT1, 1, {81, 83, 81, 255}},
        {"equal colours, half", colourBlock(0xF800, 0xF800, 2u), S3TCDecodeFlag::DXT1, 0, {248, 0, 0, 255}},
        {"equal colours, transparent black", colourBlock(0xF800, 0xF800, 3u << 30), S3TCDecodeFlag::DXT1, 15,
         {0, 0, 0, 0}},
        // DXT3 and DXT5 always use four colours, even when c0 <= c1.
        {"DXT3 nibble 8", withAlpha(kExplicitAlpha8, colourBlock(0x0000, 0xF800, 3u)), S3TCDecodeFlag::DXT3, 0,
         {162, 0, 0, 136}},
        {"DXT5 index 7", withAlpha(kInterpolatedAlpha7, colourBlock(0xF800, 0xF800, 0)), S3TCDecodeFlag::DXT5, 9,
         {248, 0, 0, 36}},
        {"DXT5 six-entry palette", withAlpha({10, 20, 0x07, 0, 0, 0, 0, 0}, colourBlock(0, 0, 0)),
         S3TCDecodeFlag::DXT5, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto out = decodeS3TC(c.block, 4, 4, c.kind);
        EXPECT_EQ(pixelAt(out, 4, c.pixel % 4, c.pixel / 4), c.expected);
    }
}

TEST(S3TCDecoder, OnlyWholeBlocksAreWritten)
{
    const auto red = colourBlock(0xF800, 0xF800, 0);
    // A 2 x 2 image has no whole 4 x 4 block, so all 16 bytes keep the fill value.
    EXPECT_EQ(decodeS3TC(red, 2, 2, S3TCDecodeFlag::DXT1), std::vector<unsigned char>(16, 0xAB));

    // 6 x 4: the partial second block of the row stays as the caller left it.
    std::vector<unsigned char> row = red;
    // The data still holds a block for the partial column, though none of its pixels are written.
    row.insert(row.end(), red.begin(), red.end());
    const auto out = decodeS3TC(row, 6, 4, S3TCDecodeFlag::DXT1);
    // The last pixel of the whole block, next to the untouched columns 4 and 5.
    EXPECT_EQ(pixelAt(out, 6, 3, 3), (Rgba{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(out, 6, 4, 0), (Rgba{0xAB, 0xAB, 0xAB, 0xAB}));
    EXPECT_EQ(pixelAt(out, 6, 5, 3), (Rgba{0xAB, 0xAB, 0xAB, 0xAB}));

    // Unknown kinds write nothing.
    EXPECT_EQ(decodeS3TC(red, 4, 4, static_cast<S3TCDecodeFlag>(2)), std::vector<unsigned char>(64, 0xAB));
}

TEST(S3TCDecoder, SecondBlockRowStartsAfterThePartialBlock)
{
    // 6 x 8 holds two blocks a row; the second row's first block is the third in the data.
    const auto red = colourBlock(0xF800, 0xF800, 0);
    const auto blue = colourBlock(0x001F, 0x001F, 0);
    std::vector<unsigned char> blocks;
    // Only the third block is blue. A decoder that skipped the partial block without stepping over
    // its data would start the second row from the second block and give red.
    for (const auto* b : {&red, &red, &blue, &red})
        blocks.insert(blocks.end(), b->begin(), b->end());
    const auto out = decodeS3TC(blocks, 6, 8, S3TCDecodeFlag::DXT1);
    EXPECT_EQ(pixelAt(out, 6, 0, 4), (Rgba{0, 0, 248, 255}));
}

TEST(ATITCDecoder, PalettesAndAlphaFollowTheBlockRules)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> block;
        ATITCDecodeFlag kind;
        int pixel;
        Rgba expected;
    };
    // c0 red field 31 (bits 10-14); c1 blue 31.
    const std::uint16_t red0 = 0x7C00, blue1 = 0x001F, method = 0x8000;
    // With the method bit clear, index 1 mixes 2 * 248 * 21 >> 6 = 162 of red with 248 * 21 >> 6 =
    // 81 of blue. With it set, index 1 is C0 less a quarter of C1: 248 / 4 is 62, and 0 - 62 wraps
    // to 194. The alpha halves decode as they do for DXT3 and DXT5, giving 136 and 36.
    const Case cases[] = {
        {"method clear, C0", colourBlock(red0, blue1, 0), ATITCDecodeFlag::ATC_RGB, 0, {248, 0, 0, 255}},
        {"method clear, C1", colourBlock(red0, blue1, 3u), ATITCDecodeFlag::ATC_RGB, 0, {0, 0, 248, 255}},
        {"method clear, two thirds", colourBlock(red0, blue1, 1u), ATITCDecodeFlag::ATC_RGB, 0, {162, 0, 81, 255}},
        {"method set, index 0 is transparent black", colourBlock(method | red0, blue1, 0), ATITCDecodeFlag::ATC_RGB,
         7, {0, 0, 0, 0}},
        // 0 - 248 / 4 in blue borrows from red: 248 becomes 247, blue wraps to 194.
        {"method set, quarter difference", colourBlock(method | red0, blue1, 1u), ATITCDecodeFlag::ATC_RGB, 0,
         {247, 0, 194, 255}},
        {"method set, C0", colourBlock(method | red0, blue1, 2u), ATITCDecodeFlag::ATC_RGB, 0, {248, 0, 0, 255}},
        {"explicit alpha nibble 8", withAlpha(kExplicitAlpha8, colourBlock(red0, blue1, 0)),
         ATITCDecodeFlag::ATC_EXPLICIT_ALPHA, 5, {248, 0, 0, 136}},
        {"interpolated alpha index 7", withAlpha(kInterpolatedAlpha7, colourBlock(red0, blue1, 0)),
         ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA, 12, {248, 0, 0, 36}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto out = decodeATC(c.block, 4, 4, c.kind);
        EXPECT_EQ(pixelAt(out, 4, c.pixel % 4, c.pixel / 4), c.expected);
    }
}

TEST(ATITCDecoder, MethodSetAllIndicesZeroIsFullyTransparent)
{
    // 0xFFFF has the method bit set, so index 0 means transparent black whatever the colours are.
    // The zeros must be written over the 0xAB fill, alpha included.
    const auto out = decodeATC(colourBlock(0xFFFF, 0xFFFF, 0), 4, 4, ATITCDecodeFlag::ATC_RGB);
    EXPECT_EQ(out, std::vector<unsigned char>(64, 0));
}

TEST(ATITCDecoder, OnlyWholeBlocksAreWritten)
{
    // The method bit is clear and every index is 0, so each decoded pixel is C0: red 31 shifted to
    // 248.
    const auto block = colourBlock(0x7C00, 0, 0);
    std::vector<unsigned char> row = block;
    row.insert(row.end(), block.begin(), block.end());
    const auto out = decodeATC(row, 6, 4, ATITCDecodeFlag::ATC_RGB);
    // Column 3 closes the whole block; column 4 belongs to the partial one and keeps the fill.
    EXPECT_EQ(pixelAt(out, 6, 3, 0), (Rgba{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(out, 6, 4, 2), (Rgba{0xAB, 0xAB, 0xAB, 0xAB}));
}
