/*
 * Ties the engine's drawing surface to one ENEAGLView. The factories either wrap a view made
 * elsewhere or have one made through the init methods, and both ways end in setEAGLView, which
 * takes a reference and sizes the surface from the view. Swapping, the keyboard and the content
 * scale are then passed on to that view, each after a check for null. end() takes the view off the
 * screen and gives up the reference.
 */
#include "platform/GLView.h"

#include "base/Macros.h"
#include "platform/ENDirectorCaller.h"
#include "platform/ENEAGLView.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

constexpr std::uint32_t kDepth24Stencil8 = 0x88F0;

} // namespace

GLView* GLView::createWithEAGLView(ENEAGLView* eaglView)
{
    ENGINE_ASSERT(eaglView != nullptr && "createWithEAGLView needs a view");
    auto* view = new GLView();
    view->setEAGLView(eaglView);
    view->autorelease();
    return view;
}

GLView* GLView::create(const std::string& viewName)
{
    auto* view = new GLView();
    if (!view->initWithFullScreen(viewName))
    {
        // Not yet autoreleased at this point, so the reference from new is dropped by hand; after
        // autorelease the pool would drop it a second time.
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect)
{
    auto* view = new GLView();
    if (!view->initWithRect(viewName, rect))
    {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLView::~GLView()
{
    safeRelease(_eaglView);
}

void GLView::setEAGLView(ENEAGLView* eaglView)
{
    // Retained before the old view is released, so that passing in the view already held cannot
    // destroy it between the two steps.
    eaglView->retain();
    safeRelease(_eaglView);
    _eaglView = eaglView;
    const float width = static_cast<float>(eaglView->getWidth());
    const float height = static_cast<float>(eaglView->getHeight());
    _screenSize = Size(width, height);
    _designResolutionSize = Size(width, height);
}

bool GLView::initWithRect(const std::string& viewName, const Rect& rect)
{
    // The view name is not used.
    ENEAGLView* eaglView =
        ENEAGLView::viewWithFrame(rect, kEAGLColorFormatRGB565, kDepth24Stencil8, false, nullptr, false, 0);
    if (eaglView == nullptr)
        return false;
    setEAGLView(eaglView);
    return true;
}

bool GLView::initWithFullScreen(const std::string& viewName)
{
    Rect bounds(0.0f, 0.0f, 1024.0f, 768.0f);
    SDL_DisplayMode mode{};
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // see ENEAGLView
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        // If the query fails or reports an empty mode, the 1024 x 768 bounds stand.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            bounds = Rect(0.0f, 0.0f, static_cast<float>(mode.w), static_cast<float>(mode.h));
        // SDL counts subsystem inits, so this undoes just the one above and leaves video running
        // for anyone who started it earlier.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return initWithRect(viewName, bounds);
}

void GLView::end()
{
    ENDirectorCaller::destroy();
    // Needs the pointer, so it comes before the release below.
    if (_eaglView != nullptr)
        _eaglView->removeFromSuperview();
    safeRelease(_eaglView);
}

void GLView::swapBuffers()
{
    if (_eaglView != nullptr)
        _eaglView->swapBuffers();
}

void GLView::setIMEKeyboardState(bool open)
{
    if (_eaglView == nullptr)
        return;
    if (open)
        _eaglView->becomeFirstResponder();
    else
        _eaglView->resignFirstResponder();
}

float GLView::getContentScaleFactor() const
{
    return _eaglView != nullptr ? _eaglView->getContentScaleFactor() : 1.0f;
}

} // namespace engine
