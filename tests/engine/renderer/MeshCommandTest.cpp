/*
 * Draws one green triangle from raw vertex and index buffers through the renderer, then checks the
 * picture and that depth testing, face culling and the array buffer binding are off again
 * afterwards. The buffers belong to the test, which deletes them only once the frame is rendered.
 */
#include "RenderFixture.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"

using namespace engine;
using testsupport::Pixel;

using MeshCommandTest = RenderFixture;

TEST_F(MeshCommandTest, DrawsItsBuffersInItsColourAndRestoresTheState)
{
    _context.clear(0, 0, 0, 1);
    // Counter-clockwise, which GL takes as front-facing by default, so culling back faces keeps
    // it. The slanted edge lies on x + y = 64: (16, 16) sums to 32 and is inside, (50, 50) sums to
    // 100 and stays black.
    const GLfloat positions[] = {8, 8, 0, 56, 8, 0, 8, 56, 0};
    const GLushort indices[] = {0, 1, 2};
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);

    GLProgramState* state = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR));
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    MeshCommand mesh;
    mesh.init(0, 0, state, BlendFunc::DISABLE, buffers[0], buffers[1], GL_TRIANGLES,
              GL_UNSIGNED_SHORT, 3, Mat4::IDENTITY);
    mesh.setDisplayColor(0, 1, 0, 1);
    mesh.setDepthTestEnabled(true);
    mesh.setCullFaceEnabled(true);

    renderer()->addCommand(&mesh);
    renderer()->render();

    EXPECT_EQ(_context.readPixel(16, 16), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(_context.readPixel(50, 50), (Pixel{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteBuffers(2, buffers);
}
