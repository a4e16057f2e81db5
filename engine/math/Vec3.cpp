/*
 * Provides the 3D steps for building axes: subtract points, cross directions, normalize. The
 * static methods write through a dst that must not be null.
 */
#include "math/Vec3.h"

#include "base/Macros.h"
#include "math/MathBase.h"

#include <cmath>

namespace engine {

void Vec3::normalize()
{
    float n = x * x + y * y + z * z;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

// Order sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), swapped gives (0,0,-1).
void Vec3::cross(const Vec3& v1, const Vec3& v2, Vec3* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    // Loads first, so dst may be v1 or v2.
    const float cx = v1.y * v2.z - v1.z * v2.y;
    const float cy = v1.z * v2.x - v1.x * v2.z;
    const float cz = v1.x * v2.y - v1.y * v2.x;
    dst->x = cx;
    dst->y = cy;
    dst->z = cz;
}

void Vec3::subtract(const Vec3& v1, const Vec3& v2, Vec3* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    // Each component is read before it is overwritten, so dst may be v1 or v2.
    dst->x = v1.x - v2.x;
    dst->y = v1.y - v2.y;
    dst->z = v1.z - v2.z;
}

} // namespace engine
