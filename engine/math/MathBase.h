#pragma once

namespace engine {

// Every `equals` is strict against this bound: components closer than it are equal.
constexpr float MATH_FLOAT_EPSILON = 1.1920929e-7f;

// Below this a length or a determinant counts as zero and is never divided by.
constexpr float MATH_TOLERANCE = 2e-37f;

} // namespace engine
