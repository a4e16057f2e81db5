/*
 * Gives rendering tests a small GL surface with a director, and a plain coloured rectangle to put
 * on it. SetUp makes one unit equal one pixel, with the origin at the bottom left; drawFrame
 * clears the surface and draws a scene; TearDown frees the caches and the director.
 */
#include "DrawStage.h"

#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "support/RunningScene.h"

using namespace engine;

void DrawStage::SetUp()
{
    ASSERT_TRUE(_context.isValid()) << _context.error();
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    // The cache may hold bindings from an earlier context, and would then skip GL calls that this
    // one needs.
    GL::invalidateStateCache();
    Director::createInstance();
    Director* director = Director::getInstance();
    director->setWindowSize(Size(SIZE, SIZE));
    director->getRenderer()->initGLView();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, SIZE, 0, SIZE, -1024, 1024, &projection);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    glViewport(0, 0, SIZE, SIZE);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawStage::TearDown()
{
    // Objects still in the pool go first, while the director and the program caches they may use
    // exist.
    support::drainAutoreleasePool();
    DrawPrimitives::free();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    // SetUp returns early when the context is invalid, and then there may be no director to purge.
    if (Director::getInstance() != nullptr)
        Director::getInstance()->purgeDirector();
    GL::invalidateStateCache();
}

void DrawStage::drawFrame(Node* root)
{
    _context.clear(0, 0, 0, 1);
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Visiting only queues commands; render then runs them, so the nodes must live until it
    // returns.
    root->visit(renderer, Mat4::IDENTITY, true);
    renderer->render();
}

ColorRect* ColorRect::create(const Color4B& color, float x, float y, float width, float height)
{
    auto* node = new ColorRect();
    node->init();
    node->_color = color;
    node->setPosition(x, y);
    node->setContentSize(Size(width, height));
    node->autorelease();
    return node;
}

void ColorRect::draw(Renderer* renderer, const Mat4& transform, bool)
{
    _command.init(_globalZOrder);
    _command.func = [this, transform]() {
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
        program->use();
        // The transform goes to the program as its model-view matrix, so the corners below stay in
        // local coordinates.
        program->setUniformsForBuiltins(transform);
        const GLfloat color[4] = {_color.r / 255.0f, _color.g / 255.0f, _color.b / 255.0f,
                                  _color.a / 255.0f};
        program->setUniformLocationWith4fv(program->getUniformLocation("u_color"), color, 1);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        const float w = _contentSize.width;
        const float h = _contentSize.height;
        const GLfloat corners[8] = {0, 0, w, 0, w, h, 0, h};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    };
    renderer->addCommand(&_command);
}
