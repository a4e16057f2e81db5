#pragma once

#include "renderer/OpenGL.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The software GL driver frees a deleted texture's storage only once every batch of draws that
// sampled it has been recycled, and a batch left over from a busy frame may wait for minutes:
// 8 to 25 MB of sheets stayed resident by run. Before a large texture goes, two markers are written
// into its first and last rows; after the frame the storage is found between the markers, and its
// pages given back. The driver frees the mapping itself later.
// Main thread only, with the context that made the textures current.
class HeldTextureStorage
{
public:
    // Textures smaller than this go as they always did.
    static constexpr std::size_t FROM_BYTES = 4 * 1024 * 1024;
    // No texture's storage is larger than this; larger areas (a sanitizer's shadow, terabytes
    // reserved and never touched) are not looked in: their page table alone would not fit.
    static constexpr std::size_t AREAS_UP_TO = std::size_t{1} << 30;
    // Where the storage is not at the head of a run of the allocator's own mappings, every page
    // is looked at, this many a frame: all at once, the frame a scene's sheets went cost 5 to 10 ms.
    static constexpr std::size_t PAGES_A_FRAME = 4096;

    // Before deleting a texture of four bytes a texel; it is left bound on the active unit, which
    // its delete clears.
    static void deleting(GLuint name, int width, int height);
    // Right after that delete: storage the driver freed at once is not looked for.
    static void deleted();
    // Once a frame is drawn: gives back what the driver still holds of the textures deleted in the
    // frame before, or goes on looking for it. The number of textures whose pages went back.
    static std::size_t frameDone();
    // Textures marked and not yet found or given up.
    static std::size_t pending();

private:
    struct Marked
    {
        std::array<std::uint8_t, 16> first{};
        std::array<std::uint8_t, 16> last{};
        std::size_t rowBytes = 0;
        int height = 0;
    };
    struct Region
    {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    };

    static bool applies();
    // The bytes the allocator holds in mappings of their own, when it tells.
    static bool mappedBytes(std::size_t& bytes);
    // The areas of the address space the driver's storage may be in.
    static std::vector<Region> regions();
    // Checks the head of one page, read into `heads`, against the textures looked for.
    static std::size_t match(std::uintptr_t page, const unsigned char* heads, std::uintptr_t regionEnd);
    // Follows the allocator's mappings from a region's start, each headed by its length.
    static std::size_t walkMappings(const Region& region);
    // Reads the heads of up to `budget` pages on from where the last frame stopped.
    static std::size_t scanPages(std::size_t budget);

    // Marked since the last frame, and in the frame before it.
    static std::vector<Marked> _marked;
    static std::vector<Marked> _waiting;
    // Not found at a mapping's head: looked for page by page.
    static std::vector<Marked> _searched;
    static std::vector<Region> _regions;
    static std::size_t _region;
    static std::uintptr_t _cursor;
    static std::size_t _mappedBefore;
    static bool _mappedKnown;
};

} // namespace engine
