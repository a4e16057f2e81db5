/*
 * Turns polygons into coloured triangles on the CPU and draws them all with one call. drawPolygon
 * appends vertices to a growing array and marks it dirty; draw queues a command, and onDraw
 * uploads the array if it has changed, then draws the first _bufferCount vertices. init must run
 * first, since it creates the GL buffer and chooses between a vertex array object, which remembers
 * the attribute layout, and setting the layout up on each draw.
 */
#include "scene/DrawNode.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine {

namespace {

Vec2 normalised(const Vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A repeated point has no direction; it must not turn the shape into NaNs.
    if (length == 0.0f)
        return Vec2::ZERO;
    return Vec2(v.x / length, v.y / length);
}

// A quarter turn counter-clockwise with y up, so the result points to the left of the edge:
// outside when the points run clockwise.
Vec2 perpendicular(const Vec2& v)
{
    return Vec2(-v.y, v.x);
}

// Truncates instead of rounding: 0.5 x 255 = 127.5 becomes 127. Channels are expected to lie in 0
// to 1.
Color4B toBytes(const Color4F& c)
{
    return Color4B(static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                   static_cast<std::uint8_t>(c.b * 255), static_cast<std::uint8_t>(c.a * 255));
}

DrawVertex vertex(const Vec2& p, const Color4B& color, const Vec2& texCoord)
{
    DrawVertex v;
    v.x = p.x;
    v.y = p.y;
    v.color = color;
    v.texCoord = {texCoord.x, texCoord.y};
    return v;
}

} // namespace

DrawNode* DrawNode::create()
{
    auto* node = new (std::nothrow) DrawNode();
    if (node != nullptr && node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::~DrawNode()
{
    std::free(_buffer);
    _buffer = nullptr;
    if (!GL::isCurrentContext(_glContext))
        return;
    if (_vbo != 0)
        glDeleteBuffers(1, &_vbo);
    if (_usesVertexArrayObjects && _vao != 0)
    {
        glDeleteVertexArraysOES(1, &_vao);
        GL::bindVAO(0);
    }
}

bool DrawNode::init()
{
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
    ensureCapacity(INITIAL_CAPACITY);

    _usesVertexArrayObjects = Configuration::getInstance()->supportsVertexArrayObjects();
    if (_usesVertexArrayObjects)
    {
        glGenVertexArraysOES(1, &_vao);
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(DrawVertex)) * _bufferCapacity,
                 _buffer, GL_STREAM_DRAW);
    if (_usesVertexArrayObjects)
    {
        // The bound vertex array object records these calls, and the pointers refer to the buffer
        // bound at this moment, so both must be bound first.
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        setVertexAttribPointers();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_usesVertexArrayObjects)
        GL::bindVAO(0);
    _dirty = true;
    return true;
}

// Describes whichever buffer is bound to GL_ARRAY_BUFFER. The offsets are 0, 8 and 12 in the
// 20-byte vertex; colour bytes are normalised, so 255 reaches the shader as 1.0.
void DrawNode::setVertexAttribPointers() const
{
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, texCoord)));
}

bool DrawNode::ensureCapacity(std::int32_t count)
{
    if (_bufferCount + count <= _bufferCapacity)
        return true;
    // At least doubles, so many small polygons cause few reallocations: a full 512 with 30 more
    // wanted gives 1024, with 2000 more wanted 2512.
    const std::int32_t capacity = _bufferCapacity + std::max(_bufferCapacity, count);
    // Kept in a separate pointer because a failed realloc leaves the old block valid, and _buffer
    // must go on owning it.
    void* grown = std::realloc(_buffer, sizeof(DrawVertex) * static_cast<std::size_t>(capacity));
    if (grown == nullptr)
    {
        log("DrawNode: no memory for %d vertices", capacity);
        return false;
    }
    _buffer = static_cast<DrawVertex*>(grown);
    _bufferCapacity = capacity;
    return true;
}

void DrawNode::drawPolygon(const Vec2* points, std::int32_t count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor)
{
    if (points == nullptr || count < 2)
        return;
    const auto n = static_cast<std::size_t>(count);

    struct Extrude
    {
        Vec2 offset;
        Vec2 normal;
    };
    std::vector<Extrude> extrude(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec2& a = points[(i + n - 1) % n];
        const Vec2& b = points[i];
        const Vec2& c = points[(i + 1) % n];
        const Vec2 na = normalised(perpendicular(b - a));
        const Vec2 nb = normalised(perpendicular(c - b));
        // The mitre (na + nb) / (na.nb + 1) moves both edges out by exactly one unit. For normals
        // (1,0) and (0,1) the denominator is 1 and the offset (1,1); on a straight run it is 2 and
        // the offset equals the normal.
        const double denominator = static_cast<double>(na.x * nb.x + na.y * nb.y) + 1.0;
        // An edge that folds straight back has no mitre; extrude along the incoming normal.
        if (std::fabs(denominator) < 1e-6)
            extrude[i].offset = na;
        else
        {
            const auto scale = static_cast<float>(1.0 / denominator);
            extrude[i].offset = Vec2((na.x + nb.x) * scale, (na.y + nb.y) * scale);
        }
        extrude[i].normal = nb;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Without a border the fill shrinks by half a unit to make room for the soft strip, which runs
    // from 0.5 inside the edge to 0.5 outside.
    const float inset = outline ? 0.0f : 0.5f;
    // Fill takes 3 x (n - 2) vertices and the edges 6 x n. A square needs 6 + 24 = 30; two points
    // give no fill and 12 edge vertices.
    const std::int32_t added = 9 * count - 6;
    if (!ensureCapacity(added))
        return;

    DrawVertex* cursor = _buffer + _bufferCount;
    const Color4B fill = toBytes(fillColor);
    auto insetPoint = [&](std::size_t i) { return points[i] - extrude[i].offset * inset; };
    // A fan around point 0, which suits convex shapes.
    for (std::size_t i = 0; i + 2 < n; ++i)
    {
        *cursor++ = vertex(insetPoint(0), fill, Vec2::ZERO);
        *cursor++ = vertex(insetPoint(i + 1), fill, Vec2::ZERO);
        *cursor++ = vertex(insetPoint(i + 2), fill, Vec2::ZERO);
    }

    const float width = outline ? borderWidth : 0.5f;
    const Color4B edge = outline ? toBytes(borderColor) : fill;
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t j = (i + 1) % n;
        // The strip reaches out by width on both sides of the edge, so a borderWidth of 2 covers 4
        // units.
        const Vec2 inner0 = points[i] - extrude[i].offset * width;
        const Vec2 inner1 = points[j] - extrude[j].offset * width;
        const Vec2 outer0 = points[i] + extrude[i].offset * width;
        const Vec2 outer1 = points[j] + extrude[j].offset * width;
        const Vec2 outward = extrude[i].normal;
        // A border fades on both sides, hence opposite unit offsets; a fringe starts from zero,
        // matching the solid fill it joins.
        const Vec2 inward = outline ? Vec2(-outward.x, -outward.y) : Vec2::ZERO;
        *cursor++ = vertex(inner0, edge, inward);
        *cursor++ = vertex(inner1, edge, inward);
        *cursor++ = vertex(outer1, edge, outward);
        *cursor++ = vertex(inner0, edge, inward);
        *cursor++ = vertex(outer0, edge, outward);
        *cursor++ = vertex(outer1, edge, outward);
    }

    _bufferCount += added;
    _dirty = true;
}

void DrawNode::clear()
{
    _bufferCount = 0;
    _dirty = true;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    _customCommand.init(_globalZOrder);
    // The matrix is copied into the closure, but the vertices are read when it runs, so shapes
    // added before then are drawn too.
    _customCommand.func = [this, transform, transformUpdated]() { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw(const Mat4& transform, bool)
{
    GLProgram* program = getGLProgram();
    if (program == nullptr)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty)
    {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(DrawVertex)) * _bufferCapacity,
                     _buffer, GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_usesVertexArrayObjects)
        GL::bindVAO(_vao);
    else
    {
        // Nothing remembers the layout on this path, so it is set for each draw, with _vbo bound
        // before the pointers.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        setVertexAttribPointers();
    }
    glDrawArrays(GL_TRIANGLES, 0, _bufferCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_usesVertexArrayObjects)
        GL::bindVAO(0);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_bufferCount);
}

} // namespace engine
