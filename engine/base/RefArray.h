#pragma once

#include <cstdint>

namespace engine {

class Ref;

// A plain growable array of retained `Ref` pointers for the scheduler's and the action
// manager's inner loops. Appending never grows it: make room first.
struct RefArray
{
    std::int64_t count;
    std::int64_t capacity;
    Ref** items;
};

RefArray* refArrayNew(std::int64_t capacity);
void refArrayFree(RefArray** array);
void refArrayRemoveAllObjects(RefArray* array);
void refArrayDoubleCapacity(RefArray* array);
void refArrayEnsureExtraCapacity(RefArray* array, std::int64_t extra);
std::int64_t refArrayGetIndexOfObject(const RefArray* array, const Ref* object);
bool refArrayContainsObject(const RefArray* array, const Ref* object);
void refArrayAppendObject(RefArray* array, Ref* object);
void refArrayRemoveObjectAtIndex(RefArray* array, std::int64_t index, bool releaseObject);

} // namespace engine
