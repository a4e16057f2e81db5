/*
 * Draws one indexed mesh with its own GL calls: init() and the setters only store values, and
 * execute() turns them into state, a draw and a cleanup. The optional culling, depth test and
 * depth writes are handled by a pair of methods that test the same flags before and after the
 * draw.
 */
#include "renderer/MeshCommand.h"

#include "base/Macros.h"
#include "director/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace engine {

MeshCommand::MeshCommand()
{
    _type = Type::MESH_COMMAND;
}

void MeshCommand::init(float globalOrder, GLuint textureName, GLProgramState* programState,
                       const BlendFunc& blendFunc, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, GLsizei indexCount,
                       const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _textureName = textureName;
    _programState = programState;
    _blendFunc = blendFunc;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _modelView = modelView;
}

void MeshCommand::setDisplayColor(float r, float g, float b, float a)
{
    _displayColor[0] = r;
    _displayColor[1] = g;
    _displayColor[2] = b;
    _displayColor[3] = a;
}

void MeshCommand::execute() const
{
    ENGINE_ASSERT(_programState != nullptr && "a mesh command needs a program state to draw");
    applyRenderState();
    GL::bindTexture2D(_textureName);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Bound before the program state is applied, because glVertexAttribPointer captures the buffer
    // bound at the time it is called.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    _programState->setUniformVec4("u_color", _displayColor[0], _displayColor[1],
                                  _displayColor[2], _displayColor[3]);
    _programState->apply(_modelView);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // With an index buffer bound the last argument is a byte offset into it, so nullptr starts at
    // the first index.
    glDrawElements(_primitive, _indexCount, _indexFormat, nullptr);
    Director* director = Director::getInstance();
    if (director != nullptr && director->getRenderer() != nullptr)
    {
        director->getRenderer()->addDrawnBatches(1);
        // Counts indices, not distinct vertices: a quad of two triangles adds 6, not 4.
        director->getRenderer()->addDrawnVertices(_indexCount);
    }

    restoreRenderState();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void MeshCommand::applyRenderState() const
{
    // A flag that is false leaves the GL state as it is; nothing is disabled here.
    if (_cullFaceEnabled)
    {
        glEnable(GL_CULL_FACE);
        glCullFace(_cullFace);
    }
    if (_depthTestEnabled)
        glEnable(GL_DEPTH_TEST);
    if (_forceDepthWrite)
        glDepthMask(GL_TRUE);
}

// Goes back to fixed values, with culling, depth test and depth writes off, and not to what was
// set before the draw. The face given to glCullFace stays.
void MeshCommand::restoreRenderState() const
{
    if (_cullFaceEnabled)
        glDisable(GL_CULL_FACE);
    if (_depthTestEnabled)
        glDisable(GL_DEPTH_TEST);
    if (_forceDepthWrite)
        glDepthMask(GL_FALSE);
}

} // namespace engine
