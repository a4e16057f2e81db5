/*
 * Builds, multiplies and inverts 4x4 matrices and applies them to vectors. The sixteen floats lie
 * column by column, so row r of column c is m[4 * c + r] and a translation sits in m[12] to m[14].
 * Vectors are columns on the right of the matrix. Output pointers must not be null, and the
 * multiply and transform functions accept an output that is also an input.
 */
#include "math/Mat4.h"

#include "base/Macros.h"
#include "math/MathBase.h"

#include <cmath>
#include <cstring>

namespace engine {

// The translation and rotation builders copy this value and then write only the elements that
// differ.
const Mat4 Mat4::IDENTITY;

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
               float m24, float m31, float m32, float m33, float m34, float m41, float m42,
               float m43, float m44)
{
    // Arguments come row by row but are stored by column, so the second one, m12, lands in m[4].
    const float values[16] = {m11, m21, m31, m41, m12, m22, m32, m42,
                              m13, m23, m33, m43, m14, m24, m34, m44};
    std::memcpy(m, values, sizeof(m));
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createRotationX(float angle, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    *dst = IDENTITY;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A positive angle turns +y towards +z; a quarter turn takes (0, 1, 0) to (0, 0, 1).
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    *dst = IDENTITY;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A positive angle turns +z towards +x, which is why the signs are the reverse of those in
    // createRotationX.
    dst->m[0] = c;
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

// Builds a view matrix that moves eye to the origin and looks along -z. With eye (0, 0, 5), the
// target at the origin and up along y, the axes stay as they are and d[14] is -5, so the target
// lands at z = -5. up need not be perpendicular to the view direction but must not be parallel to
// it, or the first cross product is zero.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    Vec3 upAxis = up;
    upAxis.normalize();

    Vec3 zAxis;
    Vec3::subtract(eye, target, &zAxis);
    zAxis.normalize();

    Vec3 xAxis;
    Vec3::cross(upAxis, zAxis, &xAxis);
    xAxis.normalize();

    Vec3 yAxis;
    Vec3::cross(zAxis, xAxis, &yAxis);
    yAxis.normalize();

    float* d = dst->m;
    // The axes fill the rows, which inverts the camera's rotation; the negated dot products below
    // then undo its position.
    d[0] = xAxis.x;
    d[1] = yAxis.x;
    d[2] = zAxis.x;
    d[3] = 0.0f;
    d[4] = xAxis.y;
    d[5] = yAxis.y;
    d[6] = zAxis.y;
    d[7] = 0.0f;
    d[8] = xAxis.z;
    d[9] = yAxis.z;
    d[10] = zAxis.z;
    d[11] = 0.0f;
    d[12] = -xAxis.dot(eye);
    d[13] = -yAxis.dot(eye);
    d[14] = -zAxis.dot(eye);
    d[15] = 1.0f;
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                        float targetZ, float upX, float upY, float upZ, Mat4* dst)
{
    createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ),
                 dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                             Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    // fieldOfView is the full vertical angle in degrees, halved here: 90 gives a quarter of pi and
    // f = 1.
    const float theta = fieldOfView * 0.017453292f * 0.5f;
    // At multiples of a quarter turn the tangent is zero or unbounded. The function then returns
    // and leaves dst as it was, so a field of view of 0 writes nothing.
    if (std::fabs(std::fmod(theta, 1.5707964f)) < 1e-6f)
        return;

    const float f = 1.0f / std::tan(theta);
    const float q = 1.0f / (zFar - zNear);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = (1.0f / aspectRatio) * f;
    dst->m[5] = f;
    dst->m[10] = -(zNear + zFar) * q;
    // Puts -z into w for the perspective divide. After it, z = -zNear maps to -1 and z = -zFar to
    // 1.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear * q;
}

// Maps the box to -1..1 on each axis: with left 0 and right 800, x = 0 gives -1 and x = 800 gives
// 1. The two bounds of an axis must differ, since their difference is a divisor.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top,
                                       float zNear, float zFar, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::multiply(const Mat4& mat)
{
    multiply(*this, mat, this);
}

// Computes m1 * m2, which applies m2 to a vector first and m1 second.
void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    // Results are collected here because dst may be m1 or m2, as in the member multiply, and
    // writing directly would overwrite elements still to be read.
    float product[16];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            product[4 * column + row] = m1.m[row] * m2.m[4 * column] +
                                        m1.m[4 + row] * m2.m[4 * column + 1] +
                                        m1.m[8 + row] * m2.m[4 * column + 2] +
                                        m1.m[12 + row] * m2.m[4 * column + 3];
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst)
{
    ENGINE_ASSERT(dst != nullptr);
    for (int i = 0; i < 16; ++i)
        dst->m[i] = mat.m[i] * scalar;
}

// Inverts in place by expanding into 2x2 minors: a0 to a5 come from the first two columns, b0 to
// b5 from the last two. Returns false and leaves the matrix unchanged when the determinant is too
// close to zero.
bool Mat4::inverse()
{
    const float* e = m;
    const float a0 = e[0] * e[5] - e[1] * e[4];
    const float a1 = e[0] * e[6] - e[2] * e[4];
    const float a2 = e[0] * e[7] - e[3] * e[4];
    const float a3 = e[1] * e[6] - e[2] * e[5];
    const float a4 = e[1] * e[7] - e[3] * e[5];
    const float a5 = e[2] * e[7] - e[3] * e[6];
    const float b0 = e[8] * e[13] - e[9] * e[12];
    const float b1 = e[8] * e[14] - e[10] * e[12];
    const float b2 = e[8] * e[15] - e[11] * e[12];
    const float b3 = e[9] * e[14] - e[10] * e[13];
    const float b4 = e[9] * e[15] - e[11] * e[13];
    const float b5 = e[10] * e[15] - e[11] * e[14];

    const float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    // The limit is absolute, so small scales count too: a uniform scale of 0.01 alone has a
    // determinant of 0.000001.
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;

    // A separate matrix is needed because e points at this matrix's own elements, which are read
    // until the last line of the adjugate.
    Mat4 adjugate;
    float* r = adjugate.m;
    r[0] = e[5] * b5 - e[6] * b4 + e[7] * b3;
    r[1] = -e[1] * b5 + e[2] * b4 - e[3] * b3;
    r[2] = e[13] * a5 - e[14] * a4 + e[15] * a3;
    r[3] = -e[9] * a5 + e[10] * a4 - e[11] * a3;
    r[4] = -e[4] * b5 + e[6] * b2 - e[7] * b1;
    r[5] = e[0] * b5 - e[2] * b2 + e[3] * b1;
    r[6] = -e[12] * a5 + e[14] * a2 - e[15] * a1;
    r[7] = e[8] * a5 - e[10] * a2 + e[11] * a1;
    r[8] = e[4] * b4 - e[5] * b2 + e[7] * b0;
    r[9] = -e[0] * b4 + e[1] * b2 - e[3] * b0;
    r[10] = e[12] * a4 - e[13] * a2 + e[15] * a0;
    r[11] = -e[8] * a4 + e[9] * a2 - e[11] * a0;
    r[12] = -e[4] * b3 + e[5] * b1 - e[6] * b0;
    r[13] = e[0] * b3 - e[1] * b1 + e[2] * b0;
    r[14] = -e[12] * a3 + e[13] * a1 - e[14] * a0;
    r[15] = e[8] * a3 - e[9] * a1 + e[10] * a0;

    multiply(adjugate, 1.0f / det, this);
    return true;
}

// A matrix that inverse() rejects comes back as a plain copy.
Mat4 Mat4::getInversed() const
{
    Mat4 mat(*this);
    mat.inverse();
    return mat;
}

void Mat4::transformPoint(Vec3* point) const
{
    ENGINE_ASSERT(point != nullptr);
    // A w of 1 lets the translation take part. The resulting w is not computed, so a projection
    // needs transformVector4 and a divide by the caller.
    transformVector(point->x, point->y, point->z, 1.0f, point);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const
{
    transformVector(point.x, point.y, point.z, 1.0f, dst);
}

// The inputs arrive by value, so dst may be the vector they were read from. A w of 0 leaves out
// the translation, as suits a direction.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    ENGINE_ASSERT(dst != nullptr);
    dst->x = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    dst->y = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    dst->z = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
}

void Mat4::transformVector4(const Vec4& vector, Vec4* dst) const
{
    ENGINE_ASSERT(dst != nullptr);
    const Vec4 v = vector; // dst may be the input
    dst->x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w;
    dst->y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w;
    dst->z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w;
    dst->w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w;
}

void Mat4::transformVector4(Vec4* vector) const
{
    ENGINE_ASSERT(vector != nullptr);
    // Works in place because the overload copies its input before writing.
    transformVector4(*vector, vector);
}

} // namespace engine
