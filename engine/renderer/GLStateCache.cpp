/*
 * Shadows part of the GL state in one file-level record and calls GL only when a requested value
 * differs from it. Each setter updates the record along with GL, so the two agree only while other
 * code leaves this state alone or resets the record afterwards. Deleting a program or texture also
 * clears its name from the record, because GL may hand the same name out again.
 */
#include "renderer/GLStateCache.h"

#include "base/Configuration.h"
#include "base/Macros.h"
#include "director/Director.h"

namespace engine {
namespace GL {
namespace {

// -1 matches no real name or enum, so the first request for each value reaches GL.
constexpr GLuint NONE = static_cast<GLuint>(-1);

struct CachedState
{
    GLuint program = NONE;
    GLuint textures[MAX_TEXTURE_UNITS] = {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
                                          NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
    GLenum activeTexture = NONE;
    GLenum blendSource = NONE;
    GLenum blendDestination = NONE;
    // Zero, unlike the NONE fields, because a new GL context starts with its attribute arrays
    // disabled and no vertex array object bound.
    std::uint32_t attributeMask = 0;
    GLuint vertexArray = 0;
};

CachedState state;

} // namespace

void useProgram(GLuint program)
{
    if (program == state.program)
        return;
    state.program = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program)
{
    if (program == state.program)
        state.program = NONE;
    glDeleteProgram(program);
}

void blendFunc(GLenum source, GLenum destination)
{
    if (source == state.blendSource && destination == state.blendDestination)
        return;
    state.blendSource = source;
    state.blendDestination = destination;
    setBlending(source, destination);
}

// The cached pair is left alone, so a caller using this directly must put the cached blending back
// itself; `blendFunc` would skip a request equal to the old pair.
void setBlending(GLenum source, GLenum destination)
{
    // One times the source plus zero times the destination is just the source, so blending can be
    // off.
    if (source == GL_ONE && destination == GL_ZERO)
    {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

void bindTexture2D(GLuint texture)
{
    bindTexture2DN(0, texture);
}

void bindTexture2DN(GLuint unit, GLuint texture)
{
    ENGINE_ASSERT(unit < MAX_TEXTURE_UNITS && "the state cache holds texture units 0 to 15 only");
    if (state.textures[unit] == texture)
        return;
    state.textures[unit] = texture;
    // Switches units only when needed: binding on unit 3 after unit 0 makes the call, a second new
    // texture on unit 3 does not.
    if (state.activeTexture != GL_TEXTURE0 + unit)
    {
        state.activeTexture = GL_TEXTURE0 + unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture)
{
    // GL unbinds a deleted name from every unit, and a later texture may be given the same name:
    // a unit still caching it would skip that texture's bind.
    for (GLuint& bound : state.textures)
        if (bound == texture)
            bound = NONE;
    glDeleteTextures(1, &texture);
}

void bindVAO(GLuint vertexArray)
{
    if (!Configuration::getInstance()->supportsVertexArrayObjects())
        return;
    if (state.vertexArray == vertexArray)
        return;
    state.vertexArray = vertexArray;
    glBindVertexArrayOES(vertexArray);
}

void enableVertexAttribs(std::uint32_t mask)
{
    bindVAO(0);
    for (GLuint i = 0; i < 16; ++i)
    {
        const std::uint32_t bit = 1u << i;
        // Only changed bits reach GL: going from mask 7 to mask 5 disables index 1 and touches
        // nothing else.
        if ((mask & bit) == (state.attributeMask & bit))
            continue;
        if ((mask & bit) != 0)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    state.attributeMask = mask;
}

void invalidateStateCache()
{
    if (Director* director = Director::getInstance())
        director->resetMatrixStacks();
    // The recorded active unit survives the reset, so code that changes the unit directly must
    // restore it; otherwise the next bind could skip glActiveTexture and land on the wrong unit.
    const GLenum activeTexture = state.activeTexture;
    state = CachedState();
    state.activeTexture = activeTexture;
}

void markProjectionChanged()
{
}

} // namespace GL
} // namespace engine
