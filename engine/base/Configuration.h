#pragma once

#include "base/Ref.h"
#include "data/Variant.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// What a GL context tells of itself; the renderer reads it (renderer/GPUInfo.h).
struct GPUInfo
{
    std::string vendor;
    std::string renderer;
    std::string version;
    const char* extensions = nullptr; // GL's own string: it lives as long as the context
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
    int maxSamplesAllowed = 0;
};

// The process-wide table of settings and GPU capabilities. The "gl." keys and the capability
// fields stay empty until `setGPUInfo` is given what the context reads. Main thread only.
class Configuration : public Ref
{
public:
    static Configuration* getInstance();
    // The next `getInstance` makes a new one, without GPU information.
    static void destroyInstance();

    bool init();
    void setGPUInfo(const GPUInfo& info);

    // The stored value, or `defaultValue` itself when the key is absent; never inserts.
    const Variant& getValue(const std::string& key, const Variant& defaultValue = Variant::Null) const;
    // A braced dump of every key, starting with a newline.
    std::string getInfo() const;

    bool checkGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    int getMaxSamplesAllowed() const { return _maxSamplesAllowed; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // ETC1 textures are never used, whatever the GPU offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsVertexArrayObjects() const { return _supportsShareableVAO; }

    // The most bytes an image may take once decoded, as RGBA pixels; the image decoder refuses
    // larger ones. By default four screens of pixels (never fewer than 4096 x 4096) or the largest
    // texture, whichever is smaller;
    // zero while neither is known (the decoder's own side limit still holds). Read from any thread.
    std::int64_t getMaxDecodedImageBytes() const { return _maxDecodedImageBytes.load(); }
    // Set at start-up in place of the default; zero or less brings the default back.
    void setMaxDecodedImageBytes(std::int64_t bytes);
    // The screen the default is measured against, in pixels; the director gives it its view's.
    void setScreenPixels(int width, int height);

private:
    Configuration() = default;

    bool gatherExtension(const char* key, const char* extension);
    void updateMaxDecodedImageBytes();

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    const char* _glExtensions = nullptr; // GL's own string, not copied
    std::int64_t _screenPixels = 0;
    std::int64_t _chosenMaxDecodedImageBytes = 0; // set at start-up; 0 for the default
    std::atomic<std::int64_t> _maxDecodedImageBytes{0};
    VariantMap _valueDict;
};

} // namespace engine
