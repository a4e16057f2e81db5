#include "support/GLCallCounter.h"

#include "renderer/OpenGL.h"

#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

// Each counted function is defined here in front of the system's, counts, and forwards. The
// definitions live in the executable, so they take the place of the shared library's for every
// caller linked into it.
namespace {

enum FunctionId
{
#define GL_COUNTED_CORE(ret, name, params, args) id_##name,
#define GL_COUNTED_EXTENSION(ret, name, params, args) id_##name,
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION
    functionCount
};

const char* const functionNames[] = {
#define GL_COUNTED_CORE(ret, name, params, args) #name,
#define GL_COUNTED_EXTENSION(ret, name, params, args) #name,
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION
};

std::atomic<long> calls[functionCount];

[[noreturn]] void missing(const char* name)
{
    std::fprintf(stderr, "GLCallCounter: no GL function %s\n", name);
    std::abort();
}

void* coreFunction(const char* name)
{
    // Opened by name rather than found with RTLD_NEXT: the executable may not list the library
    // itself once these definitions satisfy every reference to it.
    static void* const library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
    void* function = library != nullptr ? dlsym(library, name) : nullptr;
    if (function == nullptr)
        missing(name);
    return function;
}

void* extensionFunction(const char* name)
{
    void* function = SDL_GL_GetProcAddress(name);
    if (function == nullptr)
        missing(name);
    return function;
}

} // namespace

#define GL_COUNTED_CORE(ret, name, params, args)                                                   \
    extern "C" ret GL_APIENTRY name params                                                         \
    {                                                                                              \
        static auto* const real = reinterpret_cast<ret(GL_APIENTRY*) params>(coreFunction(#name)); \
        ++calls[id_##name];                                                                        \
        return real args;                                                                          \
    }
#define GL_COUNTED_EXTENSION(ret, name, params, args)                                              \
    extern "C" ret GL_APIENTRY name params                                                         \
    {                                                                                              \
        static auto* const real =                                                                  \
            reinterpret_cast<ret(GL_APIENTRY*) params>(extensionFunction(#name));                  \
        ++calls[id_##name];                                                                        \
        return real args;                                                                          \
    }
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION

namespace testsupport {

GLCallCounter::GLCallCounter()
{
    reset();
}

int GLCallCounter::count(const std::string& function) const
{
    for (int i = 0; i < functionCount; ++i)
    {
        if (function == functionNames[i])
            return static_cast<int>(calls[i] - _start[i]);
    }
    missing(function.c_str());
}

int GLCallCounter::total() const
{
    long sum = 0;
    for (int i = 0; i < functionCount; ++i)
        sum += calls[i] - _start[i];
    return static_cast<int>(sum);
}

std::string GLCallCounter::summary() const
{
    std::string text;
    for (int i = 0; i < functionCount; ++i)
    {
        const long n = calls[i] - _start[i];
        if (n > 0)
            text += std::string(functionNames[i]) + " x" + std::to_string(n) + "\n";
    }
    return text;
}

void GLCallCounter::reset()
{
    _start.assign(functionCount, 0);
    for (int i = 0; i < functionCount; ++i)
        _start[i] = calls[i];
}

} // namespace testsupport
