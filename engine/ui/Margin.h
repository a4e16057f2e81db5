#pragma once

namespace engine {
namespace ui {

// Space around a widget inside its layout, in points.
struct Margin
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Margin& other) const { return !(*this == other); }
};

} // namespace ui
} // namespace engine
