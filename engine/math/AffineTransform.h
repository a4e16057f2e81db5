#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Vec2.h"

namespace engine {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform
{
    float a, b, c, d;
    float tx, ty;

    static const AffineTransform IDENTITY;
};

Vec2 pointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The bounding rectangle of the four transformed corners.
Rect applyAffineTransformToRect(const Rect& rect, const AffineTransform& t);
// Takes the point as (x, y, 0) and drops z.
Vec2 pointApplyTransform(const Vec2& point, const Mat4& mat);
Rect applyTransformToRect(const Rect& rect, const Mat4& mat);

AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform affineTransformRotate(const AffineTransform& t, float angle);
// First t1, then t2.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
Mat4 transformConcat(const Mat4& m1, const Mat4& m2);
// Not checked for a zero determinant: a singular transform gives infinities or NaNs.
AffineTransform affineTransformInvert(const AffineTransform& t);
// The 2-D part of the matrix; its third row and column and fourth row are dropped.
void affineTransformFromMat4(const Mat4& mat, AffineTransform* out);

} // namespace engine
