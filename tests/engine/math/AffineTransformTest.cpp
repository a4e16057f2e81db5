/*
 * Checks the affine transform functions with small numbers that can be worked out by hand: mapping
 * points and rectangles, concatenating, inverting, and doing the same work through a Mat4. The
 * tests share no state. Transforms are compared field by field within a tolerance, while results
 * of exact small-integer arithmetic are compared for equality.
 */
#include "math/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

void expectTransform(const AffineTransform& t, const AffineTransform& e)
{
    EXPECT_NEAR(t.a, e.a, 1e-6f);
    EXPECT_NEAR(t.b, e.b, 1e-6f);
    EXPECT_NEAR(t.c, e.c, 1e-6f);
    EXPECT_NEAR(t.d, e.d, 1e-6f);
    EXPECT_NEAR(t.tx, e.tx, 1e-5f);
    EXPECT_NEAR(t.ty, e.ty, 1e-5f);
}

} // namespace

TEST(AffineTransform, PointAndRectThroughATransform)
{
    // With the fields in the order a, b, c, d, tx, ty, x becomes 2*1 + 1*2 + 10 = 14 and y becomes
    // 0*1 + 3*2 + 20 = 26.
    const AffineTransform t = {2, 0, 1, 3, 10, 20};
    const Vec2 p = pointApplyAffineTransform(Vec2(1, 2), t);
    EXPECT_EQ(p.x, 14.0f);
    EXPECT_EQ(p.y, 26.0f);

    // A counter-clockwise quarter turn swaps the sides; the bounds start at the smallest corner.
    const AffineTransform quarter = affineTransformRotate(AffineTransform::IDENTITY,
                                                          static_cast<float>(M_PI / 2));
    const Rect r = applyAffineTransformToRect(Rect(0, 0, 4, 2), quarter);
    EXPECT_NEAR(r.origin.x, -2.0f, 1e-6f);
    EXPECT_NEAR(r.origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.size.width, 2.0f, 1e-6f);
    EXPECT_NEAR(r.size.height, 4.0f, 1e-6f);
}

TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond)
{
    const AffineTransform scale = {2, 0, 0, 2, 0, 0};
    const AffineTransform move = affineTransformTranslate(AffineTransform::IDENTITY, 5, 0);
    // The point is scaled to (2, 2) and then moved to (7, 2); the opposite order would give x =
    // 12.
    const Vec2 p = pointApplyAffineTransform(Vec2(1, 1), affineTransformConcat(scale, move));
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.y, 2.0f);

    // Translating a scaled transform moves in its own, scaled, units.
    const AffineTransform t = affineTransformTranslate(scale, 1, 2);
    EXPECT_EQ(t.tx, 2.0f);
    EXPECT_EQ(t.ty, 4.0f);
}

TEST(AffineTransform, InvertUndoesAndASingularOneGivesNonFiniteValues)
{
    const AffineTransform t = {2, 1, 1, 3, 10, 20};
    expectTransform(affineTransformConcat(t, affineTransformInvert(t)), AffineTransform::IDENTITY);

    // The determinant 1*4 - 2*2 is 0. No error is reported, so a caller has to look at the values
    // themselves.
    const AffineTransform singular = affineTransformInvert({1, 2, 2, 4, 0, 0});
    EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(AffineTransform, MatrixFormsAgreeWithTheAffineOnes)
{
    Mat4 mat;
    mat.set(2, 1, 0, 10,  //
            0, 3, 0, 20,  //
            0, 0, 1, 30,  //
            0, 0, 0, 1);
    AffineTransform t;
    affineTransformFromMat4(mat, &t);
    expectTransform(t, {2, 0, 1, 3, 10, 20});

    const Vec2 p = pointApplyTransform(Vec2(1, 2), mat);
    const Vec2 q = pointApplyAffineTransform(Vec2(1, 2), t);
    EXPECT_EQ(p, q);

    const Rect a = applyTransformToRect(Rect(-1, -1, 2, 3), mat);
    const Rect b = applyAffineTransformToRect(Rect(-1, -1, 2, 3), t);
    EXPECT_TRUE(a.equals(b));

    Mat4 other;
    Mat4::createTranslation(1, 0, 0, &other);
    // This is mat times other: the unit step is scaled by mat's 2 before 10 is added, giving 12.
    // The opposite order would give 11.
    const Mat4 product = transformConcat(mat, other);
    EXPECT_EQ(product.m[12], 12.0f);
}
