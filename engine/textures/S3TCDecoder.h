#pragma once

#include <cstdint>

namespace engine {

enum class S3TCDecodeFlag
{
    DXT1 = 1,
    DXT3 = 3,
    DXT5 = 5,
};

// Writes RGBA8888 pixels (rows of `width` pixels) for the whole 4 x 4 blocks of the level only:
// columns and rows beyond the last whole block keep what `output` held, and a level narrower or
// lower than 4 pixels gets nothing. Source rows hold every block of the level, the partial one
// included. Any other kind writes nothing.
void decodeS3TCImage(const unsigned char* blocks, unsigned char* output, std::uint32_t width,
                     std::uint32_t height, S3TCDecodeFlag kind);

} // namespace engine
