#include "renderer/OpenGL.h"

#include "base/Macros.h"

#include <SDL2/SDL_video.h>

// The system's ES library exports no extension entry points, so each is looked up once through
// the context. The definitions are weak so that a test build can put counting wrappers in front.
namespace {

template <typename Function>
Function resolve(const char* name)
{
    auto* function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    ENGINE_ASSERT(function != nullptr && "extension missing: check the configuration first");
    return function;
}

} // namespace

#define ENGINE_GL_EXTENSION(ret, name, params, args)                                               \
    extern "C" __attribute__((weak)) ret GL_APIENTRY name params                                   \
    {                                                                                              \
        static auto* const function = resolve<ret(GL_APIENTRY*) params>(#name);                   \
        return function args;                                                                      \
    }

ENGINE_GL_EXTENSION(void*, glMapBufferOES, (GLenum target, GLenum access), (target, access))
ENGINE_GL_EXTENSION(GLboolean, glUnmapBufferOES, (GLenum target), (target))
ENGINE_GL_EXTENSION(void, glGetBufferPointervOES, (GLenum target, GLenum pname, void** params),
                    (target, pname, params))
ENGINE_GL_EXTENSION(void, glBindVertexArrayOES, (GLuint array), (array))
ENGINE_GL_EXTENSION(void, glDeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))
ENGINE_GL_EXTENSION(void, glGenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))
ENGINE_GL_EXTENSION(GLboolean, glIsVertexArrayOES, (GLuint array), (array))

#undef ENGINE_GL_EXTENSION
