/*
 * Checks which elements StringListReader hands out, with and without a range, by reading until
 * ReadNext returns false.
 */
#include "Foundation/StringListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StringListReader, RangeStartsAtTheIndexAndTheMaximumBoundsThePosition)
{
    struct Case
    {
        std::size_t start, maximum;
        std::vector<std::string> expected;
    };
    // The maximum is a position in the list and not a count: start 1 with maximum 3 reads elements
    // 1 and 2. Beyond the list's end it has no effect, and a maximum at or below the start reads
    // nothing.
    const Case cases[] = {
        {1, 3, {"1", "2"}},
        {4, 9, {"4"}},
        {7, 9, {}},
        {0, 0, {}},
        {3, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "SetRange(" << c.start << ", " << c.maximum << ")");
        StringListReader reader({"0", "1", "2", "3", "4"});
        reader.SetRange(c.start, c.maximum);
        std::vector<std::string> read;
        std::string item = "untouched";
        while (reader.ReadNext(item))
            read.push_back(item);
        EXPECT_EQ(read, c.expected);
        // A failed ReadNext leaves its argument alone, so the last element read, or the initial
        // text, is still there.
        EXPECT_EQ(item, c.expected.empty() ? "untouched" : c.expected.back());
    }
}

TEST(StringListReader, WithoutARangeReadsTheWholeList)
{
    StringListReader reader({"a", "b"});
    std::string item;
    EXPECT_TRUE(reader.ReadNext(item));
    EXPECT_TRUE(reader.ReadNext(item));
    EXPECT_EQ(item, "b");
    EXPECT_FALSE(reader.ReadNext(item));
}
