#pragma once

#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

// The origin is the lower-left corner while the size is positive. Nothing keeps the size
// positive; only `unionWithRect` copes with negative sizes.
class Rect
{
public:
    Vec2 origin;
    Size size;

    static const Rect ZERO;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }

    bool equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }
    // Both bounds inclusive: a point on the right or top edge is inside.
    bool containsPoint(const Vec2& point) const;
    // Rectangles that only share an edge intersect.
    bool intersectsRect(const Rect& rect) const;
    Rect unionWithRect(const Rect& rect) const;
};

} // namespace engine
