/*
 * Builds an SDL window with an OpenGL ES 2 renderer, shows finished frames in it, and passes
 * touches and keyboard notices on to the engine. Creation runs from viewWithFrame through
 * initWithFrame to setupSurfaceWithSharegroup; layoutSubviews then takes the surface size from the
 * window. A frame drawn offscreen goes through swapBuffers, which resolves, discards and copies
 * it, while one drawn to the window is just swapped. Three units meet here: view points from the
 * platform, pixels in the surface and design points in the GL view, with the content scale factor
 * joining the first two.
 */
#include "platform/ENEAGLView.h"

#include "director/Director.h"
#include "events/IMEDispatcher.h"
#include "extension/ENCustomUITextField.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "platform/ENES2Renderer.h"
#include "platform/GLView.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// SDL unloads the GL driver with its last window, and Mesa's driver does not survive being
// unloaded and loaded again cleanly (its global state is stranded). Once loaded, it stays.
void keepGLDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (path == nullptr || path[0] == '\0')
                return 0;
            // Matching is by part of the path, so versioned file names are found too. Returning 0
            // keeps the walk going, since a driver is usually spread over several libraries.
            for (const char* driver : {"libgallium", "_dri.so", "libEGL_mesa", "libglapi", "libGLESv2", "libEGL."})
            {
                if (std::strstr(path, driver) != nullptr)
                {
                    // RTLD_NOLOAD loads nothing new; it reopens the library already in memory, and
                    // RTLD_NODELETE then pins it there for the rest of the process. The handle is
                    // not needed afterwards.
                    dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

} // namespace

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
// convertPixelFormat compares with this same text as a literal, so the two have to change
// together.
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormat565";

ENEAGLView* ENEAGLView::viewWithFrame(const Rect& frame)
{
    return viewWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

ENEAGLView* ENEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat)
{
    return viewWithFrame(frame, pixelFormat, 0, false, nullptr, false, 0);
}

ENEAGLView* ENEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat)
{
    return viewWithFrame(frame, pixelFormat, depthFormat, false, nullptr, false, 0);
}

ENEAGLView* ENEAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat,
                                      bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                      std::uint32_t numberOfSamples)
{
    // The new view is owned here until its setup is decided. A failed one is released at once, and
    // the destructor copes with whatever part was built; a good one goes to the autorelease pool,
    // so a caller that keeps it must retain it.
    auto* view = new ENEAGLView();
    if (!view->initWithFrame(frame, pixelFormat, depthFormat, preserveBackbuffer, sharegroup, multiSampling,
                             numberOfSamples))
    {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ENEAGLView::initWithFrame(const Rect& frame, const std::string& pixelFormat, std::uint32_t depthFormat,
                               bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                               std::uint32_t numberOfSamples)
{
    // SDL's own handlers would turn SIGINT and SIGTERM into a quit event that only a run loop
    // reads; the run loop handles the signals itself, and without one they stop the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        engine::log("ENEAGLView: no video: %s", SDL_GetError());
        return false;
    }
    // Tells the destructor that there is a subsystem start to undo. SDL counts starts and stops,
    // so quitting without a start of our own could close video under another view.
    _videoStarted = true;

    // The picture lives in the renderer's own buffers and the window receives copies, unless
    // the view draws straight to the window.
    SDL_GL_ResetAttributes();
    // SDL reads these attributes when the window and the context are created, so they must all be
    // set before SDL_CreateWindow. The reset above drops values that an earlier view may have
    // left.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth and stencil as the view asks, for when it draws straight into the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthFormat != 0 ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthFormat == 0x88F0 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // A frame size below one point truncates to 0, so each side is raised to at least 1.
    _window = SDL_CreateWindow("Korvalle 2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(1, static_cast<int>(frame.size.width)),
                               std::max(1, static_cast<int>(frame.size.height)),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr)
    {
        engine::log("ENEAGLView: no window: %s", SDL_GetError());
        return false;
    }

    // Stored before the surface is set up, because setupSurfaceWithSharegroup takes its formats
    // and sample settings from these fields and not from arguments.
    _pixelFormat = pixelFormat;
    _depthFormat = depthFormat;
    _multiSampling = multiSampling;
    _requestedSamples = numberOfSamples;
    _preserveBackbuffer = preserveBackbuffer;
    // The bounds start at 0,0 and carry only the size; the position stays in _originalRect, from
    // which later keyboard shifts are worked out.
    _bounds = Rect(0.0f, 0.0f, frame.size.width, frame.size.height);
    _originalRect = frame;
    _frame = frame;

    if (!setupSurfaceWithSharegroup(sharegroup))
        return false;
    // Runs after the renderer has made its context, when the driver's libraries are loaded and can
    // be found.
    keepGLDriverLoaded();

    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &drawableHeight);
    // Pixels per view point, taken from the width alone: a drawable 1600 wide for bounds 800 wide
    // gives 2. A zero width falls back to 1 instead of dividing by zero.
    _contentScaleFactor = _bounds.size.width > 0.0f ? drawableWidth / _bounds.size.width : 1.0f;
    return true;
}

bool ENEAGLView::setupSurfaceWithSharegroup(void* sharegroup)
{
    _renderer = ENES2Renderer::create(_depthFormat, convertPixelFormat(_pixelFormat), sharegroup, _multiSampling,
                                      _requestedSamples, _window);
    if (_renderer == nullptr)
        detail::assertionFailed(__func__, __FILE__, __LINE__, "OpenGL ES 2.O is required.");

    _context = _renderer->context();
    // A strict ES 2.0 driver may lack the blit and the discard; presenting then falls back.
    _presenter = std::make_unique<ENFramePresenter>(ENFramePresenter::findCurrent());
    // A cached answer that swapBuffers relies on, so it must be renewed whenever the presenter is
    // replaced, as setPresenterFunctions does.
    _discardFramebufferSupported = _presenter->functions().discard != nullptr;
    // Multisampling was only a request until now. The renderer's answer replaces it, and from here
    // on the field decides whether swapBuffers resolves.
    _multiSampling = _renderer->isMultiSampling();
    printPendingGLError("-[ENEAGLView setupSurfaceWithSharegroup:]", __LINE__);
    return true;
}

ENEAGLView::~ENEAGLView()
{
    // Tearing down makes this view's context current and then none; another view's context that
    // was current is made current again, or that view's next GL calls would go nowhere.
    SDL_Window* const otherWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext otherContext = SDL_GL_GetCurrentContext();
    if (_presenter != nullptr)
    {
        // The presenter goes first, with this view's context current, while the renderer that
        // supplied the context still exists. The window goes last because the renderer was created
        // on it.
        makeCurrent();
        _presenter.reset();
    }
    _renderer.reset();
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
    // Restores only a context that belongs to someone else; this view's own context and window are
    // gone by now.
    if (otherContext != nullptr && otherContext != _context && otherWindow != nullptr && otherWindow != _window)
        SDL_GL_MakeCurrent(otherWindow, otherContext);
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t ENEAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    // Any name other than the 565 one, an empty or unknown one included, gives RGBA8.
    return pixelFormat == "EAGLColorFormat565" ? GL_RGB565 : GL_RGBA8;
}

int ENEAGLView::getWidth() const
{
    // The bounds are truncated before scaling and the product again after it: 333.5 points at
    // scale 1.5 become 333, then 499.5, then 499, where scaling first would give 500.
    return static_cast<int>(static_cast<int>(_bounds.size.width) * _contentScaleFactor);
}

int ENEAGLView::getHeight() const
{
    return static_cast<int>(static_cast<int>(_bounds.size.height) * _contentScaleFactor);
}

void ENEAGLView::makeCurrent() const
{
    // Does nothing until both window and context exist, so a partly built view can call it.
    if (_window != nullptr && _context != nullptr)
        SDL_GL_MakeCurrent(_window, _context);
}

void ENEAGLView::layoutSubviews()
{
    if (_renderer == nullptr)
        return;
    makeCurrent();
    // The answer is not needed: the backing size is taken either way.
    _renderer->resizeFromLayer(_window);
    // Besides giving the surface size, a width above 0 marks the view as laid out, which
    // setDrawsToWindow checks before it redraws.
    _size = Size(static_cast<float>(_renderer->backingWidth()), static_cast<float>(_renderer->backingHeight()));

    // A resized surface must never show an empty picture.
    if (Director* director = Director::getInstance())
        director->drawScene();
}

void ENEAGLView::setPresenterFunctions(const ENFramePresenter::Functions& functions)
{
    makeCurrent();
    // The assignment builds the new presenter and destroys the old one, so this view's context has
    // to be current by then.
    _presenter = std::make_unique<ENFramePresenter>(functions);
    _discardFramebufferSupported = functions.discard != nullptr;
}

void ENEAGLView::setDrawsToWindow(bool drawsToWindow)
{
    // An unchanged mode returns early, which spares a reallocation and an extra drawn frame.
    if (_renderer == nullptr || _renderer->drawsToWindow() == drawsToWindow)
        return;
    makeCurrent();
    _renderer->setDrawsToWindow(drawsToWindow);
    // Before the first layout, that layout takes the new target.
    if (_size.width > 0.0f)
        layoutSubviews();
}

bool ENEAGLView::drawsToWindow() const
{
    return _renderer != nullptr && _renderer->drawsToWindow();
}

void ENEAGLView::swapBuffers()
{
    if (_renderer == nullptr)
        return;
    // The picture is already in the window's own buffer, so there is nothing to resolve or copy.
    if (_renderer->drawsToWindow())
    {
        if (_window != nullptr)
            SDL_GL_SwapWindow(_window);
        return;
    }
    const GLuint defaultFramebuffer = _renderer->defaultFrameBuffer();
    const GLsizei width = _renderer->backingWidth();
    const GLsizei height = _renderer->backingHeight();

    // Must come before the discard and the copy: it moves the samples into the default frame
    // buffer, which is the one presented below.
    if (_multiSampling)
        _presenter->resolve(_renderer->msaaFrameBuffer(), defaultFramebuffer, width, height);

    if (_discardFramebufferSupported)
    {
        if (_multiSampling)
        {
            // Once resolved, the samples are no longer needed. The colour entry stands first
            // because a count of 1, used when there is no depth buffer, passes on just that entry.
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
            _presenter->discard(GL_READ_FRAMEBUFFER, _depthFormat != 0 ? 2 : 1, attachments);
            glBindRenderbuffer(GL_RENDERBUFFER, _renderer->colorRenderBuffer());
        }
        else if (_depthFormat != 0)
        {
            // Without multisampling the colour buffer still holds the picture to be presented, so
            // only depth may be dropped.
            const GLenum attachments[] = {GL_DEPTH_ATTACHMENT};
            glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer);
            _presenter->discard(GL_FRAMEBUFFER, 1, attachments);
        }
    }

    // Presenting: the window's own frame buffer receives a copy of the picture.
    if (_window != nullptr)
    {
        // Asked for at every frame, because the window can differ in size from the backing buffers
        // until the next layout; the presenter gets both sizes.
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GL_GetDrawableSize(_window, &windowWidth, &windowHeight);
        _presenter->present(defaultFramebuffer, width, height, windowWidth, windowHeight);
        SDL_GL_SwapWindow(_window);
    }

    // Leaves the buffer that the next frame is drawn into bound: the multisampled one if there is
    // one, otherwise the default one.
    glBindFramebuffer(GL_FRAMEBUFFER, _multiSampling ? _renderer->msaaFrameBuffer() : defaultFramebuffer);
}

// Reads through whichever context is current, so this view's must be. With multisampling the
// default frame buffer receives the picture only when swapBuffers resolves it, so an earlier call
// reads the previous content. Without a renderer the result is empty.
std::vector<std::uint8_t> ENEAGLView::readFramePixels() const
{
    std::vector<std::uint8_t> pixels;
    if (_renderer == nullptr)
        return pixels;
    const int width = _renderer->backingWidth();
    const int height = _renderer->backingHeight();
    // The cast comes first so that the whole product is computed in size_t and not in int.
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, _renderer->defaultFrameBuffer());
    // Packs rows without padding, as the buffer size assumes. With an alignment of 8 left by other
    // code, a row of 3 pixels would take 16 bytes instead of 12 and the read would run past the
    // end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Puts back the caller's binding, so reading in the middle of a frame does not redirect later
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return pixels;
}

void ENEAGLView::handleTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches)
{
    Director* director = Director::getInstance();
    GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    if (glView == nullptr)
        return;

    // The handlers take ten entries at a time; a longer set goes on in further calls so that
    // no finger's end or cancel is lost.
    const int total = static_cast<int>(touches.size());
    // 23 touches go out as calls of 10, 10 and 3. An empty set makes no call at all.
    for (int first = 0; first < total; first += MAX_TOUCHES_PER_CALL)
    {
        std::intptr_t ids[MAX_TOUCHES_PER_CALL] = {};
        float xs[MAX_TOUCHES_PER_CALL] = {};
        float ys[MAX_TOUCHES_PER_CALL] = {};
        const int count = std::min(total - first, MAX_TOUCHES_PER_CALL);
        for (int i = 0; i < count; ++i)
        {
            const PlatformTouch& touch = touches[static_cast<std::size_t>(first + i)];
            ids[i] = touch.id;
            // View points become surface pixels, the unit the GL view expects: 10.5 at scale 2
            // becomes 21.
            xs[i] = touch.x * _contentScaleFactor;
            ys[i] = touch.y * _contentScaleFactor;
        }

        switch (phase)
        {
        case TouchPhase::BEGAN:
            glView->handleTouchesBegin(count, ids, xs, ys);
            break;
        case TouchPhase::MOVED:
            glView->handleTouchesMove(count, ids, xs, ys);
            break;
        case TouchPhase::ENDED:
            glView->handleTouchesEnd(count, ids, xs, ys);
            break;
        case TouchPhase::CANCELLED:
            glView->handleTouchesCancel(count, ids, xs, ys);
            break;
        }
    }
}

void ENEAGLView::touchesBegan(const std::vector<PlatformTouch>& touches)
{
    // Editing ends before the touch is handed on, so the game's handlers run after the edit box
    // has given up the keyboard.
    if (_keyboardShown)
        handleTouchesAfterKeyboardShow();
    handleTouches(TouchPhase::BEGAN, touches);
}

// A touch on the game while an edit box holds the keyboard ends that box's editing.
void ENEAGLView::handleTouchesAfterKeyboardShow()
{
    // The cast gives null both when nobody holds the keyboard and when the holder is another kind
    // of delegate; neither is disturbed.
    auto* field = dynamic_cast<extension::ENCustomUITextField*>(IMEDispatcher::sharedDispatcher()->getDelegateWithIME());
    if (field != nullptr && field->isFirstResponder())
        field->resignFirstResponder();
}

void ENEAGLView::touchesMoved(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::MOVED, touches);
}

void ENEAGLView::touchesEnded(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::ENDED, touches);
}

void ENEAGLView::touchesCancelled(const std::vector<PlatformTouch>& touches)
{
    handleTouches(TouchPhase::CANCELLED, touches);
}

bool ENEAGLView::becomeFirstResponder()
{
    _firstResponder = true;
    // SDL delivers text events only between this call and SDL_StopTextInput, so the flag and SDL's
    // state have to change together.
    SDL_StartTextInput();
    // Typed text and backspace then reach the IME dispatcher through the run loop.
    return true;
}

bool ENEAGLView::resignFirstResponder()
{
    _firstResponder = false;
    SDL_StopTextInput();
    return true;
}

void ENEAGLView::removeFromSuperview()
{
    // The window is hidden, not destroyed: the renderer and its context still depend on it until
    // the destructor runs.
    if (_window != nullptr)
        SDL_HideWindow(_window);
}

namespace {

// The platform's small system font size, which keeps the caret above the keyboard's top.
constexpr float kSmallSystemFontSize = 12.0f;

Rect scaled(const Rect& rect, float sx, float sy)
{
    return Rect(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

} // namespace

// The desktop has one orientation: the portrait rule of the platform's newer systems.
void ENEAGLView::onKeyboardNotification(KeyboardNotification kind, const Rect& beginRect, const Rect& endRect,
                                        float duration)
{
    const float viewHeight = _bounds.size.height;
    Rect begin = beginRect;
    Rect end = endRect;
    // Turns a top-left origin into a bottom-left one. In a view 480 high, a keyboard at y 264 with
    // height 216 gets y 480 - 264 - 216 = 0, the bottom edge.
    begin.origin.y = viewHeight - begin.origin.y - begin.size.height;
    end.origin.y = viewHeight - end.origin.y - end.size.height;

    // First step of the unit change, from view points to pixels; the GL view's scale below takes
    // pixels to design points. With a content scale of 2 and a GL view scale of 1.5, a height of
    // 216 becomes 432 and then 288, if no viewport offset applies.
    begin = scaled(begin, _contentScaleFactor, _contentScaleFactor);
    end = scaled(end, _contentScaleFactor, _contentScaleFactor);

    Director* director = Director::getInstance();
    GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    if (glView != nullptr)
    {
        const float offsetY = glView->getViewPortRect().origin.y;
        if (offsetY < 0.0f)
        {
            begin.origin.y += offsetY;
            begin.size.height -= offsetY;
            end.size.height -= offsetY;
        }
        // A scale of 0 leaves that axis in pixels instead of dividing by zero.
        const float sx = glView->getScaleX() != 0.0f ? 1.0f / glView->getScaleX() : 1.0f;
        const float sy = glView->getScaleY() != 0.0f ? 1.0f / glView->getScaleY() : 1.0f;
        begin = scaled(begin, sx, sy);
        end = scaled(end, sx, sy);
    }

    IMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    switch (kind)
    {
    case KeyboardNotification::WILL_SHOW:
        // Kept before it is dispatched, so a handler that calls
        // doAnimationWhenAnotherEditBeClicked in response already repeats this notice and not an
        // older one.
        _keyboardShowNotification = info;
        _hasKeyboardShowNotification = true;
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case KeyboardNotification::DID_SHOW:
        // The handlers run before _keyboardShown changes, here and in DID_HIDE, so one that asks
        // isKeyboardShown still gets the previous state.
        dispatcher->dispatchKeyboardDidShow(info);
        // Built from the rectangle as it was passed in, so the caret stays in view points, unlike
        // the converted rectangles in info.
        _caretRect = endRect;
        _caretRect.origin.y = viewHeight - (endRect.origin.y + endRect.size.height + kSmallSystemFontSize);
        _caretRect.size.height = 0.0f;
        _keyboardShown = true;
        break;
    case KeyboardNotification::WILL_HIDE:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case KeyboardNotification::DID_HIDE:
        _caretRect = Rect();
        dispatcher->dispatchKeyboardDidHide(info);
        _keyboardShown = false;
        break;
    }
}

void ENEAGLView::doAnimationWhenKeyboardMoveWithDuration(float, float distance)
{
    // No animation system on the desktop: the frame takes its final place at once.
    Director* director = Director::getInstance();
    GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    const float scaleY = glView != nullptr ? glView->getScaleY() : 1.0f;
    // Design points to pixels to view points: a distance of 90 at GL view scale 1.5 and content
    // scale 2 gives 67.5.
    const float shift = std::max(distance, 0.0f) * scaleY / _contentScaleFactor;

    // Each shift starts from the original frame, so repeated calls replace one another and do not
    // add up.
    _frame = _originalRect;
    _frame.origin.y -= shift;
    if (_originalRect.size.height > _originalRect.size.width)
        std::swap(_frame.size.width, _frame.size.height);
}

void ENEAGLView::doAnimationWhenAnotherEditBeClicked()
{
    // Before the first WILL_SHOW there is nothing to repeat. Hiding the keyboard does not clear
    // the kept notice, and the next WILL_SHOW overwrites it.
    if (_hasKeyboardShowNotification)
        IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(_keyboardShowNotification);
}

} // namespace engine
