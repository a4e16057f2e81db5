/*
 * Gives a test a live engine view to draw nodes into, then reads the pixels back. The view is
 * opened once, drawn into and sampled as often as needed, then closed; the director singleton and
 * its renderer are shared by all these steps. Opening and closing must pair up, because closing
 * gives back the reference that opening took.
 */
#include "support/DirectorView.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/ENES2Renderer.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"

#include <vector>

namespace support {

engine::ENEAGLView* openDirectorView(int widthPixels, int heightPixels)
{
    engine::Director::createInstance();
    engine::ENEAGLView* view =
        engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, static_cast<float>(widthPixels),
                                                       static_cast<float>(heightPixels)),
                                          engine::kEAGLColorFormatRGBA8, 0x88F0);
    // The director made above stays alive on this path.
    if (view == nullptr)
        return nullptr;
    view->retain();
    view->layoutSubviews();
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithEAGLView(view));
    director->setProjection(engine::Director::Projection::TWO_D);
    return view;
}

void closeDirectorView(engine::ENEAGLView*& view)
{
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // A second pass, for whatever was autoreleased while the caches and the director were going.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The cached GL state described a context that is going away; a later view must not skip calls
    // because of it.
    engine::GL::invalidateStateCache();
    engine::safeRelease(view);
}

void drawIntoView(engine::ENEAGLView* view, engine::Node* node)
{
    view->makeCurrent();
    // A test may have left another frame buffer bound, so the view's own is bound before clearing.
    glBindFramebuffer(GL_FRAMEBUFFER, view->getRenderer()->defaultFrameBuffer());
    glViewport(0, 0, view->getWidth(), view->getHeight());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    node->visit(renderer, engine::Mat4::IDENTITY, true);
    renderer->render();
}

testsupport::Pixel viewPixel(const engine::ENEAGLView* view, int x, int y)
{
    const std::vector<std::uint8_t> pixels = view->readFramePixels();
    // Four bytes per pixel, row after row: in a view 64 wide, pixel (3, 2) starts at (2 * 64 + 3)
    // * 4 = 524.
    const std::size_t at = static_cast<std::size_t>((y * view->getWidth() + x) * 4);
    if (x < 0 || y < 0 || at + 3 >= pixels.size())
        return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

} // namespace support
