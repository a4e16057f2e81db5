/*
 * Draws points from the caller's memory straight away, without queueing a command. The public draw
 * functions lead to drawPoints with a GL mode; it has prepare fetch and set up the shared shader,
 * issues the draw and reports it to the renderer's counters. They share one s_state, so after free
 * the next draw fetches the program again.
 */
#include "scene/DrawPrimitives.h"

#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"

namespace engine {
namespace DrawPrimitives {

namespace {

struct PrimitiveState
{
    GLProgram* program = nullptr; // retained
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    bool initialized = false;
    Color4F lineColor{1.0f, 1.0f, 1.0f, 1.0f};
};

PrimitiveState s_state;

// False when there is no program to draw with.
bool prepare(const Color4F& color)
{
    init();
    if (s_state.program == nullptr)
        return false;
    Director* director = Director::getInstance();
    s_state.program->use();
    s_state.program->setUniformsForBuiltins(
        director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
    const GLfloat rgba[4] = {color.r, color.g, color.b, color.a};
    s_state.program->setUniformLocationWith4fv(s_state.colorLocation, rgba, 1);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, glVertexAttribPointer takes its last argument as an address in client
    // memory, which drawPoints relies on.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void countDraw(std::uint32_t vertices)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(vertices);
}

void drawPoints(const Vec2* points, std::uint32_t count, const Color4F& color, GLenum mode)
{
    // Empty input is turned away before prepare, so it touches no GL state.
    if (points == nullptr || count == 0 || !prepare(color))
        return;
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    countDraw(count);
}

} // namespace

void init()
{
    if (s_state.initialized)
        return;
    s_state.program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    // When the program is missing, initialized stays false and the next draw asks the cache again.
    if (s_state.program == nullptr)
        return;
    s_state.program->retain();
    s_state.colorLocation = s_state.program->getUniformLocation("u_color");
    s_state.pointSizeLocation = s_state.program->getUniformLocation("u_pointSize");
    s_state.initialized = true;
}

void free()
{
    safeRelease(s_state.program);
    s_state.colorLocation = -1;
    s_state.pointSizeLocation = -1;
    s_state.initialized = false;
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The corners go round the edge, as the fan needs: (0,0) and (10,5) give (0,0), (10,0),
    // (10,5), (0,5).
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination,
                             Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawSolidPoly(const Vec2* points, std::uint32_t count, const Color4F& color)
{
    // The triangles all share the first point, so the outline should be convex.
    drawPoints(points, count, color, GL_TRIANGLE_FAN);
}

void drawPoly(const Vec2* points, std::uint32_t count, bool closed)
{
    drawPoints(points, count, s_state.lineColor, closed ? GL_LINE_LOOP : GL_LINE_STRIP);
}

} // namespace DrawPrimitives
} // namespace engine
