#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA pixels (rows bottom first, as GL reads them) as an opaque 8-bit RGB PNG; false when
// the file cannot be written whole.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);
