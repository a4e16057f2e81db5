#include "renderer/GPUInfo.h"

#include "renderer/OpenGL.h"

// GL_MAX_SAMPLES is an ES 3 name; ES 2 headers only carry the extension's.
#ifndef GL_MAX_SAMPLES
#define GL_MAX_SAMPLES 0x8D57
#endif

namespace engine {
namespace {

std::string glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

int glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

GPUInfo readGPUInfo()
{
    GPUInfo info;
    info.vendor = glText(GL_VENDOR);
    info.renderer = glText(GL_RENDERER);
    info.version = glText(GL_VERSION);
    info.extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    info.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    info.maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    // A context without multisampling leaves an error here and the value 0.
    info.maxSamplesAllowed = glInteger(GL_MAX_SAMPLES);
    return info;
}

} // namespace engine
