#include "platform/HeapTrimmer.h"
#include "platform/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <unistd.h>

namespace engine {

HeapTrimmer::HeapTrimmer() : _residentAfterTrim(residentPrivateBytes()) {}

bool HeapTrimmer::frameDone(bool sceneLeft)
{
    // Counted from the first of several scenes leaving in a row.
    if (sceneLeft && _framesToSceneTrim == 0)
        _framesToSceneTrim = FRAMES_AFTER_SCENE_LEFT;
    const bool sceneTrim = _framesToSceneTrim > 0 && --_framesToSceneTrim == 0;
    if (!sceneTrim && ++_framesSinceTrim < FRAMES_BETWEEN_TRIMS)
        return false;
    _framesSinceTrim = 0;
    if (!sceneTrim && residentPrivateBytes() < _residentAfterTrim + GROWTH_TRIMMED)
        return false;
    _framesToSceneTrim = 0;
    trim();
    _residentAfterTrim = residentPrivateBytes();
    return true;
}

void HeapTrimmer::trim()
{
#if defined(__GLIBC__)
    // The pad the heap grows by stays: its pages are faulted in already, and the next frames take them.
    ::malloc_trim(HeapPolicy::GROWTH_PAD);
#endif
}

std::size_t HeapTrimmer::residentPrivateBytes()
{
    // statm's resident and shared pages: one short read, where the status file is a long one.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    unsigned long shared = 0;
    const bool read = std::fscanf(statm, "%lu %lu %lu", &size, &resident, &shared) == 3;
    std::fclose(statm);
    if (!read || resident < shared)
        return 0;
    return static_cast<std::size_t>(resident - shared) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace engine
