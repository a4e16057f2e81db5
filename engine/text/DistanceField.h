#pragma once

#include <vector>

namespace engine {

// The anti-aliased Euclidean distance transform of a coverage image (0..1 a pixel, row by row):
// for every pixel the distance to the nearest edge of the covered area, 0 inside it.
std::vector<double> distanceToCoverage(const std::vector<double>& coverage, int width, int height);

} // namespace engine
