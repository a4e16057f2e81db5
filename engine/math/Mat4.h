#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"

namespace engine {

// Column-major: m[4 * column + row]; the translation is m[12], m[13], m[14]. Points are
// column vectors multiplied from the right.
class Mat4
{
public:
    float m[16];

    static const Mat4 IDENTITY;

    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    // Arguments row by row, as the matrix is written on paper.
    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
             float m24, float m31, float m32, float m33, float m34, float m41, float m42,
             float m43, float m44);

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                             float targetZ, float upX, float upY, float upZ, Mat4* dst);
    // The field of view is in degrees. A field of view of 0 or a multiple of 180 degrees
    // has no projection: dst is left exactly as it was.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar,
                                  Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNear, float zFar, Mat4* dst);

    // this = this x mat
    void multiply(const Mat4& mat);
    // dst = m1 x m2; dst may be either operand.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    static void multiply(const Mat4& mat, float scalar, Mat4* dst);

    // False, with the matrix untouched, when it is singular.
    bool inverse();
    // An unchanged copy when the matrix is singular.
    Mat4 getInversed() const;

    void transformPoint(Vec3* point) const;
    void transformPoint(const Vec3& point, Vec3* dst) const;
    // No division by the fourth row: w only weighs the translation column.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector4(const Vec4& vector, Vec4* dst) const;
    void transformVector4(Vec4* vector) const;

    Mat4 operator*(const Mat4& mat) const
    {
        Mat4 result;
        multiply(*this, mat, &result);
        return result;
    }
    Mat4& operator*=(const Mat4& mat)
    {
        multiply(mat);
        return *this;
    }
};

} // namespace engine
