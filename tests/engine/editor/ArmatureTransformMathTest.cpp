/*
 * Checks the conversions between a BaseData record, a 4x4 matrix and a 2D affine transform, and
 * the step that makes a node relative to its parent. Each test fills records through setNode,
 * passes them to ArmatureTransformMath and compares either the numbers that come back or the
 * places where points land. The tests share no state, so they can run in any order.
 */
#include "editor/ArmatureTransformMath.h"
#include "editor/BaseData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor;

namespace {

// Skews are in radians: the expected values below pass them straight to std::cos and std::sin.
void setNode(BaseData* node, float x, float y, float skewX, float skewY, float scaleX, float scaleY)
{
    node->x = x;
    node->y = y;
    node->skewX = skewX;
    node->skewY = skewY;
    node->scaleX = scaleX;
    node->scaleY = scaleY;
}

} // namespace

TEST(ArmatureTransformMath, MatrixRoundTripKeepsScalesAndSkews)
{
    struct Case
    {
        float x, y, skewX, skewY, scaleX, scaleY;
    };
    // Scales are positive and skews stay inside a quarter turn (1.5 < 1.5708). Flipping a scale's
    // sign gives the same axis as half a turn more skew, so outside this range a matrix would not
    // lead back to one record.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1},          {10, -4, 0.3f, 0.3f, 2, 0.5f},   {1, 2, -1.2f, 0.7f, 0.1f, 3},
        {-5, 7, 1.5f, -1.5f, 1, 1},  {0, 0, 0.4f, -0.4f, 1.5f, 2.5f}, {3, 3, -0.01f, 1.4f, 4, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skews " << c.skewX << ", " << c.skewY << " scales "
                                        << c.scaleX << ", " << c.scaleY);
        BaseData node, back;
        setNode(&node, c.x, c.y, c.skewX, c.skewY, c.scaleX, c.scaleY);
        engine::Mat4 matrix;
        ArmatureTransformMath::nodeToMatrix(node, &matrix);
        ArmatureTransformMath::matrixToNode(matrix, &back);
        EXPECT_NEAR(back.skewX, c.skewX, 1e-5f);
        EXPECT_NEAR(back.skewY, c.skewY, 1e-5f);
        EXPECT_NEAR(back.scaleX, c.scaleX, 1e-5f);
        EXPECT_NEAR(back.scaleY, c.scaleY, 1e-5f);
        EXPECT_FLOAT_EQ(back.x, c.x);
        EXPECT_FLOAT_EQ(back.y, c.y);

        engine::AffineTransform affine;
        ArmatureTransformMath::nodeToAffine(node, &affine);
        // The matrix is stored by columns: index 4 starts the second axis and 13 is the y
        // translation.
        EXPECT_FLOAT_EQ(affine.a, matrix.m[0]);
        EXPECT_FLOAT_EQ(affine.c, matrix.m[4]);
        EXPECT_FLOAT_EQ(affine.ty, matrix.m[13]);
    }
}

TEST(ArmatureTransformMath, OppositeSkewsGiveTheGeneralMatrix)
{
    for (float skew : {0.25f, -0.9f, 1.3f})
    {
        SCOPED_TRACE(skew);
        BaseData node;
        setNode(&node, 0, 0, skew, -skew, 2, 3);
        engine::Mat4 matrix;
        ArmatureTransformMath::nodeToMatrix(node, &matrix);
        // skewY turns the x axis and skewX the y axis. For skew 0.25, m[1] is 2 * sin(-0.25),
        // about -0.495, and m[4] is 3 * sin(0.25), about 0.742.
        EXPECT_NEAR(matrix.m[0], 2 * std::cos(-skew), 1e-6f);
        EXPECT_NEAR(matrix.m[1], 2 * std::sin(-skew), 1e-6f);
        EXPECT_NEAR(matrix.m[4], 3 * std::sin(skew), 1e-6f);
        EXPECT_NEAR(matrix.m[5], 3 * std::cos(skew), 1e-6f);
    }
}

TEST(ArmatureTransformMath, RelativeToParentUndoesTheParentTransform)
{
    BaseData parent, node;
    setNode(&parent, 30, -12, 0.6f, 0.2f, 1, 1);
    setNode(&node, 5, 8, 0.9f, 0.1f, 1.5f, 0.75f);
    engine::AffineTransform parentTransform, nodeTransform;
    ArmatureTransformMath::nodeToAffine(parent, &parentTransform);
    // Taken before relativeToParent, which overwrites the node; the absolute frame could not be
    // read from it afterwards.
    ArmatureTransformMath::nodeToAffine(node, &nodeTransform);

    ArmatureTransformMath::relativeToParent(&node, parent);

    // Placed under the parent, the relative frame lands where the absolute one was.
    engine::AffineTransform relative;
    ArmatureTransformMath::nodeToAffine(node, &relative);
    const engine::AffineTransform placed = engine::affineTransformConcat(relative, parentTransform);
    // Three points that are not on one line fix an affine map, so agreement here means that the
    // whole transforms agree.
    for (const engine::Vec2& point : {engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(-3, 7)})
    {
        const engine::Vec2 expected = engine::pointApplyAffineTransform(point, nodeTransform);
        const engine::Vec2 actual = engine::pointApplyAffineTransform(point, placed);
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }
    EXPECT_NE(node.x, 5.0f);
}
