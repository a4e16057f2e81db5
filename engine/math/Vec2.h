#pragma once

namespace engine {

class Vec2
{
public:
    float x;
    float y;

    static const Vec2 ZERO;

    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }

    void add(const Vec2& v);
    void subtract(const Vec2& v);
    void scale(float scalar);
    // Flips only the sign bits, so (0, 0) becomes (-0, -0).
    void negate();

    float length() const;
    float distance(const Vec2& v) const;
    bool equals(const Vec2& v) const;

    // A zero or tiny vector is left as it is rather than divided by its length.
    void normalize();
    Vec2 getNormalized() const;

    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Lines PQ and RU. On a crossing, s runs along PQ (0 at P) and t along RU (0 at R),
    // unclamped. Degenerate or parallel lines return false and leave s and t untouched;
    // either output may be null.
    static bool isLineIntersect(const Vec2& P, const Vec2& Q, const Vec2& R, const Vec2& U,
                                float* s = nullptr, float* t = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const
    {
        Vec2 result(*this);
        result.negate();
        return result;
    }
    Vec2 operator*(float scalar) const { return Vec2(x * scalar, y * scalar); }
    Vec2& operator+=(const Vec2& v)
    {
        add(v);
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        subtract(v);
        return *this;
    }
    // Exact comparison; use `equals` for the epsilon test.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
};

} // namespace engine
