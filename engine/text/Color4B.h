#pragma once

#include "text/Color4F.h"

#include <cstdint>

namespace engine {

// Four bytes, red first, nothing between: vertex data copies it as normalised bytes.
struct Color4B
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;

    // Transparent black, not opaque black.
    constexpr Color4B() : r(0), g(0), b(0), a(0) {}
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // Each component times 255, truncated: 0.5 gives 127.
    explicit Color4B(const Color4F& color);

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

static_assert(sizeof(Color4B) == 4, "vertex data relies on four packed bytes");

} // namespace engine
