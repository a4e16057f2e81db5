#include "platform/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

bool HeapPolicy::_applied = false;

bool HeapPolicy::applied()
{
    return _applied;
}

std::uintptr_t HeapPolicy::pageBytes()
{
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
#else
    return 4096;
#endif
}

void HeapPolicy::apply()
{
#if defined(__GLIBC__)
    // Pictures decode on the loader thread and are freed on the main one, and textures come and
    // go with the scenes: in per-thread arenas, and under a threshold that rises as large blocks
    // are freed, those pages would stay with the process long after.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(OWN_MAPPING_FROM));
    // A software GL driver bins a frame's triangles in blocks it frees once the frame is drawn:
    // 24 to 32 MiB at 50,000 small sprites. Trimmed each frame, every page faulted in anew the
    // next. What a scene leaves behind is given back when the scene goes (the director trims).
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(KEPT_FREE_TOP));
    ::mallopt(M_TOP_PAD, static_cast<int>(GROWTH_PAD));
    ::mallopt(M_ARENA_MAX, 2);
    _applied = true;
#endif
}

} // namespace engine
