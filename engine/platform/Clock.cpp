/*
 * Reads the time from a replaceable source, or from gettimeofday while none is set, and turns two
 * readings into seconds.
 */
#include "platform/Clock.h"

#include <sys/time.h>

namespace engine {
namespace Clock {
namespace {

Source& source()
{
    static Source current;
    return current;
}

} // namespace

bool now(ClockTime* out)
{
    if (out == nullptr)
        return false;
    if (source())
        return source()(out);
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0)
        return false;
    out->seconds = tv.tv_sec;
    out->microseconds = tv.tv_usec;
    return true;
}

bool isVirtual()
{
    return static_cast<bool>(source());
}

void setSource(Source newSource)
{
    source() = std::move(newSource);
}

float secondsBetween(const ClockTime& from, const ClockTime& to)
{
    // Subtracted as integers first, since a float cannot hold present-day seconds exactly. From
    // 1.9 s to 2.1 s this gives 1 - 0.8 = 0.2.
    return static_cast<float>(to.seconds - from.seconds) +
           static_cast<float>(to.microseconds - from.microseconds) / 1000000.0f;
}

} // namespace Clock
} // namespace engine
