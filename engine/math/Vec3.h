#pragma once

namespace engine {

class Vec3
{
public:
    float x;
    float y;
    float z;

    constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // A zero or tiny vector is left as it is rather than divided by its length.
    void normalize();

    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst);
    static void subtract(const Vec3& v1, const Vec3& v2, Vec3* dst);
};

} // namespace engine
