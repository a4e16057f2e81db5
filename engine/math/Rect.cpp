/*
 * Tests and merges axis-aligned rectangles using the edges derived from origin and size. The two
 * tests take those edges as they come, so a rectangle with width -2 contains no point, while the
 * union sorts each pair of edges first.
 */
#include "math/Rect.h"

#include <algorithm>

namespace engine {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::containsPoint(const Vec2& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const
{
    // Negates the four ways of lying apart: spans 0..2 and 2..4 still meet, since 2 < 2 is false.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() ||
             getMaxY() < rect.getMinY() || rect.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& rect) const
{
    // Sorting handles negative sizes: x 5 with width -3 gives left 2 and right 5. An empty
    // rectangle still counts as a point, so a union with ZERO stretches to (0, 0).
    const float thisLeft = std::min(getMinX(), getMaxX());
    const float thisRight = std::max(getMinX(), getMaxX());
    const float thisBottom = std::min(getMinY(), getMaxY());
    const float thisTop = std::max(getMinY(), getMaxY());
    const float otherLeft = std::min(rect.getMinX(), rect.getMaxX());
    const float otherRight = std::max(rect.getMinX(), rect.getMaxX());
    const float otherBottom = std::min(rect.getMinY(), rect.getMaxY());
    const float otherTop = std::max(rect.getMinY(), rect.getMaxY());

    const float left = std::min(thisLeft, otherLeft);
    const float right = std::max(thisRight, otherRight);
    const float bottom = std::min(thisBottom, otherBottom);
    const float top = std::max(thisTop, otherTop);
    return Rect(left, bottom, right - left, top - bottom);
}

} // namespace engine
