/*
 * Expands DXT1, DXT3 and DXT5 blocks into 8-bit RGBA pixels. The entry point hands
 * blocks::walkBlocks a block size and a callback that turns one block into 16 pixels. Both
 * callbacks share the colour decoder, and the DXT3 and DXT5 one then overwrites its alpha. No
 * state is kept between blocks.
 */
#include "textures/S3TCDecoder.h"

#include "textures/BlockCompression.h"

namespace engine {
namespace {

using blocks::Rgba;

Rgba expand565(std::uint16_t colour)
{
    // Green has six bits, so its top two refill the low ones: 63 becomes 252 | 3 = 255.
    const int g = (colour >> 5) & 0x3F;
    return {static_cast<unsigned char>(((colour >> 11) & 0x1F) << 3),
            static_cast<unsigned char>((g << 2) | (g >> 4)),
            static_cast<unsigned char>((colour & 0x1F) << 3), 255};
}

unsigned char twoThirds(int near, int far)
{
    // 21/64 stands in for one third, without a division: near 248 and far 0 give 10416 >> 6 = 162.
    return static_cast<unsigned char>(((2 * near + far) * 21) >> 6);
}

void decodeColourBlock(const unsigned char* block, bool allowTransparent, Rgba pixels[16])
{
    const std::uint16_t c0 = blocks::readLE16(block);
    const std::uint16_t c1 = blocks::readLE16(block + 2);
    Rgba palette[4] = {expand565(c0), expand565(c1)};
    const Rgba& p0 = palette[0];
    const Rgba& p1 = palette[1];
    // The order of the raw endpoints selects the palette; equal endpoints take the branch with a
    // transparent entry when that is allowed.
    if (!allowTransparent || c0 > c1)
    {
        palette[2] = {twoThirds(p0.r, p1.r), twoThirds(p0.g, p1.g), twoThirds(p0.b, p1.b), 255};
        palette[3] = {twoThirds(p1.r, p0.r), twoThirds(p1.g, p0.g), twoThirds(p1.b, p0.b), 255};
    }
    else
    {
        palette[2] = {static_cast<unsigned char>((p0.r + p1.r) >> 1),
                      static_cast<unsigned char>((p0.g + p1.g) >> 1),
                      static_cast<unsigned char>((p0.b + p1.b) >> 1), 255};
        palette[3] = {0, 0, 0, 0};
    }
    const std::uint32_t indices = blocks::readLE32(block + 4);
    // Two bits per pixel, lowest first: pixel 5 uses bits 10 and 11.
    for (int i = 0; i < 16; ++i)
        pixels[i] = palette[(indices >> (2 * i)) & 3];
}

void decodeBlockWithAlpha(const unsigned char* block, bool interpolated, Rgba pixels[16])
{
    unsigned char alpha[16];
    if (interpolated)
        blocks::decodeInterpolatedAlpha(block, alpha);
    else
        blocks::decodeExplicitAlpha(block, alpha);
    // Must run before the alpha loop, since it writes whole pixels with alpha 255.
    decodeColourBlock(block + 8, false, pixels);
    for (int i = 0; i < 16; ++i)
        pixels[i].a = alpha[i];
}

} // namespace

// Neither buffer's length is passed, so the caller must size both for the dimensions and kind.
void decodeS3TCImage(const unsigned char* source, unsigned char* output, std::uint32_t width,
                     std::uint32_t height, S3TCDecodeFlag kind)
{
    switch (kind)
    {
    case S3TCDecodeFlag::DXT1:
        blocks::walkBlocks(source, output, width, height, 8,
                           [](const unsigned char* block, Rgba* pixels) { decodeColourBlock(block, true, pixels); });
        break;
    case S3TCDecodeFlag::DXT3:
    case S3TCDecodeFlag::DXT5:
    {
        const bool interpolated = kind == S3TCDecodeFlag::DXT5;
        blocks::walkBlocks(source, output, width, height, 16, [interpolated](const unsigned char* block, Rgba* pixels) {
            decodeBlockWithAlpha(block, interpolated, pixels);
        });
        break;
    }
    }
}

} // namespace engine
