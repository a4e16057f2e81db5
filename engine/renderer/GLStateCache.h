#pragma once

#include "renderer/OpenGL.h"

#include <cstdint>

namespace engine {

// The GL state that changes most between draws: program, blend, textures per unit, vertex array
// object and enabled attribute arrays. Each function remembers the last value it set and skips
// the GL call when asked again, so every part that draws must change this state only through
// here. One set of values for the application's one context; main thread only.
namespace GL {

constexpr int MAX_TEXTURE_UNITS = 16;

// Bits of `enableVertexAttribs`, one per fixed attribute index.
enum VertexAttribFlag : std::uint32_t
{
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1u << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1u << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

void useProgram(GLuint program);
// Forgets the program when it is the current one, then deletes it.
void deleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) turns blending off.
void blendFunc(GLenum source, GLenum destination);
// Applies the pair to GL without touching the cached one.
void setBlending(GLenum source, GLenum destination);

void bindTexture2D(GLuint texture);
// `unit` must be 0 to 15.
void bindTexture2DN(GLuint unit, GLuint texture);
// Forgets the texture only when it is the one cached for unit 0, then deletes it.
void deleteTexture(GLuint texture);

// Does nothing when the configuration reports no vertex array objects.
void bindVAO(GLuint vertexArray);
// Acts on the default vertex array state: unbinds any vertex array object first.
void enableVertexAttribs(std::uint32_t mask);

// Resets the cached values (not the active unit) and the Director's matrix stacks.
void invalidateStateCache();
// Called by the Director after it loads a projection; the cache keeps no matrices.
void markProjectionChanged();

} // namespace GL
} // namespace engine
