/*
 * Makes a second GL ES 2 context that shares objects with the caller's current one, on a hidden
 * window of its own. Creation borrows SDL's process-wide GL attributes and the thread's current
 * context and puts both back; afterwards the other thread brackets its work with makeCurrent and
 * release.
 */
#include "platform/SharedGLContext.h"

#include "base/Log.h"

#include <SDL2/SDL_thread.h>
#include <SDL2/SDL_video.h>

namespace engine {

std::unique_ptr<SharedGLContext> SharedGLContext::create()
{
    SDL_Window* const mainWindow = SDL_GL_GetCurrentWindow();
    const SDL_GLContext mainContext = SDL_GL_GetCurrentContext();
    if (mainWindow == nullptr || mainContext == nullptr)
        return nullptr;
    // Owned from here on, so the early returns below free whatever has been made so far.
    std::unique_ptr<SharedGLContext> shared(new SharedGLContext());
    shared->_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (shared->_window == nullptr)
    {
        log("SharedGLContext: no surface: %s", SDL_GetError());
        return nullptr;
    }
    // These attributes apply to every context SDL creates later, so the values in force are kept
    // and restored after this one.
    int profile = 0, major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Sharing is with whatever context is current during creation, so the main one must still be
    // current here.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    shared->_context = SDL_GL_CreateContext(shared->_window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    // Making a context makes it current here: the main one goes back.
    SDL_GL_MakeCurrent(mainWindow, mainContext);
    if (shared->_context == nullptr)
    {
        log("SharedGLContext: no shared context: %s", SDL_GetError());
        return nullptr;
    }
    return shared;
}

SharedGLContext::~SharedGLContext()
{
    // The context goes before the window it was created for.
    if (_context != nullptr)
        SDL_GL_DeleteContext(_context);
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
}

bool SharedGLContext::makeCurrent()
{
    return SDL_GL_MakeCurrent(_window, _context) == 0;
}

void SharedGLContext::release()
{
    // A null context detaches the thread's current one, which leaves it free to be destroyed from
    // the main thread.
    SDL_GL_MakeCurrent(_window, nullptr);
    // SDL keeps the current context (and its errors) in storage of the thread, which it frees
    // only for threads it made itself.
    SDL_TLSCleanup();
}

} // namespace engine
