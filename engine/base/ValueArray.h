#pragma once

#include <cstdint>

namespace engine {

// A plain growable array of 8-byte values, the non-retaining sibling of `RefArray`. It
// grows one insertion early, so at least one slot is always free.
struct ValueArray
{
    std::int64_t count;
    std::int64_t capacity;
    std::int64_t* items;
};

// Capacity 0 gives 7. The items are not cleared. Null when memory runs out.
ValueArray* valueArrayNew(std::int64_t capacity);
void valueArrayFree(ValueArray* array);
// The index is not checked: 0 to count. False, with the array unchanged, when it cannot grow.
bool valueArrayInsertValueAtIndex(ValueArray* array, std::int64_t value, std::int64_t index);
// The index is not checked: 0 to count - 1.
void valueArrayRemoveValueAtIndex(ValueArray* array, std::int64_t index);

} // namespace engine
