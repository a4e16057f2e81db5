/*
 * Exercises a growable array of 64-bit integers through its free functions for creation,
 * insertion, removal and release. The tests watch count and capacity directly and compare the
 * contents through `values`, which copies the live items into a vector. An array that a test
 * creates is also freed by that test, as its last step.
 */
#include "base/ValueArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;

namespace {

std::vector<std::int64_t> values(const ValueArray* array)
{
    return std::vector<std::int64_t>(array->items, array->items + array->count);
}

} // namespace

TEST(ValueArray, GrowsOneInsertionBeforeItWouldBeFull)
{
    ValueArray* array = valueArrayNew(0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->capacity, 7);
    EXPECT_EQ(array->count, 0);

    for (std::int64_t i = 0; i < 6; ++i)
        ASSERT_TRUE(valueArrayInsertValueAtIndex(array, i * 10, array->count));
    EXPECT_EQ(array->capacity, 7);

    // The seventh value would fill the 7 slots, so this insertion doubles the capacity to 14
    // although the value would still have fitted.
    ASSERT_TRUE(valueArrayInsertValueAtIndex(array, 60, array->count));
    EXPECT_EQ(array->count, 7);
    EXPECT_EQ(array->capacity, 14);
    EXPECT_EQ(values(array), (std::vector<std::int64_t>{0, 10, 20, 30, 40, 50, 60}));
    valueArrayFree(array);
}

TEST(ValueArray, InsertAndRemoveAtTheFrontShiftEveryValue)
{
    ValueArray* array = valueArrayNew(3);
    ASSERT_TRUE(valueArrayInsertValueAtIndex(array, 1, 0));
    ASSERT_TRUE(valueArrayInsertValueAtIndex(array, 2, 1));
    ASSERT_TRUE(valueArrayInsertValueAtIndex(array, 9, 0));
    EXPECT_EQ(values(array), (std::vector<std::int64_t>{9, 1, 2}));
    // Here the third insertion brought count up to the capacity of 3, so it doubled to 6.
    EXPECT_EQ(array->capacity, 6);

    valueArrayInsertValueAtIndex(array, 5, 2);
    EXPECT_EQ(values(array), (std::vector<std::int64_t>{9, 1, 5, 2}));

    valueArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(values(array), (std::vector<std::int64_t>{1, 5, 2}));
    valueArrayRemoveValueAtIndex(array, 2);
    EXPECT_EQ(values(array), (std::vector<std::int64_t>{1, 5}));
    valueArrayFree(array);
}

TEST(ValueArray, ImpossibleCapacityIsAFailureAndFreeOfNullIsSafe)
{
    EXPECT_EQ(valueArrayNew(-1), nullptr);
    // No allocator can provide 2^63 - 1 elements, so a byte size that wrapped round to something
    // small would show up here as a non-null array.
    EXPECT_EQ(valueArrayNew(std::numeric_limits<std::int64_t>::max()), nullptr);
    valueArrayFree(nullptr);
}
