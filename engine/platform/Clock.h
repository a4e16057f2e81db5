#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// A wall-clock reading with microsecond resolution.
struct ClockTime
{
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

// The product's one clock. Frame timing reads it; tests and the fixed-step frame driver replace
// its source with a virtual clock. Main thread only.
namespace Clock {

// False when the clock cannot be read; `out` is then left alone.
using Source = std::function<bool(ClockTime* out)>;

bool now(ClockTime* out);
// An empty source restores the system's wall clock.
void setSource(Source source);
// A source replaces the wall clock: frames are counted, not timed, and whatever waits on real
// work should finish it at once so that each run counts the same frames.
bool isVirtual();

// Seconds from `from` to `to`, in single precision as frame deltas are.
float secondsBetween(const ClockTime& from, const ClockTime& to);

} // namespace Clock
} // namespace engine
