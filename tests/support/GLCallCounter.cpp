/*
 * Counts GL calls by defining the GL functions in the program itself, each adding to a
 * process-wide tally and then passing the call to the real driver function. One list,
 * GLFunctions.inc, is expanded several times to make the ids, the names and the wrappers. A
 * counter object holds only a snapshot of the tallies and reports the difference, so several
 * counters can be alive at once without disturbing each other. The extension string is filtered on
 * the same path, which lets a test hide features from the engine.
 */
#include "support/GLCallCounter.h"

#include "renderer/OpenGL.h"

#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

// Each counted function is defined here in front of the system's, counts, and forwards. The
// definitions live in the executable, so they take the place of the shared library's for every
// caller linked into it.
namespace {

// Ids and functionNames come from the same list in the same order, so an id is also the index of
// its name and of its tally. The last entry gives the array size.
enum FunctionId
{
#define GL_COUNTED_CORE(ret, name, params, args) id_##name,
#define GL_COUNTED_EXTENSION(ret, name, params, args) id_##name,
#define GL_COUNTED_CUSTOM(ret, name, params, args) id_##name,
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION
#undef GL_COUNTED_CUSTOM
    functionCount
};

const char* const functionNames[] = {
#define GL_COUNTED_CORE(ret, name, params, args) #name,
#define GL_COUNTED_EXTENSION(ret, name, params, args) #name,
#define GL_COUNTED_CUSTOM(ret, name, params, args) #name,
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION
#undef GL_COUNTED_CUSTOM
};

// Tallies only grow; resetting a counter moves its own start and leaves these alone.
std::atomic<long> calls[functionCount];

std::vector<std::string> hiddenExtensions;

// What glGetString(GL_EXTENSIONS) answers while extensions are hidden; kept alive because callers
// may keep the pointer, as GL's own string allows.
std::string filteredExtensions;

// With "texture" hidden, "GL_OES_mapbuffer GL_OES_texture_npot" becomes "GL_OES_mapbuffer " with
// its trailing space. With nothing hidden, or a null answer, the driver's pointer passes through
// unchanged.
const GLubyte* filterExtensions(const GLubyte* extensions)
{
    if (hiddenExtensions.empty() || extensions == nullptr)
        return extensions;
    std::string kept;
    const std::string all = reinterpret_cast<const char*>(extensions);
    std::size_t begin = 0;
    while (begin < all.size())
    {
        std::size_t end = all.find(' ', begin);
        if (end == std::string::npos)
            end = all.size();
        const std::string name = all.substr(begin, end - begin);
        bool hidden = false;
        for (const std::string& text : hiddenExtensions)
            hidden = hidden || name.find(text) != std::string::npos;
        // Doubled or trailing spaces give empty names, which are dropped.
        if (!name.empty() && !hidden)
            kept += name + " ";
        begin = end + 1;
    }
    filteredExtensions = kept;
    return reinterpret_cast<const GLubyte*>(filteredExtensions.c_str());
}

// Stops the test program at once: a call that cannot be forwarded, or a name that is not counted,
// has no sensible result to return.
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
    // Looking in this library's handle matters: a search of the whole program would find the
    // wrapper defined here, which would then call itself without end.
    void* function = library != nullptr ? dlsym(library, name) : nullptr;
    if (function == nullptr)
        missing(name);
    return function;
}

void* extensionFunction(const char* name)
{
    // Extension entry points are asked of SDL, which needs its GL library loaded, so the first
    // call of such a function must come after a context is made.
    void* function = SDL_GL_GetProcAddress(name);
    if (function == nullptr)
        missing(name);
    return function;
}

} // namespace

// The real function is looked up once, on the first call of each wrapper, and kept. C linkage
// gives the wrapper the very symbol name that callers link against.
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
// Custom functions get an id and a name but no generated wrapper; glGetString is written by hand
// below.
#define GL_COUNTED_CUSTOM(ret, name, params, args)
#include "support/GLFunctions.inc"
#undef GL_COUNTED_CORE
#undef GL_COUNTED_EXTENSION
#undef GL_COUNTED_CUSTOM

extern "C" const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    static auto* const real =
        reinterpret_cast<const GLubyte*(GL_APIENTRY*)(GLenum)>(coreFunction("glGetString"));
    ++calls[id_glGetString];
    const GLubyte* result = real(name);
    return name == GL_EXTENSIONS ? filterExtensions(result) : result;
}

namespace testsupport {

// Replaces the earlier list rather than adding to it. Code that has already read the extension
// string keeps what it saw, so call this before the engine looks.
void hideGLExtensions(std::vector<std::string> texts)
{
    hiddenExtensions = std::move(texts);
}

GLCallCounter::GLCallCounter()
{
    reset();
}

// If the tally stood at 10 on reset and is 12 now, the answer is 2. An unknown name aborts, so a
// misspelt one cannot pass for a count of zero.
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
