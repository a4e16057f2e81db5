/*
 * Tests the vector types together with Size, which shares their epsilon rule for equality. The
 * cases concentrate on boundaries: differences of exactly one epsilon, vectors that cannot or need
 * not be normalized, negative zero, and lines without a single crossing point. Where a call must
 * change nothing, the test compares raw bytes or presets the outputs with marker values.
 */
#include "math/Vec2.h"

#include "math/MathBase.h"
#include "math/Size.h"
#include "math/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace engine;

TEST(Vec2, EqualsIsStrictAtTheFloatEpsilon)
{
    // 1 + epsilon is exactly representable, so the difference is exactly the bound.
    EXPECT_FALSE(Vec2(1.0f, 0.0f).equals(Vec2(1.0f + MATH_FLOAT_EPSILON, 0.0f)));
    EXPECT_FALSE(Vec2(0.0f, 0.0f).equals(Vec2(0.0f, MATH_FLOAT_EPSILON)));
    EXPECT_TRUE(Vec2(0.0f, 0.0f).equals(Vec2(MATH_FLOAT_EPSILON / 2, MATH_FLOAT_EPSILON / 2)));
    EXPECT_FALSE(Size(0.0f, 0.0f).equals(Size(MATH_FLOAT_EPSILON, 0.0f)));
    EXPECT_TRUE(Size(0.0f, 0.0f).equals(Size(0.0f, MATH_FLOAT_EPSILON / 2)));
}

TEST(Vec2, NormalizeLeavesZeroTinyAndUnitVectorsUnchanged)
{
    // The square of 1e-38 is far below the smallest float, so that vector counts as having no
    // length; dividing by it would give infinities or NaN. The last two already have length 1.
    const Vec2 cases[] = {{0.0f, 0.0f}, {1e-38f, 0.0f}, {1.0f, 0.0f}, {0.6f, 0.8f}};
    for (const Vec2& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Vec2 v = c;
        v.normalize();
        // Comparing bytes also catches a changed last bit or a flipped sign of zero.
        EXPECT_EQ(std::memcmp(&v, &c, sizeof(v)), 0);
    }

    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(Vec2, NormalizeScalesToUnitLengthAndGetNormalizedKeepsTheOriginal)
{
    const Vec2 v(3.0f, 4.0f);
    const Vec2 n = v.getNormalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(v, Vec2(3.0f, 4.0f));

    Vec3 w(0.0f, 0.0f, 2.0f);
    w.normalize();
    EXPECT_FLOAT_EQ(w.z, 1.0f);
}

TEST(Vec2, NegateOfZeroGivesNegativeZeros)
{
    Vec2 v;
    v.negate();
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_TRUE(std::signbit(v.y));
    // Negative zero compares equal to zero, so the sign bits had to be checked separately above.
    EXPECT_EQ(v, Vec2::ZERO);
}

TEST(Vec2, ArithmeticLengthAndRotation)
{
    Vec2 v(1.0f, 2.0f);
    // The steps give (3, 4), unchanged by subtracting zero, then (6, 8), whose length is 10.
    v.add(Vec2(2.0f, 2.0f));
    v.subtract(Vec2(0.0f, 0.0f));
    v.scale(2.0f);
    EXPECT_EQ(v, Vec2(6.0f, 8.0f));
    EXPECT_FLOAT_EQ(v.length(), 10.0f);
    EXPECT_FLOAT_EQ(Vec2(1.0f, 1.0f).distance(Vec2(4.0f, 5.0f)), 5.0f);

    // Relative to the pivot (1, 1) the point is (1, 0). A counter-clockwise quarter turn makes
    // that (0, 1), and adding the pivot back gives (1, 2).
    const Vec2 r = Vec2(2.0f, 1.0f).rotateByAngle(Vec2(1.0f, 1.0f), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);
}

TEST(Vec2, IsLineIntersectGivesParametersAlongBothLines)
{
    float s = 0.0f;
    float t = 0.0f;
    // (0,0)-(4,0) crosses (1,-1)-(1,1) at x = 1.
    ASSERT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(4, 0), Vec2(1, -1), Vec2(1, 1), &s, &t));
    // The crossing lies 1 of 4 units along the first line, so s is 0.25, and halfway from y = -1
    // to y = 1 on the second, so t is 0.5.
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Beyond the segments: the parameters are not clamped.
    ASSERT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 1), &s, &t));
    EXPECT_FLOAT_EQ(s, 3.0f);

    // The output pointers may be left out when the yes or no answer is enough.
    EXPECT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 1)));
}

TEST(Vec2, IsLineIntersectFailsWithoutTouchingOutputsOnDegenerateOrParallelLines)
{
    struct Case { Vec2 p, q, r, u; const char* what; };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}, "parallel"},
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, "collinear"},
        {{1, 1}, {1, 1}, {0, 1}, {1, 2}, "P equals Q"},
        {{0, 0}, {1, 1}, {5, 5}, {5, 5}, "R equals U"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Marker values that no calculation here would produce, so a write to either output is
        // noticed even though the call reports failure.
        float s = 42.0f;
        float t = -7.0f;
        EXPECT_FALSE(Vec2::isLineIntersect(c.p, c.q, c.r, c.u, &s, &t));
        EXPECT_EQ(s, 42.0f);
        EXPECT_EQ(t, -7.0f);
        EXPECT_FALSE(Vec2::isLineIntersect(c.p, c.q, c.r, c.u));
    }
}

TEST(Vec3, CrossDotAndSubtract)
{
    Vec3 out;
    // The x axis crossed with the y axis gives plus z, the right-handed convention; swapping the
    // operands would flip the sign.
    Vec3::cross(Vec3(1, 0, 0), Vec3(0, 1, 0), &out);
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32.0f);
    // The second operand is taken from the first: 1 - 3 = -2 in x and 3 - 1 = 2 in z.
    Vec3::subtract(Vec3(1, 2, 3), Vec3(3, 2, 1), &out);
    EXPECT_EQ(out.x, -2.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 2.0f);
}
