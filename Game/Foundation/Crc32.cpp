/*
 * Computes the checksum one byte at a time from a shared table that is filled once.
 */
#include "Foundation/Crc32.h"

#include <array>

namespace {

std::array<std::uint32_t, 256> gTable{};
bool gTableBuilt = false;

} // namespace

void BuildCrc32Table()
{
    if (gTableBuilt)
        return;
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t value = n;
        // Eight single-bit steps are folded into one entry: 128 shifts down to 1 in seven, and the
        // eighth gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        gTable[n] = value;
    }
    gTableBuilt = true;
}

std::uint32_t Crc32(const void* data, std::size_t length)
{
    BuildCrc32Table();
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        crc = gTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    // Zero length gives 0.
    return crc ^ 0xFFFFFFFFu;
}
