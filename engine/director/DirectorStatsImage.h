#pragma once

#include <cstdint>

namespace engine {

// The character-map image of the statistics labels, stored in the program as PNG bytes.
const unsigned char* getStatsImageData();
std::int64_t getStatsImageLength();

} // namespace engine
