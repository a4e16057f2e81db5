#pragma once

#include "math/Vec2.h"
#include "text/Color4F.h"

#include <cstdint>

namespace engine {

// Immediate drawing with a plain-colour shader, under the director's current model-view matrix.
// The shader is fetched on first use and kept until `free` (the director's purge).
namespace DrawPrimitives {

void init();
void free();

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawSolidPoly(const Vec2* points, std::uint32_t count, const Color4F& color);
// In white; a line loop when closed, else a line strip.
void drawPoly(const Vec2* points, std::uint32_t count, bool closed);

} // namespace DrawPrimitives
} // namespace engine
