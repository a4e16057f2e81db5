#include "data/ZipUtils.h"

#include "base/Log.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

constexpr std::int64_t kENZHeaderSize = 16;
constexpr std::int64_t kENZCipherStart = 12;
constexpr int kKeyStreamWords = 1024;
// Deflate never expands data more than this.
constexpr std::int64_t kMaxDeflateRatio = 1032;
// 15 window bits, plus 32 so that zlib detects a zlib or a gzip header by itself.
constexpr int kAutoHeaderWindowBits = 15 + 32;

struct ENZCipher
{
    std::mutex mutex;
    std::array<std::uint32_t, 4> key{};
    std::array<std::uint32_t, kKeyStreamWords> stream{};
    bool isStreamReady = false;
};

ENZCipher& enzCipher()
{
    static ENZCipher cipher;
    return cipher;
}

std::uint32_t rotateLeft(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// xoshiro128** seeded from the key; the constants keep an all-zero key from giving a zero state.
void deriveKeyStream(ENZCipher& cipher)
{
    std::uint32_t s[4] = {cipher.key[0] ^ 0x9E3779B9u, cipher.key[1] ^ 0x7F4A7C15u,
                          cipher.key[2] ^ 0x85EBCA6Bu, cipher.key[3] ^ 0xC2B2AE35u};
    for (std::uint32_t& word : cipher.stream)
    {
        word = rotateLeft(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotateLeft(s[3], 11);
    }
    cipher.isStreamReady = true;
}

std::uint16_t readBigEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t readBigEndian32(const unsigned char* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

// Inflates all of `in` into `buffer`, doubling it whenever it fills. zlib counts in 32 bits,
// so input and output are handed over in windows of at most UINT_MAX bytes.
bool inflateStream(z_stream& stream, const unsigned char* in, std::int64_t inLength,
                   unsigned char*& buffer, std::int64_t& capacity, std::int64_t& written)
{
    std::int64_t consumed = 0;
    written = 0;
    for (;;)
    {
        if (stream.avail_in == 0 && consumed < inLength)
        {
            const std::int64_t chunk = std::min<std::int64_t>(inLength - consumed, UINT_MAX);
            stream.next_in = const_cast<Bytef*>(in + consumed);
            stream.avail_in = static_cast<uInt>(chunk);
            consumed += chunk;
        }
        if (written == capacity)
        {
            if (capacity > INT64_MAX / 2)
                return false;
            auto* grown = static_cast<unsigned char*>(
                std::realloc(buffer, static_cast<std::size_t>(capacity * 2)));
            if (grown == nullptr)
                return false;
            buffer = grown;
            capacity *= 2;
        }
        const std::int64_t room = std::min<std::int64_t>(capacity - written, UINT_MAX);
        stream.next_out = buffer + written;
        stream.avail_out = static_cast<uInt>(room);

        const int result = inflate(&stream, Z_NO_FLUSH);
        written += room - stream.avail_out;
        if (result == Z_STREAM_END)
            return true;
        // Z_NEED_DICT, corrupt data, no memory, or Z_BUF_ERROR: no progress possible.
        if (result != Z_OK)
            return false;
        // Output room left and the input used up: the stream was cut short.
        if (stream.avail_out != 0 && stream.avail_in == 0 && consumed == inLength)
            return false;
    }
}

} // namespace

std::int64_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, std::int64_t inLength,
                                             unsigned char** out, std::int64_t outLengthHint)
{
    *out = nullptr;
    if (in == nullptr || inLength <= 0)
        return 0;

    std::int64_t capacity = std::max<std::int64_t>(outLengthHint, 64);
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity)));
    if (buffer == nullptr)
        return 0;

    z_stream stream{};
    if (inflateInit2(&stream, kAutoHeaderWindowBits) != Z_OK)
    {
        std::free(buffer);
        return 0;
    }

    std::int64_t written = 0;
    const bool isComplete = inflateStream(stream, in, inLength, buffer, capacity, written);
    inflateEnd(&stream);
    if (!isComplete)
    {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return written;
}

std::int64_t ZipUtils::inflateMemory(const unsigned char* in, std::int64_t inLength, unsigned char** out)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

bool ZipUtils::isENZBuffer(const unsigned char* buffer, std::int64_t length)
{
    if (buffer == nullptr || length < kENZHeaderSize)
        return false;
    return std::memcmp(buffer, "ENZ", 3) == 0 && (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, std::int64_t length)
{
    return buffer != nullptr && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

std::int64_t ZipUtils::inflateENZBuffer(unsigned char* buffer, std::int64_t length, unsigned char** out)
{
    *out = nullptr;
    if (!isENZBuffer(buffer, length))
        return -1;

    const std::uint16_t compressionType = readBigEndian16(buffer + 4);
    const std::uint16_t version = readBigEndian16(buffer + 6);
    if (buffer[3] == '!')
    {
        if (version > 2 || compressionType != 0)
            return -1;
    }
    else
    {
        if (version != 0 || compressionType != 0)
            return -1;
        cipherENZBuffer(buffer, length);
    }

    const std::uint32_t declaredLength = readBigEndian32(buffer + 12);
    if (declaredLength == 0)
        return -1;
    // A length the compressed bytes could never inflate to would only be an allocation.
    const std::int64_t compressedLength = length - kENZHeaderSize;
    if (declaredLength > compressedLength * kMaxDeflateRatio)
    {
        log("ZipUtils: a ENZ container of %lld compressed bytes cannot hold the %u bytes it declares",
            static_cast<long long>(compressedLength), declaredLength);
        return -1;
    }
    auto* inflated = static_cast<unsigned char*>(std::malloc(declaredLength));
    if (inflated == nullptr)
        return -1;

    uLongf inflatedLength = declaredLength;
    const int result = uncompress(inflated, &inflatedLength, buffer + kENZHeaderSize,
                                  static_cast<uLong>(compressedLength));
    // A stream shorter than declared would hand out uninitialised bytes.
    if (result != Z_OK || inflatedLength != declaredLength)
    {
        std::free(inflated);
        return -1;
    }
    *out = inflated;
    return declaredLength;
}

void ZipUtils::setENZKey(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3)
{
    ENZCipher& cipher = enzCipher();
    std::lock_guard<std::mutex> lock(cipher.mutex);
    cipher.key = {k0, k1, k2, k3};
    cipher.isStreamReady = false;
}

void ZipUtils::cipherENZBuffer(unsigned char* buffer, std::int64_t length)
{
    if (buffer == nullptr || length <= kENZCipherStart)
        return;

    ENZCipher& cipher = enzCipher();
    std::lock_guard<std::mutex> lock(cipher.mutex);
    if (!cipher.isStreamReady)
        deriveKeyStream(cipher);

    const std::int64_t words = (length - kENZCipherStart) / 4;
    unsigned char* word = buffer + kENZCipherStart;
    for (std::int64_t i = 0; i < words; ++i, word += 4)
    {
        const std::uint32_t key = cipher.stream[static_cast<std::size_t>(i % kKeyStreamWords)];
        // Bytes taken little-endian so that files are the same on every host.
        for (int b = 0; b < 4; ++b)
            word[b] ^= static_cast<unsigned char>(key >> (8 * b));
    }
}

} // namespace engine
