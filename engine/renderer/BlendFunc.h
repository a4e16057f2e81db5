#pragma once

#include "renderer/OpenGL.h"

namespace engine {

// Source and destination blend factors. (GL_ONE, GL_ZERO) means blending off.
struct BlendFunc
{
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

} // namespace engine
