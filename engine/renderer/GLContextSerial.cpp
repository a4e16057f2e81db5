/*
 * Numbers the contexts the platform layer reports, using a counter that never goes back, so a new
 * context at a destroyed one's address still gets a different serial.
 */
#include "renderer/GLContextSerial.h"

#include <SDL2/SDL_video.h>

#include <unordered_map>

namespace engine {
namespace GL {
namespace {

struct Contexts
{
    std::unordered_map<void*, std::uint64_t> serials;
    std::uint64_t last = 0;
};

// Main thread only, as every GL call.
Contexts& contexts()
{
    static Contexts known;
    return known;
}

} // namespace

std::uint64_t currentContextSerial()
{
    void* current = SDL_GL_GetCurrentContext();
    if (current == nullptr)
        return 0;
    const auto found = contexts().serials.find(current);
    return found != contexts().serials.end() ? found->second : 0;
}

void contextCreated(void* context)
{
    // Incrementing first makes the first serial 1 and keeps 0 for no or unknown context.
    if (context != nullptr)
        contexts().serials[context] = ++contexts().last;
}

void contextDestroyed(void* context)
{
    contexts().serials.erase(context);
}

} // namespace GL
} // namespace engine
