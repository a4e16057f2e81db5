#pragma once

#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"
#include "renderer/TexturedQuad.h"
#include "scene/Node.h"
#include "text/Color4B.h"
#include "text/Color4F.h"

#include <cstdint>

namespace engine {

// 20 bytes as the vertex buffer holds it. The texture coordinate carries the vertex's offset from
// the shape's edge (zero inside, a unit normal at the rim), which the shader turns into a smooth
// edge.
struct DrawVertex
{
    float x = 0.0f;
    float y = 0.0f;
    Color4B color;
    Tex2F texCoord;
};

static_assert(sizeof(DrawVertex) == 20, "the draw node's vertex layout is fixed");

// Filled polygons with optional borders, accumulated in one vertex buffer and drawn in one call.
class DrawNode : public Node
{
public:
    // Vertices the buffer has room for after init.
    static constexpr std::int32_t INITIAL_CAPACITY = 512;

    static DrawNode* create();

    ~DrawNode() override;

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    // Adds 9 x count - 6 vertices; fewer than 2 points add nothing. A border is drawn when its
    // width and its colour's alpha are above 0; otherwise the fill gets a half-point soft fringe.
    void drawPolygon(const Vec2* points, std::int32_t count, const Color4F& fillColor,
                     float borderWidth, const Color4F& borderColor);
    // Forgets every shape; the capacity stays.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    std::int32_t getBufferCapacity() const { return _bufferCapacity; }
    std::int32_t getBufferCount() const { return _bufferCount; }
    const DrawVertex* getBuffer() const { return _buffer; }
    bool isDirty() const { return _dirty; }

protected:
    DrawNode() = default;

    // False, keeping the buffer as it was, when memory runs out.
    bool ensureCapacity(std::int32_t count);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void setVertexAttribPointers() const;

    GLuint _vao = 0;
    GLuint _vbo = 0;
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    std::int32_t _bufferCapacity = 0;
    std::int32_t _bufferCount = 0;
    DrawVertex* _buffer = nullptr; // malloc-ed, owned
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _customCommand;
    bool _dirty = false;
    bool _usesVertexArrayObjects = false; // which set-up init chose
};

} // namespace engine
