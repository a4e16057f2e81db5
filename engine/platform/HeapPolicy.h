#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// How the process's allocator holds and returns memory: set once, at start, before the first
// picture is decoded. The application sets it; so does any program that stands in for the game.
class HeapPolicy
{
public:
    // Blocks from this size on that no freed memory holds get mappings of their own, which go
    // back to the system when freed.
    static constexpr std::size_t OWN_MAPPING_FROM = 1024 * 1024;
    // Freed memory at the top of the heap up to this size stays with the process.
    static constexpr std::size_t KEPT_FREE_TOP = 32 * 1024 * 1024;
    // The heap grows by this much beyond each need, and a trim leaves it: the pages a popup or
    // a chain takes next are there already (faulted in off the main thread, see HeapPrefaulter).
    static constexpr std::size_t GROWTH_PAD = 4 * 1024 * 1024;

    static void apply();
    // The system's page, the unit the allocator's memory is given and faulted in by.
    static std::uintptr_t pageBytes();
    // Whether large blocks are sure to have mappings of their own: only then is a freed one's
    // address never reused by the heap.
    static bool applied();

private:
    static bool _applied;
};

} // namespace engine
