/*
 * Gives each test a fresh view and running scene, turns simple calls into touch events, steps time
 * and reads back drawn pixels. Touches go through the director's event dispatcher, so listeners
 * see them as they would see real ones. Setup and teardown also reset state that outlives a test,
 * such as caches, the director and the screen query, and their order matters.
 */
#include "ExtensionStage.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "math/Mat4.h"
#include "platform/Device.h"
#include "platform/ENEAGLView.h"
#include "platform/ENES2Renderer.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

using namespace engine;

void ExtensionStage::SetUp()
{
    // The cached state may describe an earlier context, and trusting it could skip GL calls that
    // this one needs.
    GL::invalidateStateCache();
    setScreenQuery([] { return ScreenInfo{}; });
    _view = support::openDirectorView(WIDTH, HEIGHT);
    ASSERT_NE(_view, nullptr);
    _scene = Scene::create();
    support::runScene(_scene);
}

void ExtensionStage::TearDown()
{
    // Cleared first, so that pending objects go while the caches and the director still exist. The
    // view is released after them because freeing GL objects needs its context.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    GL::invalidateStateCache();
    safeRelease(_view);
    _touches.clear();
    setScreenQuery(nullptr);
}

// Made on first use and owned by the map: the pointer is good until touchBegan for the same id or
// TearDown.
Touch* ExtensionStage::touch(int id)
{
    std::unique_ptr<Touch>& slot = _touches[id];
    if (!slot)
        slot = std::make_unique<Touch>();
    return slot.get();
}

void ExtensionStage::send(int code, float x, float y, int id)
{
    Touch* finger = touch(id);
    // View points run from the top.
    finger->setTouchInfo(id, x, HEIGHT - y);
    // Lives on the stack, so listeners must not keep it past the dispatch.
    EventTouch event;
    event.setEventCode(static_cast<EventTouch::EventCode>(code));
    event.setTouches({finger});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void ExtensionStage::touchBegan(float x, float y, int id)
{
    _touches.erase(id); // a new finger captures a new start point
    send(0, x, y, id);
}

void ExtensionStage::touchMoved(float x, float y, int id) { send(1, x, y, id); }
void ExtensionStage::touchEnded(float x, float y, int id) { send(2, x, y, id); }
void ExtensionStage::touchCancelled(float x, float y, int id) { send(3, x, y, id); }

void ExtensionStage::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        support::stepFrame(1.0f / 60.0f);
}

void ExtensionStage::drawFrame(bool transformsUpdated)
{
    Director* director = Director::getInstance();
    _view->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, _view->getRenderer()->defaultFrameBuffer());
    glViewport(0, 0, WIDTH, HEIGHT);
    // glClear obeys the scissor box, so one left on would clear only part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Visiting only queues the draw commands; render below carries them out.
    _scene->visit(director->getRenderer(), Mat4::IDENTITY, transformsUpdated);
    director->getRenderer()->render();
}

testsupport::Pixel ExtensionStage::readPixel(int x, int y) const
{
    const std::vector<std::uint8_t> pixels = _view->readFramePixels();
    // Four bytes per pixel, row by row: with a width of 240, (3, 2) starts at (2 * 240 + 3) * 4 =
    // 1932. Past the end of the data, a default pixel is returned.
    const std::size_t at = static_cast<std::size_t>((y * _view->getWidth() + x) * 4);
    if (at + 3 >= pixels.size())
        return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
