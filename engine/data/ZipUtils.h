#pragma once

#include <cstdint>

namespace engine {

// Inflation of zlib and gzip data and unpacking of ENZ containers. Every output buffer is
// malloc-ed and belongs to the caller; a failure never leaves a partial buffer behind.
// Safe to call from the texture loader's thread.
class ZipUtils
{
public:
    // The first output buffer for inflateMemory, doubled as often as the data needs.
    static constexpr std::int64_t kDefaultInflateHint = 262144;

    // Accepts a zlib or a gzip header. Returns the inflated length, or 0 with *out null.
    static std::int64_t inflateMemoryWithHint(const unsigned char* in, std::int64_t inLength,
                                              unsigned char** out, std::int64_t outLengthHint);
    static std::int64_t inflateMemory(const unsigned char* in, std::int64_t inLength,
                                      unsigned char** out);

    static bool isENZBuffer(const unsigned char* buffer, std::int64_t length);
    static bool isGZipBuffer(const unsigned char* buffer, std::int64_t length);

    // Returns the uncompressed length, or -1 with *out null. An enciphered ("ENZp") container
    // is deciphered in place, so `buffer` changes.
    static std::int64_t inflateENZBuffer(unsigned char* buffer, std::int64_t length,
                                         unsigned char** out);

    // The 128-bit key of enciphered containers; all zero until set.
    static void setENZKey(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3);
    // XORs the container from byte 12 on with the key stream, whole 32-bit words only. The
    // same call enciphers and deciphers; the packing tool uses it too.
    static void cipherENZBuffer(unsigned char* buffer, std::int64_t length);
};

} // namespace engine
