#pragma once

#include "math/Vec3.h"
#include "text/Color4B.h"

namespace engine {

struct Tex2F
{
    float u = 0.0f;
    float v = 0.0f;
};

// 24 bytes, laid out as the renderer's and the atlases' vertex buffers expect.
struct TexturedVertex
{
    Vec3 position;      // offset 0
    Color4B color;      // offset 12, normalised when drawn
    Tex2F texCoord;     // offset 16
};

// Vertices in the order top-left, bottom-left, top-right, bottom-right.
struct TexturedQuad
{
    TexturedVertex tl;
    TexturedVertex bl;
    TexturedVertex tr;
    TexturedVertex br;
};

static_assert(sizeof(TexturedVertex) == 24, "vertex layout is fixed by the vertex buffers");
static_assert(sizeof(TexturedQuad) == 96, "quad layout is fixed by the vertex buffers");

// Every byte of the quad to zero, colours included.
void initQuad(TexturedQuad& quad);

} // namespace engine
