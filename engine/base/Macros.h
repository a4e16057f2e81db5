#pragma once

// The product's one assertion: it names the function, file, line and condition and aborts,
// in every build type. Use it for what code guarantees, never for what content may contain.
#define ENGINE_ASSERT(condition)                                                                   \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
            ::engine::detail::assertionFailed(__func__, __FILE__, __LINE__, #condition);           \
    } while (0)

namespace engine {
namespace detail {
[[noreturn]] void assertionFailed(const char* function, const char* file, int line,
                                  const char* condition);
} // namespace detail
} // namespace engine
