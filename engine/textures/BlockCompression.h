#pragma once

// Shared by the S3TC and ATC decoders: both use the same alpha blocks and the same walk.

#include <cstdint>
#include <cstring>

namespace engine {
namespace blocks {

struct Rgba
{
    unsigned char r = 0, g = 0, b = 0, a = 0;
};

inline std::uint16_t readLE16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t readLE32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
           (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

// 4 bits a pixel, row order from the least significant bits.
inline void decodeExplicitAlpha(const unsigned char* block, unsigned char alpha[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        alpha[i] = static_cast<unsigned char>(nibble * 17);
    }
}

inline void decodeInterpolatedAlpha(const unsigned char* block, unsigned char alpha[16])
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    if (a0 >= a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<unsigned char>(palette[(indices >> (3 * i)) & 7]);
}

// Calls decode(block, pixels) for every whole block and copies its 16 pixels into place.
// `blockBytes` is the size of one source block; source rows hold every block the level has.
template <typename DecodeBlock>
void walkBlocks(const unsigned char* source, unsigned char* output, std::uint32_t width,
                std::uint32_t height, int blockBytes, DecodeBlock decode)
{
    const std::uint32_t wholeAcross = width / 4;
    const std::uint32_t allAcross = (width + 3) / 4;
    for (std::uint32_t by = 0; by < height / 4; ++by)
    {
        const unsigned char* row = source + std::size_t(by) * allAcross * blockBytes;
        for (std::uint32_t bx = 0; bx < wholeAcross; ++bx)
        {
            Rgba pixels[16];
            decode(row + std::size_t(bx) * blockBytes, pixels);
            for (int y = 0; y < 4; ++y)
            {
                unsigned char* out = output + ((std::size_t(by) * 4 + y) * width + bx * 4) * 4;
                std::memcpy(out, &pixels[y * 4], 16);
            }
        }
    }
}

} // namespace blocks
} // namespace engine
