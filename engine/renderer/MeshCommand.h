/*
 * Describes one indexed draw as plain values: init() sets what the draw must have, while the
 * color, culling and depth options keep their last setting across calls of init(). execute() needs
 * a current GL context and uses the buffers, texture and program state by name or pointer, so they
 * must live until it has run.
 */
#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

namespace engine {

class GLProgramState;

// An indexed mesh drawn from buffers its owner keeps. Nothing is retained.
class MeshCommand : public RenderCommand
{
public:
    MeshCommand();

    void init(float globalOrder, GLuint textureName, GLProgramState* programState,
              const BlendFunc& blendFunc, GLuint vertexBuffer, GLuint indexBuffer,
              GLenum primitive, GLenum indexFormat, GLsizei indexCount, const Mat4& modelView);
    // Handed to the program state as "u_color" at each draw.
    void setDisplayColor(float r, float g, float b, float a);
    void setCullFaceEnabled(bool enabled) { _cullFaceEnabled = enabled; }
    // Has an effect only while culling is enabled.
    void setCullFace(GLenum face) { _cullFace = face; }
    void setDepthTestEnabled(bool enabled) { _depthTestEnabled = enabled; }
    // False leaves the depth mask alone; it does not turn writes off.
    void setDepthWriteMask(bool forced) { _forceDepthWrite = forced; }

    void execute() const;

private:
    void applyRenderState() const;
    void restoreRenderState() const;

    GLuint _textureName = 0;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc;
    float _displayColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    // Indices, not triangles: 12 triangles need 36.
    GLsizei _indexCount = 0;
    bool _cullFaceEnabled = false;
    GLenum _cullFace = GL_BACK;
    bool _depthTestEnabled = false;
    bool _forceDepthWrite = false;
    Mat4 _modelView;
};

} // namespace engine
