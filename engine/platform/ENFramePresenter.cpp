/*
 * Puts a finished offscreen frame on the window with a frame buffer blit where the context offers
 * one, else by copying it to a texture and drawing that over the whole window. findCurrent
 * collects the entry points once a context is current, and its result is meant for the
 * constructor; from then on a null pointer in it selects the quad or a false return. The shader
 * program and texture are made for the first quad and kept until the destructor, which needs their
 * context current to delete them.
 */
#include "platform/ENFramePresenter.h"

#include "base/Log.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"

#include <SDL2/SDL_video.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;

bool hasExtension(const char* extensions, const char* name)
{
    if (extensions == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        // Only a whole word counts: in a search for GL_EXT_foo, the text GL_EXT_foo_bar fails the
        // end test and the search goes on one character later.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

// "OpenGL ES 3.2 Mesa ..." gives 3; anything unreadable counts as 2.
int majorVersion(const char* version)
{
    int major = 0;
    int minor = 0;
    // Both numbers must be read, so "OpenGL ES 3" alone also gives 2.
    if (version == nullptr || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2)
        return 2;
    return major;
}

void* sdlLookup(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// Corners from -1 to 1 become texture coordinates from 0 to 1: -1 * 0.5 + 0.5 is 0, and 1 * 0.5 +
// 0.5 is 1.
const char* const kVertexShader =
    "attribute vec2 a_position;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    v_texCoord = a_position * 0.5 + 0.5;\n"
    "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "}\n";
const char* const kFragmentShader =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_frame;\n"
    "void main() { gl_FragColor = texture2D(u_frame, v_texCoord); }\n";

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ENFramePresenter::Functions ENFramePresenter::find(const char* version, const char* extensions,
                                                   void* (*lookup)(const char*))
{
    Functions functions;
    // A lookup can return an address even for a function the context does not support, so the
    // version or the extension list has to allow it first.
    if (majorVersion(version) >= 3)
    {
        functions.blit = reinterpret_cast<BlitFunction>(lookup("glBlitFramebuffer"));
        functions.discard = reinterpret_cast<DiscardFunction>(lookup("glInvalidateFramebuffer"));
        functions.multisampling = true;
    }
    // The extensions fill only what is still null, so a core function wins over them.
    if (functions.blit == nullptr && hasExtension(extensions, "GL_NV_framebuffer_blit"))
        functions.blit = reinterpret_cast<BlitFunction>(lookup("glBlitFramebufferNV"));
    if (functions.blit == nullptr && hasExtension(extensions, "GL_ANGLE_framebuffer_blit"))
        functions.blit = reinterpret_cast<BlitFunction>(lookup("glBlitFramebufferANGLE"));
    if (functions.discard == nullptr && hasExtension(extensions, "GL_EXT_discard_framebuffer"))
        functions.discard = reinterpret_cast<DiscardFunction>(lookup("glDiscardFramebufferEXT"));
    // Resolving a multisampled buffer needs the blit.
    functions.multisampling = functions.multisampling && functions.blit != nullptr;
    return functions;
}

ENFramePresenter::Functions ENFramePresenter::findCurrent()
{
    // The extension list is only asked for when the version does not bring both calls: the
    // driver builds that long text on first request and keeps it with the context.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Without an extension list, only the ES 3.0 functions can be found.
    const Functions core = find(version, nullptr, sdlLookup);
    if (core.blit != nullptr && core.discard != nullptr)
        return core;
    return find(version, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), sdlLookup);
}

ENFramePresenter::~ENFramePresenter()
{
    if (_program != 0)
        GL::deleteProgram(_program);
    if (_texture != 0)
        GL::deleteTexture(_texture);
}

bool ENFramePresenter::resolve(std::uint32_t from, std::uint32_t to, int width, int height) const
{
    if (_functions.blit == nullptr)
        return false;
    glBindFramebuffer(kReadFramebuffer, from);
    glBindFramebuffer(kDrawFramebuffer, to);
    // Both rectangles are equal because the blit cannot scale a multisampled source.
    _functions.blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

bool ENFramePresenter::discard(std::uint32_t target, int count, const std::uint32_t* attachments) const
{
    if (_functions.discard == nullptr)
        return false;
    // Acts on the frame buffer bound to target, so the caller binds it first.
    _functions.discard(target, count, attachments);
    return true;
}

void ENFramePresenter::present(std::uint32_t framebuffer, int width, int height, int windowWidth, int windowHeight)
{
    if (_functions.blit != nullptr)
    {
        glBindFramebuffer(kReadFramebuffer, framebuffer);
        glBindFramebuffer(kDrawFramebuffer, 0);
        // The sizes may differ here: a 640x360 frame in a 1280x720 window turns each pixel into a
        // 2x2 block.
        _functions.blit(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    drawQuad(framebuffer, width, height, windowWidth, windowHeight);
}

bool ENFramePresenter::makeQuadResources()
{
    // A non-zero program marks everything as built. After a failure it stays 0, so the next frame
    // tries again.
    if (_program != 0)
        return true;
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex != 0 && fragment != 0)
    {
        _program = glCreateProgram();
        glAttachShader(_program, vertex);
        glAttachShader(_program, fragment);
        // Takes effect only at the next link, so it must precede glLinkProgram; drawQuad feeds its
        // corners to attribute 0.
        glBindAttribLocation(_program, 0, "a_position");
        glLinkProgram(_program);
        GLint linked = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &linked);
        if (linked == 0)
        {
            glDeleteProgram(_program);
            _program = 0;
        }
    }
    if (vertex != 0)
        glDeleteShader(vertex);
    if (fragment != 0)
        glDeleteShader(fragment);
    if (_program == 0)
    {
        log("ENFramePresenter: the frame cannot be shown: its copy program does not build");
        return false;
    }
    GL::useProgram(_program);
    // glUniform1i writes to the program in use, hence the call before it. Unit 0 is where drawQuad
    // binds the texture.
    glUniform1i(glGetUniformLocation(_program, "u_frame"), 0);
    glGenTextures(1, &_texture);
    return true;
}

// The state touched here is put back, or changed through the engine's state cache, so the next
// frame draws as if nothing happened.
void ENFramePresenter::drawQuad(std::uint32_t framebuffer, int width, int height, int windowWidth, int windowHeight)
{
    if (!makeQuadResources())
        return;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL::bindTexture2DN(0, _texture);
    // Both stored sizes start at 0, so the first frame allocates. The filters are needed because
    // the default one expects mipmaps, and the clamping because ES 2.0 cannot repeat textures
    // whose sides are not powers of two.
    if (width != _textureWidth || height != _textureHeight)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _textureWidth = width;
        _textureHeight = height;
    }
    // Copies from the bound frame buffer, so it has to run before the window's is bound.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);

    GLint viewport[4] = {0, 0, 0, 0};
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLenum switches[] = {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE};
    GLboolean wasOn[4];
    for (int i = 0; i < 4; ++i)
    {
        wasOn[i] = glIsEnabled(switches[i]);
        glDisable(switches[i]);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    GL::useProgram(_program);
    // The frame replaces the window's pixels: source times 1 plus destination times 0.
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, the pointer below is an address in memory; with one bound, it would be
    // an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // All four were switched off, so only those that had been on need a call.
    for (int i = 0; i < 4; ++i)
        if (wasOn[i] == GL_TRUE)
            glEnable(switches[i]);
}

} // namespace engine
