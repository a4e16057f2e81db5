/*
 * Builds the engine's global state on an offscreen context before each test and takes it down
 * afterwards, so that programs, textures and cached bindings are not carried into the next one.
 * SetUp works from the context to the configuration and then to the Director's renderer, whose
 * buffers depend on what the configuration reports.
 */
#include "RenderFixture.h"

#include "base/Configuration.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/Renderer.h"

using namespace engine;

void RenderFixture::SetUp()
{
    ASSERT_TRUE(_context.isValid()) << _context.error();
    // Must come before readGPUInfo, from which the configuration learns what is supported; the
    // assertion below confirms that the choice took effect.
    testsupport::hideGLExtensions(_vertexArrayObjects
                                      ? std::vector<std::string>()
                                      : std::vector<std::string>{"vertex_array_object"});
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    ASSERT_EQ(Configuration::getInstance()->supportsVertexArrayObjects(), _vertexArrayObjects);
    // Bindings remembered from an earlier context could make the cache skip calls that this one
    // needs.
    GL::invalidateStateCache();
    Director::createInstance();
    Director* director = Director::getInstance();
    // No GL view here: the fixture's context stands in for it.
    renderer()->initGLView();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, SIZE, 0, SIZE, -1024, 1024, &projection);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
}

void RenderFixture::TearDown()
{
    for (GLuint texture : _textures)
        GL::deleteTexture(texture);
    // The states go before the programs they refer to.
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    Director::getInstance()->purgeDirector();
    GL::invalidateStateCache();
    // The hidden list outlasts the fixture, so it is emptied for the tests that follow.
    testsupport::hideGLExtensions({});
}

Renderer* RenderFixture::renderer() const
{
    return Director::getInstance()->getRenderer();
}

GLuint RenderFixture::solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint8_t pixel[4] = {r, g, b, a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2D(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    _textures.push_back(texture);
    return texture;
}

TexturedQuad RenderFixture::quad(float x, float y, float w, float h)
{
    TexturedQuad q;
    initQuad(q);
    const Color4B white(255, 255, 255, 255);
    // The v coordinate runs downwards, 0 at the top corners and 1 at the bottom ones.
    q.tl = {Vec3(x, y + h, 0), white, {0, 0}};
    q.bl = {Vec3(x, y, 0), white, {0, 1}};
    q.tr = {Vec3(x + w, y + h, 0), white, {1, 0}};
    q.br = {Vec3(x + w, y, 0), white, {1, 1}};
    return q;
}
