#pragma once

#include <cstddef>
#include <cstdint>

// The end record of a zip archive's central directory, as the save container's check and the
// splice both read it: the last record whose comment reaches exactly the end of the bytes.
class ZipEndRecord
{
public:
    static constexpr std::uint32_t kSignature = 0x06054b50;
    static constexpr std::size_t kSize = 22;

    // False when no record ends the bytes (a comment is at most 0xFFFF bytes long).
    static bool Find(const unsigned char* data, std::size_t size, ZipEndRecord& record);

    static std::uint32_t ReadLe16(const unsigned char* at);
    static std::uint32_t ReadLe32(const unsigned char* at);

    std::size_t offset = 0;
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint32_t entriesOnDisk = 0;
    std::uint32_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint32_t commentLength = 0;
};
