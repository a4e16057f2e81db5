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

    // Before deleting a texture of four bytes a texel; it is left bound on the active unit, which
    // its delete clears.
    static void deleting(GLuint name, int width, int height);
    // Once a frame is drawn: gives back what the driver still holds of the textures deleted since.
    // The number of textures whose pages went back.
    static std::size_t frameDone();
    // Textures marked and not yet looked for.
    static std::size_t pending();

private:
    struct Marked
    {
        std::array<std::uint8_t, 16> first{};
        std::array<std::uint8_t, 16> last{};
        std::size_t rowBytes = 0;
        int height = 0;
    };

    static bool applies();
    // Looks for the marked textures in one area of the address space.
    static std::size_t giveBack(std::uintptr_t begin, std::uintptr_t end);

    static std::vector<Marked> _marked;
};

} // namespace engine
