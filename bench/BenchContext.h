/*
 * Opens a hidden SDL window with an OpenGL ES 2.0 context, so drawing code can run without a
 * display. Failure does not throw: it prints SDL's error and leaves isValid() false, which callers
 * check before any GL call.
 */
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>

// An offscreen OpenGL ES 2.0 context, current from construction to destruction, for benchmarks
// that draw.
class BenchContext
{
public:
    BenchContext(int widthPixels, int heightPixels, bool withStencil = false)
    {
        // SDL_Init picks the video driver, so the hints come before it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Ctrl+C stops a benchmark as it stops any other program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_Init(SDL_INIT_VIDEO);
        // Attributes are read when the window and context are created; set later, they would have
        // no effect.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        if (withStencil)
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        _window = SDL_CreateWindow("bench", 0, 0, widthPixels, heightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        _context = _window != nullptr ? SDL_GL_CreateContext(_window) : nullptr;
        if (_context == nullptr)
            std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    }
    BenchContext(const BenchContext&) = delete;
    BenchContext& operator=(const BenchContext&) = delete;
    ~BenchContext()
    {
        if (_context != nullptr)
            SDL_GL_DeleteContext(_context);
        if (_window != nullptr)
            SDL_DestroyWindow(_window);
        // Shuts down all of SDL, so two of these must not overlap.
        SDL_Quit();
    }
    bool isValid() const { return _context != nullptr; }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};
