#pragma once

#include <memory>

struct SDL_Window;

namespace engine {

// A GL context sharing its objects with the one current where it is made, for another thread to
// make current: textures it creates are the main context's too. Made and destroyed on the main
// thread; current on one other thread between makeCurrent and release.
class SharedGLContext
{
public:
    // Null when no context is current or the platform cannot share one.
    static std::unique_ptr<SharedGLContext> create();
    SharedGLContext(const SharedGLContext&) = delete;
    SharedGLContext& operator=(const SharedGLContext&) = delete;
    // The using thread must have released it.
    ~SharedGLContext();

    bool makeCurrent();
    // Called by the using thread as it ends, whether or not makeCurrent succeeded: it also lets
    // go of what SDL kept for that thread.
    void release();

private:
    SharedGLContext() = default;

    // A context is made current on a surface: a hidden one of its own, as one surface is current
    // on one thread at a time.
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

} // namespace engine
