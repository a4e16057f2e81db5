#pragma once

#include <cstdint>

namespace engine {
namespace GL {

// A GL object's name means something only in the context that made it: once that context is gone,
// the same number names another context's object. Owners keep the serial of the context they made
// their names in and delete them only while it is current, and caches drop what an earlier context
// made. A context the engine did not create (a test's own) has serial 0, as has no context.
std::uint64_t currentContextSerial();
inline bool isCurrentContext(std::uint64_t serial)
{
    return serial == currentContextSerial();
}

// Called by the platform layer around the life of each context it creates.
void contextCreated(void* context);
void contextDestroyed(void* context);

} // namespace GL
} // namespace engine
