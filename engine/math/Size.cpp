/*
 * Compares sizes within an absolute bound; a NaN side makes the result false, even against itself.
 */
#include "math/Size.h"

#include "math/MathBase.h"

#include <cmath>

namespace engine {

const Size Size::ZERO(0.0f, 0.0f);

bool Size::equals(const Size& target) const
{
    return std::fabs(width - target.width) < MATH_FLOAT_EPSILON &&
           std::fabs(height - target.height) < MATH_FLOAT_EPSILON;
}

} // namespace engine
