/*
 * Keeps a table of named settings plus typed copies of the graphics limits, and derives from them
 * how many bytes a decoded image may take. init fills in the build facts; the gl entries are
 * written by setGPUInfo, so ask for them after that. The byte limit is worked out again whenever
 * the GPU info, the screen size or the chosen limit is set.
 */
#include "base/Configuration.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

Configuration* s_sharedConfiguration = nullptr;

} // namespace

Configuration* Configuration::getInstance()
{
    if (s_sharedConfiguration == nullptr)
    {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    safeRelease(s_sharedConfiguration);
}

bool Configuration::init()
{
    _valueDict["engine.version"] = Variant("engine 3.1.1");
    _valueDict["engine.compiled_with_profiler"] = Variant(false);
    _valueDict["engine.compiled_with_gl_state_cache"] = Variant(true);
    _valueDict["engine.build_type"] = Variant("RELEASE");
    return true;
}

void Configuration::setGPUInfo(const GPUInfo& info)
{
    _valueDict["gl.vendor"] = Variant(info.vendor);
    _valueDict["gl.renderer"] = Variant(info.renderer);
    _valueDict["gl.version"] = Variant(info.version);

    // Only the pointer is kept, so the text must outlive later checks; it must also be set before
    // the gatherExtension calls below.
    _glExtensions = info.extensions;

    _maxTextureSize = info.maxTextureSize;
    _valueDict["gl.max_texture_size"] = Variant(_maxTextureSize);
    _maxTextureUnits = info.maxTextureUnits;
    _valueDict["gl.max_texture_units"] = Variant(_maxTextureUnits);
    _maxSamplesAllowed = info.maxSamplesAllowed;
    _valueDict["gl.max_samples_allowed"] = Variant(_maxSamplesAllowed);

    _supportsETC1 = gatherExtension("gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture");
    _supportsS3TC = gatherExtension("gl.supports_S3TC", "GL_EXT_texture_compression_s3tc");
    _supportsATITC = gatherExtension("gl.supports_ATITC", "GL_AMD_compressed_ATC_texture");
    _supportsPVRTC = gatherExtension("gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc");
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Variant(true);
    _supportsBGRA8888 = gatherExtension("gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888");
    _supportsDiscardFramebuffer =
        gatherExtension("gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer");
    _supportsShareableVAO = gatherExtension("gl.supports_vertex_array_object", "vertex_array_object");
    updateMaxDecodedImageBytes();
}

void Configuration::setMaxDecodedImageBytes(std::int64_t bytes)
{
    // Zero or less drops the chosen limit and goes back to the derived one.
    _chosenMaxDecodedImageBytes = bytes > 0 ? bytes : 0;
    updateMaxDecodedImageBytes();
}

void Configuration::setScreenPixels(int width, int height)
{
    // Widened before multiplying, so large sizes do not overflow int.
    _screenPixels = width > 0 && height > 0 ? std::int64_t(width) * height : 0;
    updateMaxDecodedImageBytes();
}

void Configuration::updateMaxDecodedImageBytes()
{
    constexpr std::int64_t BYTES_PER_PIXEL = 4;
    constexpr std::int64_t SCREENS = 4;
    // A small window must still take the content's own sheets (2048 x 2048 today).
    constexpr std::int64_t LEAST_SCREENS_PIXELS = std::int64_t(4096) * 4096;
    std::int64_t limit = _chosenMaxDecodedImageBytes;
    if (limit == 0)
    {
        // 1920 x 1080 times 4 is 8294400 pixels, below the 16777216 floor, so this gives 67108864
        // bytes; 3840 x 2160 gives 132710400.
        const std::int64_t screens =
            _screenPixels > 0 ? std::max(_screenPixels * SCREENS, LEAST_SCREENS_PIXELS) * BYTES_PER_PIXEL : 0;
        const std::int64_t texture = std::int64_t(_maxTextureSize) * _maxTextureSize * BYTES_PER_PIXEL;
        // With both known the smaller wins. With one still 0, max picks the known one, where min
        // would give 0.
        if (screens > 0 && texture > 0)
            limit = std::min(screens, texture);
        else
            limit = std::max(screens, texture);
    }
    // Stored once, when finished, so a reader on another thread sees no in-between value.
    _maxDecodedImageBytes.store(limit);
}

bool Configuration::gatherExtension(const char* key, const char* extension)
{
    const bool supported = checkGLExtension(extension);
    _valueDict[key] = Variant(supported);
    return supported;
}

bool Configuration::checkGLExtension(const std::string& searchName) const
{
    // A substring search: "vertex_array_object" also finds GL_OES_vertex_array_object, and a name
    // that begins a longer one matches too.
    return _glExtensions != nullptr && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

const Variant& Configuration::getValue(const std::string& key, const Variant& defaultValue) const
{
    auto found = _valueDict.find(key);
    // The result may refer to the caller's default, so a temporary passed there must not be used
    // after the calling statement.
    return found != _valueDict.end() ? found->second : defaultValue;
}

std::string Configuration::getInfo() const
{
    const VariantMap copy = _valueDict;
    return Variant(copy).getDescription();
}

} // namespace engine
