/*
 * Decodes base64 by collecting four 6-bit symbols into a 24-bit group and writing it as three
 * bytes. Characters outside the alphabet are skipped, and the first '=' ends the input after
 * flushing the partial group.
 */
#include "data/Base64.h"

#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

// -1 marks characters outside the alphabet.
int symbolValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = nullptr;
    // In integers: a float product loses the low digits of large lengths and under-allocates.
    const std::uint64_t capacity = static_cast<std::uint64_t>(inLength) * 3 / 4 + 1;
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity)));
    if (buffer == nullptr)
        return 0;

    std::uint64_t written = 0;
    std::uint32_t accumulator = 0;
    int symbols = 0;
    bool failed = false;
    // A null input skips the loop and ends as nothing decoded.
    for (unsigned int i = 0; i < inLength && in != nullptr; ++i)
    {
        if (in[i] == '=')
        {
            // One symbol carries 6 bits, too few for a byte, so padding after it fails the whole
            // decode.
            if (symbols == 1)
                failed = true;
            else if (symbols == 2)
                buffer[written++] = static_cast<unsigned char>(accumulator >> 4);
            else if (symbols == 3)
            {
                // Three symbols hold 18 bits, the low 2 of them filler; the casts keep the low 8
                // bits of each shift.
                buffer[written++] = static_cast<unsigned char>(accumulator >> 10);
                buffer[written++] = static_cast<unsigned char>(accumulator >> 2);
            }
            break;
        }

        const int value = symbolValue(in[i]);
        if (value < 0)
            continue;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
        if (++symbols == 4)
        {
            // "TWFu" gives 19, 22, 5 and 46, which come out as the bytes 77, 97 and 110, "Man".
            buffer[written++] = static_cast<unsigned char>(accumulator >> 16);
            buffer[written++] = static_cast<unsigned char>(accumulator >> 8);
            buffer[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            symbols = 0;
        }
    }

    // Nothing decoded is reported like a failure so that a 0 result never carries a buffer.
    if (failed || written == 0)
    {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<unsigned int>(written);
}

} // namespace engine
