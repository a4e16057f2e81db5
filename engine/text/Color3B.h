#pragma once

#include "text/Color4B.h"

#include <cstdint>

namespace engine {

struct Color3B
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;

    constexpr Color3B() : r(0), g(0), b(0) {}
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : r(red), g(green), b(blue)
    {
    }
    // Drops the alpha.
    explicit constexpr Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

    bool operator==(const Color3B& right) const
    {
        return r == right.r && g == right.g && b == right.b;
    }
    // Equal only to a fully opaque colour of the same red, green and blue.
    bool operator!=(const Color4B& right) const
    {
        return r != right.r || g != right.g || b != right.b || right.a != 255;
    }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

static_assert(sizeof(Color3B) == 3, "the bytes are packed");

} // namespace engine
