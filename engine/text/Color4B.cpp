#include "text/Color4B.h"

namespace engine {

namespace {

// Out-of-range floats would make the byte conversion undefined; keep them at the ends.
std::uint8_t toByte(float component)
{
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

} // namespace

Color4B::Color4B(const Color4F& color)
    : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)), a(toByte(color.a))
{
}

} // namespace engine
