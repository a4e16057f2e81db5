#pragma once

#include <cstdint>

namespace engine {

// ETC1 blocks in a PKM container, expanded in software: no GPU of this platform samples them.

constexpr int kPKMHeaderSize = 16;

// `header` must hold kPKMHeaderSize bytes.
bool isValidPKMHeader(const unsigned char* header);
std::uint16_t getPKMWidth(const unsigned char* header);
std::uint16_t getPKMHeight(const unsigned char* header);

// Decodes (width rounded up to 4) x (height rounded up to 4) / 16 blocks of 8 bytes and writes
// the pixels inside width x height to `output`: R, G, B bytes (bytesPerPixel 3) or RGB565 words,
// little-endian (bytesPerPixel 2); rows are `stride` bytes apart. Returns -1 for any other
// bytesPerPixel, else 0.
int decodeETC1Image(const unsigned char* blocks, unsigned char* output, std::uint32_t width,
                    std::uint32_t height, std::uint32_t bytesPerPixel, std::uint32_t stride);

// Bytes of blocks that decodeETC1Image reads for an image of this size.
std::int64_t getETC1EncodedDataSize(std::uint32_t width, std::uint32_t height);

} // namespace engine
