#include "director/DirectorStatsImage.h"

#include <cstddef>

namespace engine {

// DirectorStatsImage.png, built into the program (cmake/EmbedFile.cmake). A PNG of cells of
// 12 x 32 pixels: its first row holds the characters from '.' onward, white with a dark rim;
// the rows below are empty, so that characters before '.' (which wrap round to later cells)
// draw nothing.
extern const unsigned char STATS_IMAGE_PNG[];
extern const std::size_t STATS_IMAGE_PNG_SIZE;

const unsigned char* getStatsImageData()
{
    return STATS_IMAGE_PNG;
}

std::int64_t getStatsImageLength()
{
    return static_cast<std::int64_t>(STATS_IMAGE_PNG_SIZE);
}

} // namespace engine
