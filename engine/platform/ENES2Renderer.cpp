/*
 * Creates an OpenGL ES 2.0 context on an SDL window and owns the frame and render buffers that are
 * drawn into. create runs init, which makes the context current and generates the buffer names;
 * the buffers have no storage until resizeFromLayer has run, so that call must come before drawing
 * into them and again when the window's size changes. Formats and the sample count are kept in
 * members, so a resize can rebuild the storage on its own. The destructor makes the context
 * current, deletes the names and then the context.
 */
#include "platform/ENES2Renderer.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/ENFramePresenter.h"
#include "renderer/GLContextSerial.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// resizeFromLayer compares the depth format with this value to decide whether the depth buffer is
// attached as the stencil buffer too.
constexpr GLenum kDepth24Stencil8 = 0x88F0;

void assertName(GLuint name, const char* message)
{
    if (name == 0)
        detail::assertionFailed(__func__, __FILE__, __LINE__, message);
}

} // namespace

void printPendingGLError(const char* method, int line)
{
    // glGetError also clears the flag it returns. The error may have been raised well before this
    // call, by any GL call since the last check.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGL error 0x%04X in %s %d\n", error, method, line);
}

std::unique_ptr<ENES2Renderer> ENES2Renderer::create(std::uint32_t depthFormat, std::uint32_t pixelFormat,
                                                     void* shareContext, bool multiSampling,
                                                     std::uint32_t requestedSamples, SDL_Window* window)
{
    // The constructor is private, so std::make_unique could not reach it. When init fails, this
    // pointer runs the destructor, which releases what init had made by then.
    std::unique_ptr<ENES2Renderer> renderer(new ENES2Renderer());
    if (!renderer->init(depthFormat, pixelFormat, shareContext, multiSampling, requestedSamples, window))
        return nullptr;
    return renderer;
}

bool ENES2Renderer::init(std::uint32_t depthFormat, std::uint32_t pixelFormat, void* shareContext,
                         bool multiSampling, std::uint32_t requestedSamples, SDL_Window* window)
{
    if (window == nullptr)
        return false;
    // SDL reads these attributes while it creates a context, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    if (shareContext != nullptr)
    {
        // SDL shares objects with whichever context is current at creation, so the share context
        // has to be current by then.
        SDL_GL_MakeCurrent(window, shareContext);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    }
    _context = SDL_GL_CreateContext(window);
    // The attribute is global to SDL; left at 1, it would make the next context share as well.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (_context == nullptr)
        return false;
    GL::contextCreated(_context);
    if (SDL_GL_MakeCurrent(window, _context) != 0)
        return false;
    // Set only once the context is current; while it is null, the destructor does not try to make
    // the context current.
    _window = window;

    // Multisampled storage and its resolve are ES 3.0's; a strict ES 2.0 driver draws without.
    if (multiSampling && !ENFramePresenter::findCurrent().multisampling)
    {
        log("ENES2Renderer: this GL has no multisampling; drawing without it");
        multiSampling = false;
    }
    _depthFormat = depthFormat;
    _pixelFormat = pixelFormat;
    _multiSampling = multiSampling;

    glGenFramebuffers(1, &_defaultFramebuffer);
    assertName(_defaultFramebuffer, "Can't create default frame buffer");
    glGenRenderbuffers(1, &_colorRenderbuffer);
    assertName(_colorRenderbuffer, "Can't create default render buffer");
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    // The attachment outlasts changes of storage, so resizeFromLayer reallocates the colour buffer
    // without attaching it again.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRenderbuffer);

    if (_multiSampling)
    {
        GLint maxSamplesAllowed = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamplesAllowed);
        // Asking for 8 samples where the driver allows 4 gives 4.
        _samplesToUse = std::min(static_cast<std::uint32_t>(maxSamplesAllowed), requestedSamples);
        glGenFramebuffers(1, &_msaaFramebuffer);
        assertName(_msaaFramebuffer, "Can't create default MSAA frame buffer");
        glBindFramebuffer(GL_FRAMEBUFFER, _msaaFramebuffer);
    }

    printPendingGLError("-[ENES2Renderer initWithDepthFormat:withPixelFormat:withSharegroup:withMultiSampling:"
                        "withNumberOfSamples:]",
                        __LINE__);
    return true;
}

ENES2Renderer::~ENES2Renderer()
{
    if (_context == nullptr)
        return;
    // Buffer names belong to their context, so the deletions below reach the right objects only
    // while it is current.
    if (_window != nullptr)
        SDL_GL_MakeCurrent(_window, _context);
    for (GLuint* framebuffer : {&_defaultFramebuffer, &_msaaFramebuffer})
    {
        if (*framebuffer != 0)
            glDeleteFramebuffers(1, framebuffer);
        *framebuffer = 0;
    }
    for (GLuint* renderbuffer : {&_colorRenderbuffer, &_depthBuffer, &_msaaColorbuffer})
    {
        if (*renderbuffer != 0)
            glDeleteRenderbuffers(1, renderbuffer);
        *renderbuffer = 0;
    }
    if (SDL_GL_GetCurrentContext() == _context)
        SDL_GL_MakeCurrent(_window, nullptr);
    GL::contextDestroyed(_context);
    SDL_GL_DeleteContext(_context);
}

bool ENES2Renderer::resizeFromLayer(SDL_Window* layer)
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(layer != nullptr ? layer : _window, &width, &height);
    if (_drawsToWindow)
    {
        // The window's surface brings its own colour, depth and stencil.
        _backingWidth = width;
        // The offscreen buffers keep their old storage on this path; only the reported size
        // follows the window.
        _backingHeight = height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        printPendingGLError("-[ENES2Renderer resizeFromLayer:]", __LINE__);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);

    // The window system would allocate this storage from the layer; here it is ours.
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, _pixelFormat, width, height);
    // The allocated size is read back and used for the multisampled and depth storage below, so
    // that the attachments match.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &_backingWidth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &_backingHeight);

    if (_multiSampling)
    {
        if (_msaaColorbuffer != 0)
        {
            glDeleteRenderbuffers(1, &_msaaColorbuffer);
            _msaaColorbuffer = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _msaaFramebuffer);
        glGenRenderbuffers(1, &_msaaColorbuffer);
        assertName(_msaaColorbuffer, "Can't create MSAA color buffer");
        glBindRenderbuffer(GL_RENDERBUFFER, _msaaColorbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(_samplesToUse), _pixelFormat,
                                         _backingWidth, _backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColorbuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }

    printPendingGLError("-[ENES2Renderer resizeFromLayer:]", __LINE__);

    if (_depthFormat != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, _multiSampling ? _msaaFramebuffer : _defaultFramebuffer);
        // The name is made once and reused; a later resize replaces its storage.
        if (_depthBuffer == 0)
        {
            glGenRenderbuffers(1, &_depthBuffer);
            assertName(_depthBuffer, "Can't create depth buffer");
        }
        glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
        // Colour and depth need the same sample count, or the frame buffer is incomplete.
        if (_multiSampling)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(_samplesToUse), _depthFormat,
                                             _backingWidth, _backingHeight);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, _depthFormat, _backingWidth, _backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
        if (_depthFormat == kDepth24Stencil8)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    }

    printPendingGLError("-[ENES2Renderer resizeFromLayer:]", __LINE__);
    // Tests the frame buffer bound last: the multisampled one when multisampling, else the default
    // one.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::string ENES2Renderer::description() const
{
    // Only the low 32 bits of the address are printed: 0x7F0012345678 shows as 12345678.
    return formatToString("<%s = %08X | size = %ix%i>", "ENES2Renderer",
                          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)), _backingWidth,
                          _backingHeight);
}

} // namespace engine
