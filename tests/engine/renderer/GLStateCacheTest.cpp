/*
 * Checks the cache that stands between the engine and GL state and drops requests that would
 * change nothing. Each test makes requests through the cache and counts the GL calls that come
 * out, or asks GL for the resulting state. Calls made straight to GL pass the cache by, so it then
 * has to be invalidated before its records can be relied on again.
 */
#include "RenderFixture.h"

#include "renderer/GLStateCache.h"

using namespace engine;
using testsupport::GLCallCounter;

// Begins each test with a cache that knows nothing, so the first request of any kind reaches GL.
// The base set-up runs first.
class GLStateCacheTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        GL::invalidateStateCache();
    }
};

TEST_F(GLStateCacheTest, FirstBlendFuncReachesGLEvenWhenItTurnsBlendingOff)
{
    // Turned on directly, so the cache does not know of it. Factors of one and zero mean no
    // blending, and the request must reach GL as a disable.
    glEnable(GL_BLEND);
    GLCallCounter counter;

    GL::blendFunc(GL_ONE, GL_ZERO);

    EXPECT_EQ(counter.count("glDisable"), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    counter.reset();
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(counter.total(), 0) << counter.summary();
}

TEST_F(GLStateCacheTest, BlendingComesBackWithItsFactors)
{
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    // Real factors after a disable must both turn blending on again and set the two factors.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, TextureBindingsAreSkippedPerUnit)
{
    GLuint textures[2];
    glGenTextures(2, textures);
    {
        GLCallCounter counter;
        // The first request selects unit 3 and binds; the second finds the same texture there and
        // makes neither call.
        GL::bindTexture2DN(3, textures[0]);
        GL::bindTexture2DN(3, textures[0]);
        EXPECT_EQ(counter.count("glActiveTexture"), 1);
        EXPECT_EQ(counter.count("glBindTexture"), 1);
    }

    GL::bindTexture2DN(0, textures[0]);
    GL::bindTexture2DN(1, textures[1]);
    GLCallCounter counter;
    GL::bindTexture2DN(0, textures[0]);

    EXPECT_EQ(counter.total(), 0) << counter.summary();
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // The skipped request for unit 0 does not select that unit either, so unit 1 stays active.
    // Code that needs a certain active unit cannot count on a bind to select it.
    EXPECT_EQ(active, GL_TEXTURE1);
    glDeleteTextures(2, textures);
}

// A deleted name may be given to the next texture: every unit that held it binds it again.
TEST_F(GLStateCacheTest, ADeletedTextureIsForgottenOnEveryUnitThatHeldIt)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2DN(0, texture);
    GL::bindTexture2DN(3, texture);

    GL::deleteTexture(texture);

    GLCallCounter counter;
    // The name was deleted, but binding an unused name creates a texture under it again, so it
    // serves here as the reused name.
    GL::bindTexture2DN(3, texture);
    GL::bindTexture2DN(0, texture);
    EXPECT_EQ(counter.count("glBindTexture"), 2) << counter.summary();
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    glActiveTexture(GL_TEXTURE0);
    // The active unit was changed directly above, so the cache's record of it no longer holds.
    GL::invalidateStateCache();
    glDeleteTextures(1, &texture);
}

TEST_F(GLStateCacheTest, ProgramIsForgottenWhenDeleted)
{
    const GLuint program = glCreateProgram();
    GL::useProgram(program);
    GLCallCounter counter;
    GL::useProgram(program);
    EXPECT_EQ(counter.count("glUseProgram"), 0);

    GL::deleteProgram(program);
    // The same number could belong to a new program by now, so the request must go out again: the
    // count rises from 0 to 1.
    GL::useProgram(program);
    EXPECT_EQ(counter.count("glUseProgram"), 1);
}

TEST_F(GLStateCacheTest, EnablingTheSameAttributesTwiceCallsGLOnce)
{
    GLCallCounter counter;
    // The argument is a bit mask: 7 is binary 111, so attributes 0, 1 and 2 are enabled with three
    // calls.
    GL::enableVertexAttribs(7);
    EXPECT_EQ(counter.count("glEnableVertexAttribArray"), 3);

    counter.reset();
    GL::enableVertexAttribs(7);
    EXPECT_EQ(counter.count("glEnableVertexAttribArray"), 0);
    EXPECT_EQ(counter.count("glDisableVertexAttribArray"), 0);

    // Only the position bit remains, so the other two attributes are disabled.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(counter.count("glDisableVertexAttribArray"), 2);
}

class GLStateCacheWithoutVAOTest : public GLStateCacheTest
{
protected:
    // Set in the constructor, which runs before SetUp, so that the choice is already made when the
    // fixture is set up.
    GLStateCacheWithoutVAOTest() { _vertexArrayObjects = false; }
};

TEST_F(GLStateCacheWithoutVAOTest, BindVAOCallsNothing)
{
    GLuint vertexArray = 0;
    glGenVertexArraysOES(1, &vertexArray);
    GLCallCounter counter;

    GL::bindVAO(vertexArray);
    // No vertex array was bound through the cache, so enabling attributes has none to unbind and
    // the bind count stays zero.
    GL::enableVertexAttribs(7);

    EXPECT_EQ(counter.count("glBindVertexArrayOES"), 0);
    glDeleteVertexArraysOES(1, &vertexArray);
}

TEST_F(GLStateCacheTest, WithVertexArrayObjectsBindVAOSkipsRepeats)
{
    GLuint vertexArray = 0;
    glGenVertexArraysOES(1, &vertexArray);
    GLCallCounter counter;

    GL::bindVAO(vertexArray);
    GL::bindVAO(vertexArray);
    GL::enableVertexAttribs(7);  // unbinds the vertex array first

    // The first bind is one call, its repeat none, and the unbinding before the attributes are
    // enabled is the second.
    EXPECT_EQ(counter.count("glBindVertexArrayOES"), 2);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteVertexArraysOES(1, &vertexArray);
}

TEST_F(GLStateCacheTest, InvalidationMakesTheNextRequestsReachGL)
{
    // Fills the cache, so that without the invalidation the same three requests below would make
    // no call at all.
    GL::useProgram(0);
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::bindTexture2D(0);

    GL::invalidateStateCache();
    GLCallCounter counter;
    GL::useProgram(0);
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::bindTexture2D(0);

    EXPECT_EQ(counter.count("glUseProgram"), 1);
    // Factors of one and zero go out as a disable, so that is the call to count for blending.
    EXPECT_EQ(counter.count("glDisable"), 1);
    EXPECT_EQ(counter.count("glBindTexture"), 1);
}
