/*
 * Reports a failed assertion on standard error, flushes so the message is out, and then aborts the
 * process.
 */
#include "base/Macros.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace detail {

void assertionFailed(const char* function, const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "Assertion failed in %s (%s:%d): %s\n", function, file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace detail
} // namespace engine
