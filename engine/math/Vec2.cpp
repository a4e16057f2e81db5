/*
 * Implements 2D vector arithmetic, in place for the void methods and by value for the rest, plus
 * rotation and line crossing. Normalizing has guards that leave the vector unchanged, so its
 * result is not certain to have length 1.
 */
#include "math/Vec2.h"

#include "math/MathBase.h"

#include <cmath>

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);

void Vec2::add(const Vec2& v)
{
    x += v.x;
    y += v.y;
}

void Vec2::subtract(const Vec2& v)
{
    x -= v.x;
    y -= v.y;
}

void Vec2::scale(float scalar)
{
    x *= scalar;
    y *= scalar;
}

void Vec2::negate()
{
    // Unary minus flips the sign bit alone, zeros and NaNs included.
    x = -x;
    y = -y;
}

float Vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Vec2::equals(const Vec2& v) const
{
    return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON;
}

void Vec2::normalize()
{
    float n = x * x + y * y;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    // Components near 1e-23 square to zero in float, so such a vector also returns here unchanged.
    if (n < MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    // The angle is in radians, counterclockwise with y up: (1, 0) turned by pi/2 about (0, 0)
    // lands on (0, 1), up to rounding.
    const float k = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return Vec2(pivot.x + k * dx - s * dy, pivot.y + s * dx + k * dy);
}

bool Vec2::isLineIntersect(const Vec2& P, const Vec2& Q, const Vec2& R, const Vec2& U, float* s,
                           float* t)
{
    if ((P.x == Q.x && P.y == Q.y) || (R.x == U.x && R.y == U.y))
        return false;

    // Cross product of the two directions, zero when parallel. For P(0,0), Q(4,0), R(1,-1), U(1,1)
    // it is 8, giving s = 2/8 = 0.25 and t = 4/8 = 0.5.
    const float denom = (Q.x - P.x) * (U.y - R.y) - (U.x - R.x) * (Q.y - P.y);
    if (denom == 0.0f)
        return false;

    if (s != nullptr)
        *s = ((U.x - R.x) * (P.y - R.y) - (P.x - R.x) * (U.y - R.y)) / denom;
    if (t != nullptr)
        *t = ((P.y - R.y) * (Q.x - P.x) - (P.x - R.x) * (Q.y - P.y)) / denom;
    return true;
}

} // namespace engine
