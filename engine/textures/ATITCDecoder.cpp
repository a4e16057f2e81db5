/*
 * Expands ATC blocks of 4 x 4 pixels into rows of RGBA bytes. decodeATCImage picks the block size
 * and the decoder for the kind, and blocks::walkBlocks calls that decoder block by block and
 * copies the pixels out. Each colour block yields a palette of four entries, from which 2-bit
 * indices choose.
 */
#include "textures/ATITCDecoder.h"

#include "textures/BlockCompression.h"

namespace engine {
namespace {

using blocks::Rgba;

unsigned char expandGreen(int green6)
{
    // The top two bits refill the low ones, so 63 gives 252 + 3 = 255.
    return static_cast<unsigned char>(green6 * 4 + (green6 >> 4));
}

unsigned char twoThirds(int near, int far)
{
    // 21 / 64 stands in for a third and falls slightly short: near 255 and far 0 give 167, not
    // 170.
    return static_cast<unsigned char>(((2 * near + far) * 21) >> 6);
}

// The second entry of the method-set palette: C0 minus a quarter of C1, red and blue subtracted
// as one packed word, so a borrow out of blue lowers red.
Rgba quarterDifference(const Rgba& c0, const Rgba& c1)
{
    const std::uint32_t rb0 = (std::uint32_t(c0.r) << 16) | c0.b;
    const std::uint32_t rb1 = (std::uint32_t(c1.r) << 16) | c1.b;
    // With red 16 and blue 0 in c0, red 0 and blue 16 in c1, 0x100000 - 4 is 0x0FFFFC: red drops
    // to 15 and blue wraps to 252.
    const std::uint32_t rb = (rb0 - (rb1 >> 2)) & 0x00FF00FEu;
    return {static_cast<unsigned char>(rb >> 16), static_cast<unsigned char>((c0.g - (c1.g >> 2)) & 0xFF),
            static_cast<unsigned char>(rb & 0xFF), 255};
}

void decodeColourBlock(const unsigned char* block, Rgba pixels[16])
{
    const std::uint16_t c0 = blocks::readLE16(block);
    const std::uint16_t c1 = blocks::readLE16(block + 2);
    const Rgba colour0{static_cast<unsigned char>(((c0 >> 10) & 0x1F) * 8), expandGreen((c0 >> 4) & 0x3F),
                       static_cast<unsigned char>((c0 & 0x1F) * 8), 255};
    const Rgba colour1{static_cast<unsigned char>(((c1 >> 11) & 0x1F) * 8), expandGreen((c1 >> 5) & 0x3F),
                       static_cast<unsigned char>((c1 & 0x1F) * 8), 255};

    Rgba palette[4];
    // Bit 15 of c0 selects the palette, which is why c0's red starts at bit 10 and c1's at bit 11.
    if ((c0 & 0x8000) == 0)
    {
        palette[0] = colour0;
        palette[1] = {twoThirds(colour0.r, colour1.r), twoThirds(colour0.g, colour1.g),
                      twoThirds(colour0.b, colour1.b), 255};
        palette[2] = {twoThirds(colour1.r, colour0.r), twoThirds(colour1.g, colour0.g),
                      twoThirds(colour1.b, colour0.b), 255};
        palette[3] = colour1;
    }
    else
    {
        palette[0] = {0, 0, 0, 0};
        palette[1] = quarterDifference(colour0, colour1);
        palette[2] = colour0;
        palette[3] = colour1;
    }
    // Pixel 0 uses the lowest two bits: a first index byte of 0xE4 gives pixels 0 to 3 the entries
    // 0, 1, 2, 3.
    const std::uint32_t indices = blocks::readLE32(block + 4);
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
    // Colours come first, as they also write a, which the loop below then replaces.
    decodeColourBlock(block + 8, pixels);
    for (int i = 0; i < 16; ++i)
        pixels[i].a = alpha[i];
}

} // namespace

void decodeATCImage(const unsigned char* source, unsigned char* output, std::uint32_t width,
                    std::uint32_t height, ATITCDecodeFlag kind)
{
    switch (kind)
    {
    case ATITCDecodeFlag::ATC_RGB:
        blocks::walkBlocks(source, output, width, height, 8, decodeColourBlock);
        break;
    case ATITCDecodeFlag::ATC_EXPLICIT_ALPHA:
    case ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA:
    {
        const bool interpolated = kind == ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
        blocks::walkBlocks(source, output, width, height, 16, [interpolated](const unsigned char* block, Rgba* pixels) {
            decodeBlockWithAlpha(block, interpolated, pixels);
        });
        break;
    }
    }
}

} // namespace engine
