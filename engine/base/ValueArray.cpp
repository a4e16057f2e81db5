/*
 * Keeps 8-byte values in one malloc-ed block that grows through realloc and shifts its tail on
 * insertion and removal. The struct and its items are separate allocations, so an array must come
 * from valueArrayNew and end in valueArrayFree.
 */
#include "base/ValueArray.h"

#include "base/Macros.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

std::int64_t* allocateItems(std::int64_t* items, std::int64_t capacity)
{
    constexpr auto maxCapacity =
        static_cast<std::int64_t>(std::numeric_limits<std::size_t>::max() / sizeof(std::int64_t));
    // The upper bound keeps the byte count below from wrapping around to a small allocation.
    if (capacity <= 0 || capacity > maxCapacity)
        return nullptr;
    return static_cast<std::int64_t*>(
        std::realloc(items, static_cast<std::size_t>(capacity) * sizeof(std::int64_t)));
}

} // namespace

ValueArray* valueArrayNew(std::int64_t capacity)
{
    if (capacity == 0)
        capacity = 7;
    auto* array = static_cast<ValueArray*>(std::malloc(sizeof(ValueArray)));
    if (array == nullptr)
        return nullptr;
    array->items = allocateItems(nullptr, capacity);
    if (array->items == nullptr)
    {
        std::free(array);
        return nullptr;
    }
    array->count = 0;
    array->capacity = capacity;
    return array;
}

void valueArrayFree(ValueArray* array)
{
    if (array == nullptr)
        return;
    array->count = 0;
    std::free(array->items);
    std::free(array);
}

bool valueArrayInsertValueAtIndex(ValueArray* array, std::int64_t value, std::int64_t index)
{
    ENGINE_ASSERT(array != nullptr);
    if (array->count + 1 == array->capacity)
    {
        // Doubles from the count after this insertion: with capacity 7, the insertion at count 6
        // grows the block to 14.
        const std::int64_t capacity = 2 * (array->count + 1);
        std::int64_t* items = allocateItems(array->items, capacity);
        // A failed realloc leaves the old block valid, so items and capacity are stored only after
        // success.
        if (items == nullptr)
            return false;
        array->items = items;
        array->capacity = capacity;
    }
    // Opens the gap from the tail; memmove is needed because the two ranges overlap.
    std::memmove(array->items + index + 1, array->items + index,
                 static_cast<std::size_t>(array->count - index) * sizeof(std::int64_t));
    ++array->count;
    array->items[index] = value;
    return true;
}

void valueArrayRemoveValueAtIndex(ValueArray* array, std::int64_t index)
{
    ENGINE_ASSERT(array != nullptr);
    --array->count;
    std::memmove(array->items + index, array->items + index + 1,
                 static_cast<std::size_t>(array->count - index) * sizeof(std::int64_t));
}

} // namespace engine
