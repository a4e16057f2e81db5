#include "support/GLContext.h"

#include "renderer/OpenGL.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

// The GL driver (and the EGL loader SDL opens for it) keeps some allocations until the process
// ends and is unloaded with the last context. Kept loaded, its frames can be named, and the
// sanitizer told to leave them out.
int pinDriverLibrary(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr ||
                            std::strstr(name, "libLLVM") != nullptr ||
                            std::strstr(name, "libglapi") != nullptr ||
                            std::strstr(name, "libEGL") != nullptr))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Contexts that others make (the GL view's) load the driver too: pin it from the start.
const bool driverPinned = [] {
    const char* directory = std::getenv("LIBGL_DRIVERS_PATH");
    const std::string path =
        std::string(directory != nullptr ? directory : "/usr/lib/x86_64-linux-gnu/dri") +
        "/swrast_dri.so";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}();

} // namespace

// No library a test program loads is ever unloaded. SDL unloads what it opened (the EGL loader,
// D-Bus) when its last view goes, and a driver may drop a library it probed; when such a
// library held thread-local data, the leak sanitizer's tracer still reads that data at exit
// from the main thread's record, in memory that is gone, and dies of it after every test passed.
// Kept loaded, the memory stays. Calls from every library reach this one: the program's own
// definition comes first in the lookup.
extern "C" int dlclose(void*)
{
    return 0;
}

// Read by the leak sanitizer in sanitizer builds; ignored elsewhere.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libLLVM\nleak:libglapi\n";
}

namespace testsupport {

bool Pixel::near(const Pixel& other, int tolerance) const
{
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
           std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Pixel& pixel)
{
    return out << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", "
               << int(pixel.a) << ")";
}

GLContext::GLContext(int widthPixels, int heightPixels)
    : _widthPixels(widthPixels), _heightPixels(heightPixels)
{
    // A signal stops a test program as it stops any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        _error = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    _window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               widthPixels, heightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (_window == nullptr)
    {
        _error = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr)
    {
        _error = std::string("GL context: ") + SDL_GetError();
        return;
    }
    makeCurrent();
    dl_iterate_phdr(pinDriverLibrary, nullptr);
    glViewport(0, 0, widthPixels, heightPixels);
}

GLContext::~GLContext()
{
    if (_context != nullptr)
        SDL_GL_DeleteContext(_context);
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLContext::makeCurrent() const
{
    if (_context != nullptr)
        SDL_GL_MakeCurrent(_window, _context);
}

Pixel GLContext::readPixel(int x, int y) const
{
    std::uint8_t rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<std::uint8_t> GLContext::readPixels() const
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(_widthPixels) * _heightPixels * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _widthPixels, _heightPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLContext::clear(float r, float g, float b, float a) const
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace testsupport
