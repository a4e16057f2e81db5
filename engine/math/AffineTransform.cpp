/*
 * Applies, combines and inverts 2-D affine transforms, with matching point and rectangle functions
 * for 4x4 matrices. Rectangles are handled by transforming their four corners and passing them to
 * boundsOfCorners. Results are returned by value, except in affineTransformFromMat4, which fills
 * its out parameter.
 */
#include "math/AffineTransform.h"

#include "base/Macros.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

namespace {

Rect boundsOfCorners(const Vec2 (&corners)[4])
{
    // Starts from a real corner, not from zero, so the origin is not drawn into the bounds of a
    // distant rectangle.
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vec2& corner : corners)
    {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

Vec2 pointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    // Products and sums are done in double and rounded to float once at the end.
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

// A quarter turn with a = 0, b = 1, c = -1, d = 0 takes the rectangle (0, 0, 2, 1) to (-1, 0, 1,
// 2).
Rect applyAffineTransformToRect(const Rect& rect, const AffineTransform& t)
{
    const Vec2 corners[4] = {
        pointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMinY()), t),
        pointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMinY()), t),
        pointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMaxY()), t),
        pointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMaxY()), t),
    };
    return boundsOfCorners(corners);
}

Vec2 pointApplyTransform(const Vec2& point, const Mat4& mat)
{
    Vec3 v(point.x, point.y, 0.0f);
    mat.transformPoint(&v);
    return Vec2(v.x, v.y);
}

Rect applyTransformToRect(const Rect& rect, const Mat4& mat)
{
    const Vec2 corners[4] = {
        pointApplyTransform(Vec2(rect.getMinX(), rect.getMinY()), mat),
        pointApplyTransform(Vec2(rect.getMaxX(), rect.getMinY()), mat),
        pointApplyTransform(Vec2(rect.getMinX(), rect.getMaxY()), mat),
        pointApplyTransform(Vec2(rect.getMaxX(), rect.getMaxY()), mat),
    };
    return boundsOfCorners(corners);
}

// The shift passes through t's linear part first: under a scale of 2, moving by 5 adds 10 to tx.
AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    return {t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

// The angle is in radians. The rotation acts before t, so tx and ty stay as they are.
AffineTransform affineTransformRotate(const AffineTransform& t, float angle)
{
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    return {t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx, t.ty};
}

// Order matters: a shift by 5 followed by a scale of 2 gives tx = 10, the reverse gives 5.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c,          t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,          t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Mat4 transformConcat(const Mat4& m1, const Mat4& m2)
{
    return m1 * m2;
}

AffineTransform affineTransformInvert(const AffineTransform& t)
{
    // The translation is undone through the inverted linear part: a scale of 2 with tx = 10 gives
    // q = 0.25, a = 0.5 and tx = -5.
    const float q = 1.0f / (t.a * t.d - t.b * t.c);
    return {t.d * q, -t.b * q, -t.c * q, t.a * q, q * (t.c * t.ty - t.d * t.tx),
            q * (t.b * t.tx - t.a * t.ty)};
}

void affineTransformFromMat4(const Mat4& mat, AffineTransform* out)
{
    ENGINE_ASSERT(out != nullptr);
    out->a = mat.m[0];
    out->b = mat.m[1];
    out->c = mat.m[4];
    out->d = mat.m[5];
    out->tx = mat.m[12];
    out->ty = mat.m[13];
}

} // namespace engine
