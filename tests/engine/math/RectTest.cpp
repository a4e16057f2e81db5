/*
 * Fixes the edge rules of Rect: a rectangle is closed, so points on its border are inside and
 * rectangles that merely touch intersect. The remaining tests cover derived edges and midpoints,
 * unions and tolerant equality, with expectRect comparing all four numbers at once.
 */
#include "math/Rect.h"

#include "math/MathBase.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

} // namespace

TEST(Rect, EdgesAndMidpoints)
{
    const Rect r(1, 2, 10, 20);
    EXPECT_EQ(r.getMinX(), 1.0f);
    EXPECT_EQ(r.getMaxX(), 11.0f);
    EXPECT_EQ(r.getMidX(), 6.0f);
    EXPECT_EQ(r.getMinY(), 2.0f);
    EXPECT_EQ(r.getMaxY(), 22.0f);
    EXPECT_EQ(r.getMidY(), 12.0f);
}

TEST(Rect, ContainsPointIncludesEveryEdge)
{
    const Rect r(0, 0, 10, 10);
    struct Case { Vec2 p; bool inside; };
    // The corners and edges of the 10 by 10 square count as inside, while 10.001 and -0.001 fall
    // just outside on either axis.
    const Case cases[] = {{{0, 0}, true},      {{10, 10}, true},  {{10, 5}, true},
                          {{5, 10}, true},     {{5, 5}, true},    {{10.001f, 5}, false},
                          {{5, -0.001f}, false}, {{-1, -1}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.containsPoint(c.p), c.inside);
    }
}

TEST(Rect, RectanglesSharingOnlyAnEdgeIntersect)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(0, 10, 5, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(2, 2, 1, 1)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // This one spans y from -6 to -1 and so stops one unit short of r.
    EXPECT_FALSE(r.intersectsRect(Rect(0, -6, 5, 5)));
}

TEST(Rect, UnionCopesWithNegativeSizes)
{
    // A size of -2 from origin 0 covers -2 to 0. Joined with 1 to 2, the result spans -2 to 2,
    // which is a width of 4 with a positive size.
    expectRect(Rect(0, 0, -2, -2).unionWithRect(Rect(1, 1, 1, 1)), -2, -2, 4, 4);
    expectRect(Rect(0, 0, 1, 1).unionWithRect(Rect(3, 4, 1, 1)), 0, 0, 4, 5);
}

TEST(Rect, EqualsComparesOriginAndSizeByTheEpsilonRule)
{
    const Rect r(1, 1, 2, 2);
    EXPECT_TRUE(r.equals(Rect(1, 1, 2, 2 + MATH_FLOAT_EPSILON)));
    EXPECT_FALSE(r.equals(Rect(1, 1 + 2 * MATH_FLOAT_EPSILON, 2, 2)));
    EXPECT_TRUE(Rect::ZERO.equals(Rect()));
}
