/*
 * Holds a width and a height as plain floats with by-value arithmetic. Nothing clamps or checks
 * the sides, so subtraction can leave them negative, which Rect accepts.
 */
#pragma once

namespace engine {

class Size
{
public:
    float width;
    float height;

    static const Size ZERO;

    constexpr Size() : width(0.0f), height(0.0f) {}
    constexpr Size(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }

    Size operator+(const Size& right) const { return Size(width + right.width, height + right.height); }
    Size operator-(const Size& right) const { return Size(width - right.width, height - right.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    // A zero divisor is not caught: with IEEE floats, 4 / 0 gives infinity and 0 / 0 gives NaN.
    Size operator/(float a) const { return Size(width / a, height / a); }

    bool equals(const Size& target) const;
    // Exact comparison; use `equals` for the epsilon test.
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }
};

} // namespace engine
