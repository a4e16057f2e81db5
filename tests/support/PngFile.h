#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Writes width x height RGBA8 pixels, rows top first, as a PNG file; false when it cannot.
bool writePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// A width x height RGBA8 picture of one colour, to fill in before writing.
std::vector<std::uint8_t> solidPixels(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                      std::uint8_t a = 255);

} // namespace testsupport
