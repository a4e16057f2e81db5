/*
 * Builds ZIP end records byte by byte and checks which one ZipEndRecord::Find picks, where it says
 * the record starts and what it reads from the fields. The table covers records that end the bytes
 * exactly and inputs where Find must fail, each under its own trace name. A last record, alone in
 * its buffer, checks the wider fields.
 */
#include "Foundation/ZipEndRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An end record listing `entries` entries in a directory of `size` bytes at `offset`, followed
// by a comment of `comment` bytes whose length field says `commentField`.
std::string endRecord(unsigned entries, unsigned size, unsigned offset, unsigned comment, unsigned commentField)
{
    std::string bytes = {'P', 'K', 5, 6, 0, 0, 0, 0};
    // Low byte first, as ZIP stores numbers: 0x01020304 in four bytes becomes 04 03 02 01.
    const auto le = [&bytes](unsigned value, int count) {
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    le(entries, 2);
    // The same count goes in twice, for this disk and for the whole archive, so entriesOnDisk and
    // entries must agree below.
    le(entries, 2);
    le(size, 4);
    le(offset, 4);
    le(commentField, 2);
    return bytes + std::string(comment, 'c');
}

} // namespace

TEST(ZipEndRecordTest, TheRecordIsTheLastWhoseCommentReachesTheEnd)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool found;
        std::size_t offset;
        std::uint32_t entries;
    };
    const std::string prefix(40, 'x');
    // Offsets follow from the 40-byte prefix and the 22-byte fixed part: the second of two records
    // starts at 40 + 22 = 62.
    const Case cases[] = {
        {"the last 22 bytes", prefix + endRecord(3, 100, 7, 0, 0), true, 40, 3},
        {"before its comment", prefix + endRecord(2, 9, 1, 5, 5), true, 40, 2},
        // A record inside the comment of another, ending the bytes too, is the one read.
        {"the later of two", prefix + endRecord(1, 0, 0, 0, 22) + endRecord(4, 0, 0, 0, 0), true, 62, 4},
        {"a comment longer than the bytes", prefix + endRecord(2, 9, 1, 5, 6), false, 0, 0},
        {"cut short", endRecord(1, 0, 0, 0, 0).substr(0, 21), false, 0, 0},
        {"no signature", std::string(64, 'x'), false, 0, 0},
        {"nothing", std::string(), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZipEndRecord record;
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        ASSERT_EQ(ZipEndRecord::Find(data, c.bytes.size(), record), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(record.offset, c.offset);
        EXPECT_EQ(record.entries, c.entries);
        EXPECT_EQ(record.entriesOnDisk, c.entries);
    }
    ZipEndRecord record;
    // The bytes of both numbers all differ, so a wrong byte order or swapped fields would show.
    const std::string fields = endRecord(7, 0x01020304, 0x0A0B0C0D, 0, 0);
    ASSERT_TRUE(ZipEndRecord::Find(reinterpret_cast<const unsigned char*>(fields.data()), fields.size(), record));
    EXPECT_EQ(record.directorySize, 0x01020304u);
    EXPECT_EQ(record.directoryOffset, 0x0A0B0C0Du);
    EXPECT_EQ(record.commentLength, 0u);
}
