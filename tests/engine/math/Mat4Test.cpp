/*
 * Pins down the conventions of Mat4: elements stored by column, column vectors, right-handed views
 * that look down minus z, and depth mapped to -1 through 1. The tests build matrices with the
 * static creators, push points through them and compare with hand-worked results. A general sample
 * matrix feeds the product and inverse tests, and also serves as a known filling that shows
 * whether a failed call wrote to its output.
 */
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace engine;

namespace {

// Stricter than comparing floats: 0 and -0 differ here, so it proves that a matrix was left
// untouched or that two paths computed the very same result.
bool sameBits(const Mat4& a, const Mat4& b)
{
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

void expectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// A matrix with no special structure, so products and inverses touch every element.
Mat4 sample()
{
    // The determinant is 2*(3*4 - 0*1) + 1*(1*1 - 3*0) = 25, so the matrix can be inverted.
    Mat4 mat;
    mat.set(2, 0, 1, 3,   //
            1, 3, 0, -1,  //
            0, 1, 4, 2,   //
            0, 0, 0, 1);
    return mat;
}

} // namespace

TEST(Mat4, DefaultIsIdentityAndSetTakesRowsStoresColumns)
{
    EXPECT_TRUE(sameBits(Mat4(), Mat4::IDENTITY));
    EXPECT_EQ(Mat4::IDENTITY.m[0], 1.0f);
    EXPECT_EQ(Mat4::IDENTITY.m[1], 0.0f);
    EXPECT_EQ(Mat4::IDENTITY.m[15], 1.0f);

    const Mat4 mat = sample();
    EXPECT_EQ(mat.m[4], 0.0f);  // row 0, column 1
    EXPECT_EQ(mat.m[1], 1.0f);  // row 1, column 0
    EXPECT_EQ(mat.m[12], 3.0f); // translation x
    EXPECT_EQ(mat.m[13], -1.0f);
}

TEST(Mat4, MultiplyIsRowByColumnAndMayAliasEitherOperand)
{
    Mat4 t;
    Mat4::createTranslation(1, 2, 3, &t);
    Mat4 s;
    Mat4::multiply(Mat4::IDENTITY, 2.0f, &s);
    // Scaling the identity by 2 also doubles the last element. It goes back to 1 so that s scales
    // x, y and z but leaves w alone.
    s.m[15] = 1.0f;

    // Translate after scale: the point is scaled first.
    const Mat4 ts = t * s;
    Vec3 p(1, 1, 1);
    // Each coordinate is doubled and then moved: 2 + 1, 2 + 2 and 2 + 3.
    ts.transformPoint(&p);
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.z, 5.0f);

    const Mat4 a = sample();
    const Mat4 expected = a * t;
    Mat4 left = a;
    // The output is also an operand here. Writing elements before all inputs have been read would
    // corrupt the later sums, so the result must match the unaliased product bit for bit.
    Mat4::multiply(left, t, &left);
    EXPECT_TRUE(sameBits(left, expected));
    Mat4 right = t;
    Mat4::multiply(a, right, &right);
    EXPECT_TRUE(sameBits(right, expected));
    Mat4 self = a;
    self.multiply(t);
    EXPECT_TRUE(sameBits(self, expected));
}

TEST(Mat4, InverseTimesOriginalIsIdentity)
{
    const Mat4 a = sample();
    Mat4 inv = a;
    ASSERT_TRUE(inv.inverse());
    expectNear(a * inv, Mat4::IDENTITY);
    expectNear(inv * a, Mat4::IDENTITY);
    // A tolerance of zero demands equal values from both ways of inverting.
    expectNear(a.getInversed(), inv, 0.0f);
}

TEST(Mat4, SingularInverseFailsAndLeavesTheMatrixUnchanged)
{
    Mat4 singular = sample();
    // Elements 2, 6, 10 and 14 make up row 2 in column storage; with that row zero the determinant
    // is zero.
    for (int column = 0; column < 4; ++column)
        singular.m[4 * column + 2] = 0.0f; // a zero row
    const Mat4 before = singular;

    EXPECT_FALSE(singular.inverse());
    EXPECT_TRUE(sameBits(singular, before));
    EXPECT_TRUE(sameBits(singular.getInversed(), before));
}

TEST(Mat4, PerspectiveWithoutAFieldOfViewWritesNothing)
{
    // Half of these angles is 0, 90 and 180 degrees, where the tangent is zero or undefined and no
    // usable scale can be derived.
    for (float fov : {0.0f, 180.0f, 360.0f})
    {
        SCOPED_TRACE(fov);
        Mat4 dst = sample();
        Mat4::createPerspective(fov, 1.5f, 1.0f, 100.0f, &dst);
        EXPECT_TRUE(sameBits(dst, sample()));
    }
}

TEST(Mat4, PerspectiveProjection)
{
    Mat4 dst = sample();
    // Half of 90 degrees has tangent 1, so m[5] is 1 and m[0] is 1 / 2 for the aspect ratio. Depth
    // gives m[10] = -(3 + 1) / (3 - 1) = -2 and m[14] = -2*3*1 / (3 - 1) = -3.
    Mat4::createPerspective(90.0f, 2.0f, 1.0f, 3.0f, &dst);
    EXPECT_NEAR(dst.m[0], 0.5f, 1e-6f);
    EXPECT_NEAR(dst.m[5], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(dst.m[10], -2.0f);
    EXPECT_EQ(dst.m[11], -1.0f);
    EXPECT_FLOAT_EQ(dst.m[14], -3.0f);
    EXPECT_EQ(dst.m[15], 0.0f);
    EXPECT_EQ(dst.m[12], 0.0f);
}

TEST(Mat4, OrthographicMapsTheBoxOntoTheUnitCube)
{
    Mat4 ortho;
    Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &ortho);
    Vec3 corner;
    // The view looks down minus z, so a near value of -1024 lies at z = 1024. That is why z =
    // -1024 is the far side and maps to 1.
    ortho.transformPoint(Vec3(480, 320, -1024), &corner);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    EXPECT_FLOAT_EQ(corner.z, 1.0f);
    ortho.transformPoint(Vec3(0, 0, 1024), &corner);
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    EXPECT_FLOAT_EQ(corner.z, -1.0f);
}

TEST(Mat4, LookAtMovesTheEyeToTheOriginLookingDownMinusZ)
{
    Mat4 view;
    Mat4::createLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0, &view);
    Vec3 target;
    view.transformPoint(Vec3(0, 0, 0), &target);
    EXPECT_FLOAT_EQ(target.z, -10.0f);
    Vec3 above;
    // This point is 5 above the eye at the same depth, so it lands on the y axis with z = 0.
    view.transformPoint(Vec3(0, 5, 10), &above);
    EXPECT_FLOAT_EQ(above.y, 5.0f);
    EXPECT_FLOAT_EQ(above.z, 0.0f);
}

TEST(Mat4, RotationsTurnAxes)
{
    const float quarter = static_cast<float>(M_PI / 2);
    Mat4 rx;
    Mat4::createRotationX(quarter, &rx);
    Vec3 y(0, 1, 0);
    rx.transformPoint(&y);
    EXPECT_NEAR(y.z, 1.0f, 1e-6f);

    Mat4 ry;
    Mat4::createRotationY(quarter, &ry);
    Vec3 z(0, 0, 1);
    ry.transformPoint(&z);
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
}

TEST(Mat4, TransformVectorWeighsTranslationByWAndNeverDivides)
{
    Mat4 mat;
    Mat4::createTranslation(5, 6, 7, &mat);
    // A last element other than 1 would show up as a division: the results below stay undivided,
    // and transformVector4 returns it as w = 2.
    mat.m[15] = 2.0f;

    Vec3 direction;
    mat.transformVector(1, 1, 1, 0, &direction);
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.z, 1.0f);

    Vec3 point;
    // The translation counts w times: 1 + 5*2 = 11 and 1 + 6*2 = 13.
    mat.transformVector(1, 1, 1, 2, &point);
    EXPECT_EQ(point.x, 11.0f);
    EXPECT_EQ(point.y, 13.0f);

    Vec4 v(1, 1, 1, 1);
    mat.transformVector4(&v);
    EXPECT_EQ(v.x, 6.0f);
    EXPECT_EQ(v.z, 8.0f);
    EXPECT_EQ(v.w, 2.0f);
}
