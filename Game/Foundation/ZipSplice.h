#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rewrites a zip archive held in memory by moving whole entry records: one entry is replaced by
// the record of a one-entry archive, or left out, and every other entry is copied as it is,
// still enciphered. So the cost of a write follows the size of the entry, not of the archive.
// Only plain archives are handled (no zip64, no archive comment, records in directory order
// from the start); for any other the answer is "not handled" and the caller rebuilds.
class ZipSplice
{
public:
    static constexpr std::int64_t kNotHandled = -2;

    // Builds into `target` the archive `source` with the first entry whose normalised name is
    // `name` replaced by the single entry of `single` (appended when there is none), or removed
    // when `single` is null. Answers the bytes used, -1 when they would exceed `capacity`, or
    // kNotHandled.
    static std::int64_t Splice(const char* source, std::int64_t sourceUsed, const char* single,
                               std::int64_t singleUsed, char* target, std::int64_t capacity,
                               const std::string& name);

private:
    struct Record
    {
        std::string name;          // as normalised for comparison
        std::size_t recordBegin;   // local header, data and data descriptor
        std::size_t recordEnd;
        std::size_t directoryBegin; // its central directory entry
        std::size_t directoryEnd;
    };
    struct Index
    {
        std::vector<Record> records;
        std::size_t directoryOffset = 0;
    };

    static bool BuildIndex(const unsigned char* data, std::size_t size, Index& index);
};
