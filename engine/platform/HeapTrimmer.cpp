#include "platform/HeapTrimmer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool HeapTrimmer::frameDone(bool sceneLeft)
{
    if (!sceneLeft && ++_framesSinceTrim < FRAMES_BETWEEN_TRIMS)
        return false;
    _framesSinceTrim = 0;
    trim();
    return true;
}

void HeapTrimmer::trim()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace engine
