/*
 * Defines rand() for the whole program, so engine code that draws from it can be steered. The
 * object holds no data itself: its constructor fills one global queue, rand() pops from the front,
 * and the destructor frees it. A null or drained queue passes the call on.
 */
#include "ScriptedRand.h"

#include "base/Macros.h"

#include <dlfcn.h>

#include <cmath>
#include <deque>

namespace {

std::deque<int>* gScript = nullptr;

int realRand()
{
    using RandFunction = int (*)();
    // RTLD_NEXT finds the next definition after this one; a plain call to rand() would recurse.
    static const auto real = reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
    ENGINE_ASSERT(real != nullptr && "the C library's rand");
    return real();
}

} // namespace

extern "C" int rand() noexcept
{
    if (gScript != nullptr && !gScript->empty())
    {
        const int value = gScript->front();
        gScript->pop_front();
        return value;
    }
    return realRand();
}

namespace support {

ScriptedRand::ScriptedRand(std::vector<int> values)
{
    ENGINE_ASSERT(gScript == nullptr && "one script at a time");
    gScript = new std::deque<int>(values.begin(), values.end());
}

ScriptedRand::~ScriptedRand()
{
    delete gScript;
    gScript = nullptr;
}

void ScriptedRand::push(std::vector<int> values)
{
    gScript->insert(gScript->end(), values.begin(), values.end());
}

std::size_t ScriptedRand::left() const
{
    return gScript->size();
}

int ScriptedRand::valueFor(float r)
{
    // 0.5 gives 1073741824; 1.0 would give 2^31, one past the int range.
    return static_cast<int>(std::ldexp(static_cast<double>(r), 31));
}

std::vector<int> ScriptedRand::valuesFor(const std::vector<float>& draws)
{
    std::vector<int> values;
    for (float r : draws)
        values.push_back(valueFor(r));
    return values;
}

} // namespace support
