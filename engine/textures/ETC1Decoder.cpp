/*
 * Checks the PKM header and turns ETC1 blocks into RGB888 or RGB565 pixels. decodeETC1Image walks
 * the blocks in row order, decodeBlock expands each 8-byte block to 16 pixels, and writePixel
 * stores those that lie inside the image. A block has two halves, each with a base colour and a
 * row of kModifiers; a pixel is its half's base plus the modifier its 2-bit index picks.
 */
#include "textures/ETC1Decoder.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Rows of the modifier table, ordered by the pixel index value (msb, lsb).
constexpr int kModifiers[8][4] = {
    {2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60},   {24, 80, -24, -80},   {33, 106, -33, -106}, {47, 183, -47, -183},
};

std::uint16_t readBigEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t readBigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

int expand4(std::uint32_t value)
{
    value &= 0xF;
    return static_cast<int>((value << 4) | value);
}

// Repeats the top bits below: 31 gives 255, 16 gives 132. The mask also wraps the sums of
// differential blocks, so 2 - 3 becomes 31.
int expand5(std::uint32_t value)
{
    value &= 0x1F;
    return static_cast<int>((value << 3) | (value >> 2));
}

// The 3-bit delta is two's complement.
int signed3(std::uint32_t value)
{
    value &= 0x7;
    return value >= 4 ? static_cast<int>(value) - 8 : static_cast<int>(value);
}

unsigned char clampChannel(int value)
{
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

struct BaseColour
{
    int r, g, b;
};

// A 4 x 4 block of RGB pixels, rows first.
struct DecodedBlock
{
    unsigned char rgb[4][4][3];
};

DecodedBlock decodeBlock(const unsigned char* block)
{
    const std::uint32_t high = readBigEndian32(block);
    const std::uint32_t low = readBigEndian32(block + 4);
    const bool differential = (high & 2) != 0;
    const bool flipped = (high & 1) != 0;

    BaseColour base[2];
    if (differential)
    {
        // The second colour is the 5-bit base plus a 3-bit delta; the deltas sit in the low three
        // bits of each channel's byte, and signed3 masks off the rest.
        const std::uint32_t r = high >> 27, g = (high >> 19) & 0x1F, b = (high >> 11) & 0x1F;
        base[0] = {expand5(r), expand5(g), expand5(b)};
        base[1] = {expand5(r + signed3(high >> 24)), expand5(g + signed3(high >> 16)),
                   expand5(b + signed3(high >> 8))};
    }
    else
    {
        base[0] = {expand4(high >> 28), expand4(high >> 20), expand4(high >> 12)};
        base[1] = {expand4(high >> 24), expand4(high >> 16), expand4(high >> 8)};
    }
    const int table[2] = {static_cast<int>((high >> 5) & 7), static_cast<int>((high >> 2) & 7)};

    DecodedBlock decoded{};
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            const int sub = flipped ? (y >= 2) : (x >= 2);
            // Indices run down the columns, unlike the rows of the output: x = 2, y = 1 is pixel
            // 9, its high bit at 25 and its low bit at 9.
            const int bit = x * 4 + y;
            const int index = static_cast<int>((((low >> (bit + 16)) & 1) << 1) | ((low >> bit) & 1));
            const int modifier = kModifiers[table[sub]][index];
            unsigned char* pixel = decoded.rgb[y][x];
            // One modifier moves all three channels, and a sum may leave the byte range: 250 + 47
            // is held at 255.
            pixel[0] = clampChannel(base[sub].r + modifier);
            pixel[1] = clampChannel(base[sub].g + modifier);
            pixel[2] = clampChannel(base[sub].b + modifier);
        }
    }
    return decoded;
}

void writePixel(const unsigned char* rgb, unsigned char* out, std::uint32_t bytesPerPixel)
{
    if (bytesPerPixel == 3)
    {
        std::memcpy(out, rgb, 3);
        return;
    }
    // Red 255 alone gives 0xF800, stored as 00 F8 whatever the host's byte order.
    const std::uint16_t word =
        static_cast<std::uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
    out[0] = static_cast<unsigned char>(word & 0xFF);
    out[1] = static_cast<unsigned char>(word >> 8);
}

} // namespace

bool isValidPKMHeader(const unsigned char* header)
{
    if (std::memcmp(header, "PKM ", 4) != 0 || header[4] != '1' || header[5] != '0')
        return false;
    if (readBigEndian16(header + 6) != 0)
        return false;
    const int encodedWidth = readBigEndian16(header + 8);
    const int encodedHeight = readBigEndian16(header + 10);
    const int width = readBigEndian16(header + 12);
    const int height = readBigEndian16(header + 14);
    // The encoded size may exceed the real one by 0 to 3, the padding up to whole blocks: 8 fits a
    // width of 5, 12 does not.
    return encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

std::uint16_t getPKMWidth(const unsigned char* header)
{
    return readBigEndian16(header + 12);
}

std::uint16_t getPKMHeight(const unsigned char* header)
{
    return readBigEndian16(header + 14);
}

std::int64_t getETC1EncodedDataSize(std::uint32_t width, std::uint32_t height)
{
    // Partial blocks count whole: 5 x 5 pixels take 2 x 2 blocks, 32 bytes.
    return (std::int64_t(width + 3) / 4) * (std::int64_t(height + 3) / 4) * 8;
}

int decodeETC1Image(const unsigned char* blocks, unsigned char* output, std::uint32_t width,
                    std::uint32_t height, std::uint32_t bytesPerPixel, std::uint32_t stride)
{
    if (bytesPerPixel != 2 && bytesPerPixel != 3)
        return -1;

    const std::uint32_t encodedWidth = (width + 3) & ~3u;
    const std::uint32_t encodedHeight = (height + 3) & ~3u;
    for (std::uint32_t y = 0; y < encodedHeight; y += 4)
    {
        // y stays below height, so the difference is at least 1. At height 5 the second row of
        // blocks writes one row of pixels.
        const std::uint32_t rows = std::min(4u, height - y);
        // blocks moves past edge blocks in full, though only part of their pixels is written.
        for (std::uint32_t x = 0; x < encodedWidth; x += 4, blocks += 8)
        {
            const DecodedBlock decoded = decodeBlock(blocks);
            const std::uint32_t columns = std::min(4u, width - x);
            for (std::uint32_t row = 0; row < rows; ++row)
            {
                unsigned char* out = output + std::size_t(y + row) * stride + std::size_t(x) * bytesPerPixel;
                for (std::uint32_t column = 0; column < columns; ++column, out += bytesPerPixel)
                    writePixel(decoded.rgb[row][column], out, bytesPerPixel);
            }
        }
    }
    return 0;
}

} // namespace engine
