/*
 * Finds a zip end record by searching backwards from the last place it fits, reading fields as
 * little-endian whatever the machine's byte order.
 */
#include "Foundation/ZipEndRecord.h"

std::uint32_t ZipEndRecord::ReadLe16(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}

std::uint32_t ZipEndRecord::ReadLe32(const unsigned char* at)
{
    return ReadLe16(at) | ReadLe16(at + 2) << 16;
}

bool ZipEndRecord::Find(const unsigned char* data, std::size_t size, ZipEndRecord& record)
{
    if (size < kSize)
        return false;
    const std::size_t lowest = size - kSize > 0xFFFF ? size - kSize - 0xFFFF : 0;
    // The decrement in the condition makes size - 22 the first offset tried and lowest the last.
    // With 100 bytes and a 10-byte comment the search starts at 78 and stops at 68, as 68 + 22 +
    // 10 = 100.
    for (std::size_t at = size - kSize + 1; at-- > lowest;)
    {
        const unsigned char* end = data + at;
        if (ReadLe32(end) != kSignature || at + kSize + ReadLe16(end + 20) != size)
            continue;
        record.offset = at;
        record.disk = ReadLe16(end + 4);
        record.directoryDisk = ReadLe16(end + 6);
        record.entriesOnDisk = ReadLe16(end + 8);
        record.entries = ReadLe16(end + 10);
        record.directorySize = ReadLe32(end + 12);
        record.directoryOffset = ReadLe32(end + 16);
        record.commentLength = ReadLe16(end + 20);
        return true;
    }
    return false;
}
