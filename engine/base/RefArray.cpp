/*
 * Stores `Ref` pointers in one heap block, with one reference held per stored item. Callers make
 * room with `refArrayEnsureExtraCapacity` and then append; indexes and capacity are not checked on
 * append or removal. Removing closes the gap, so order is kept and later items move down by one.
 */
#include "base/RefArray.h"

#include "base/Macros.h"
#include "base/Ref.h"

#include <cstdlib>
#include <cstring>

namespace engine {

RefArray* refArrayNew(std::int64_t capacity)
{
    // Capacity grows by doubling, and a zero would stay zero and never end the loop in
    // `refArrayEnsureExtraCapacity`.
    if (capacity == 0)
        capacity = 7;
    auto* array = static_cast<RefArray*>(std::malloc(sizeof(RefArray)));
    ENGINE_ASSERT(array != nullptr);
    array->count = 0;
    array->capacity = capacity;
    array->items = static_cast<Ref**>(std::calloc(static_cast<std::size_t>(capacity), sizeof(Ref*)));
    ENGINE_ASSERT(array->items != nullptr);
    return array;
}

void refArrayFree(RefArray** array)
{
    if (array == nullptr || *array == nullptr)
        return;
    refArrayRemoveAllObjects(*array);
    std::free((*array)->items);
    std::free(*array);
    *array = nullptr;
}

void refArrayRemoveAllObjects(RefArray* array)
{
    while (array->count > 0)
    {
        // The count drops first, so the item being released is already outside the array.
        --array->count;
        array->items[array->count]->release();
    }
}

void refArrayDoubleCapacity(RefArray* array)
{
    std::int64_t capacity = array->capacity * 2;
    auto* items = static_cast<Ref**>(
        std::realloc(array->items, static_cast<std::size_t>(capacity) * sizeof(Ref*)));
    ENGINE_ASSERT(items != nullptr);
    // `realloc` leaves the added half unset; growing from 7 to 14 clears slots 7 to 13.
    std::memset(items + array->capacity, 0,
                static_cast<std::size_t>(capacity - array->capacity) * sizeof(Ref*));
    array->items = items;
    array->capacity = capacity;
}

void refArrayEnsureExtraCapacity(RefArray* array, std::int64_t extra)
{
    while (array->count + extra > array->capacity)
        refArrayDoubleCapacity(array);
}

std::int64_t refArrayGetIndexOfObject(const RefArray* array, const Ref* object)
{
    for (std::int64_t i = 0; i < array->count; ++i)
    {
        if (array->items[i] == object)
            return i;
    }
    return -1;
}

bool refArrayContainsObject(const RefArray* array, const Ref* object)
{
    return refArrayGetIndexOfObject(array, object) != -1;
}

void refArrayAppendObject(RefArray* array, Ref* object)
{
    object->retain();
    array->items[array->count] = object;
    ++array->count;
}

void refArrayRemoveObjectAtIndex(RefArray* array, std::int64_t index, bool releaseObject)
{
    // With `releaseObject` false the array's reference is not dropped and passes to the caller.
    if (releaseObject && array->items[index] != nullptr)
        array->items[index]->release();
    --array->count;
    // Removing index 1 of 5 leaves a count of 4, so the 3 items after it move down.
    std::int64_t remaining = array->count - index;
    if (remaining > 0)
        std::memmove(array->items + index, array->items + index + 1,
                     static_cast<std::size_t>(remaining) * sizeof(Ref*));
}

} // namespace engine
