/*
 * Checks how a program state stores uniforms, textures and attribute pointers by name and sends
 * them to GL when it is applied. The setters only record; the tests call apply and then ask GL for
 * the values or count the calls it made. States are either made for one test or shared through the
 * state cache, which keeps one for each program.
 */
#include "RenderFixture.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

using namespace engine;
using testsupport::GLCallCounter;

namespace {

// A program with one sampler and one float of its own, drawn by nobody.
GLProgram* samplerProgram()
{
    // EN_MVPMatrix is not declared in this source, because the program puts its header of built-in
    // uniforms in front. Uniforms can be looked up only in a linked program, so link comes before
    // updateUniforms.
    auto* program = new GLProgram();
    program->initWithByteArrays(
        "attribute vec4 a_position;\n"
        "void main() { gl_Position = EN_MVPMatrix * a_position; }\n",
        "uniform sampler2D u_mask;\n"
        "uniform float u_level;\n"
        "void main() { gl_FragColor = texture2D(u_mask, vec2(0.5)) * u_level; }\n");
    program->link();
    program->updateUniforms();
    program->autorelease();
    return program;
}

GLint uniformInt(GLuint program, const char* name)
{
    // A failed query writes nothing, so an unknown name gives -1, which is never a texture unit.
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

} // namespace

using GLProgramStateTest = RenderFixture;

TEST_F(GLProgramStateTest, SharedStatePerProgramUntilTheCacheGoes)
{
    GLProgramState* first =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(first->getGLProgram()), first);
    // The built-in uniforms do not count, and this program has no others.
    EXPECT_EQ(first->getUniformCount(), 0u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);

    GLProgram* program = first->getGLProgram();
    // The cached state may hold the last reference to the program, so the test takes its own
    // before the cache goes.
    program->retain();
    GLProgramStateCache::destroyInstance();
    GLProgramState* second = GLProgramState::getOrCreateWithGLProgram(program);
    // The new state is not compared with the old pointer: the allocator may reuse the freed
    // address, so equal pointers would prove nothing.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->getGLProgram(), program);
    program->release();
}

TEST_F(GLProgramStateTest, TexturesTakeUnitsOneThenTwo)
{
    GLProgram* program = samplerProgram();
    GLProgramState* state = GLProgramState::create(program);
    const GLuint first = solidTexture(255, 0, 0, 255);
    const GLuint second = solidTexture(0, 255, 0, 255);

    state->setUniformTexture("u_mask", first);
    // Each call takes the next unit, even for a name already set: the first texture gets unit 1,
    // this one unit 2, and the sampler keeps the later choice.
    state->setUniformTexture("u_mask", second);
    state->apply(Mat4::IDENTITY);

    EXPECT_EQ(uniformInt(program->getProgram(), "u_mask"), 2);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), second);
    GL::invalidateStateCache();  // the active unit changed behind the cache's back
}

TEST_F(GLProgramStateTest, TextureUnitsBeyondTheCacheAreRefused)
{
    GLProgramState* state = GLProgramState::create(samplerProgram());
    const GLuint texture = solidTexture(255, 255, 255, 255);
    // Unit 0 is not handed out, so fifteen calls use up units 1 to 15.
    for (int unit = 1; unit <= 15; ++unit)
        state->setUniformTexture("u_mask", texture);

    state->setUniformTexture("u_mask", texture + 1);  // a sixteenth unit does not exist
    state->apply(Mat4::IDENTITY);

    // The refused call leaves the sampler on the last unit it was given.
    EXPECT_EQ(uniformInt(state->getGLProgram()->getProgram(), "u_mask"), 15);
}

TEST_F(GLProgramStateTest, UnknownNamesLeaveTheStateAsItWas)
{
    GLProgramState* state = GLProgramState::create(samplerProgram());
    state->setUniformFloat("u_level", 0.5f);
    state->apply(Mat4::IDENTITY);

    state->setUniformFloat("u_missing", 0.25f);
    state->setUniformVec4("u_level_typo", 1, 2, 3, 4);
    GLCallCounter counter;
    state->apply(Mat4::IDENTITY);

    // The unknown names add nothing, and u_level still holds the 0.5 sent by the first apply, so
    // it is not sent again.
    EXPECT_EQ(counter.count("glUniform1f"), 0);
    GLfloat level = 0;
    glGetUniformfv(state->getGLProgram()->getProgram(),
                   state->getGLProgram()->getUniform("u_level")->location, &level);
    EXPECT_FLOAT_EQ(level, 0.5f);
}

TEST_F(GLProgramStateTest, EnabledAttributesSetTheirPointers)
{
    GLProgramState* state = GLProgramState::create(samplerProgram());
    static const GLfloat positions[8] = {};
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, GL_FALSE, 0, positions);
    state->setVertexAttribPointer("a_missing", 2, GL_FLOAT, GL_FALSE, 0, positions);

    GLCallCounter counter;
    state->apply(Mat4::IDENTITY);

    // The flags hold one bit for each attribute index. a_position has index 0, so the mask is 1 <<
    // 0 = 1, and the unknown name adds no bit.
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 1);
}
