#pragma once

#include "base/Ref.h"
#include "math/Size.h"
#include "renderer/GLContextSerial.h"
#include "renderer/OpenGL.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {

struct FontDefinition;
class Data;
class GLProgram;
class Image;

// One GL texture: uploads pixels in one of the engine's formats (levels or compressed blocks
// when given), converts 8-bit images to a smaller format on request, and knows its size, its
// premultiplied state and the program that draws it alone. Main thread only: every call may
// touch GL.
class Texture2D : public Ref
{
public:
    enum class PixelFormat : std::int32_t
    {
        NONE = -1,
        AUTO = 0, // keep the decoded format
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
    };

    struct PixelFormatInfo
    {
        GLenum internalFormat;
        GLenum format; // all bits set for compressed formats
        GLenum type;   // all bits set for compressed formats
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    struct MipmapInfo
    {
        unsigned char* address = nullptr;
        std::int32_t len = 0;
    };

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // One level. The content size becomes the pixel size; `contentSize` is not used.
    bool initWithData(const void* data, std::int64_t dataLength, PixelFormat pixelFormat,
                      int pixelsWide, int pixelsHigh, const Size& contentSize);
    // Replaces any earlier GL texture. False when nothing usable was uploaded.
    bool initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat,
                         int pixelsWide, int pixelsHigh);
    // NONE takes the process-wide default format. False for a null image, one larger than the
    // GPU takes, or a failed upload.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // For a picture too large to go up in one frame: allocates the level initWithImage would
    // make, filled by uploadImageRows. False where initWithImage would fail, and for images of
    // several levels or compressed blocks, which go up whole.
    bool initStorageForImage(Image* image, PixelFormat format);
    // The format initStorageForImage would allocate in; NONE where it would refuse the image.
    static PixelFormat storageFormatFor(Image* image, PixelFormat format);
    // As initStorageForImage, taking `name`: a texture made in a context sharing this one's
    // objects, holding one empty level of the image's size in `storageFormat`.
    bool initWithStorage(GLuint name, Image* image, PixelFormat storageFormat);
    // Rows [firstRow, firstRow + rowCount) of the image the storage was made for, converted as
    // initWithImage converts them.
    bool uploadImageRows(Image* image, int firstRow, int rowCount);
    // The text drawn with a system font (sizes in points, scaled here by the content scale
    // factor), in the default pixel format with premultiplied alpha. False for an empty text,
    // an unknown vertical alignment or nothing drawn.
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    // The same, drawn into this texture's own storage when the new text takes as many pixels;
    // a texture of another size is made afresh. False, with the texture as it was, when nothing
    // was drawn.
    bool updateWithString(const char* text, const FontDefinition& textDefinition);
    // The content size `initWithString` would give the texture, found without drawing.
    static bool measureString(const char* text, const FontDefinition& textDefinition, Size& contentSize);

    // Replaces a rectangle of level 0 with pixels in the texture's own format. False without a
    // GL texture.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    Size getContentSizeInPixels() const { return _contentSize; }
    // In points: the pixel size divided by the director's content scale factor.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    unsigned int getBitsPerPixelForFormat() const;
    static unsigned int getBitsPerPixelForFormat(PixelFormat format);

    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

    // Taken by textures made later from images without an explicit format.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    static void setPVRv2HasAlphaPremultiplied(bool hasPremultiplied);
    static bool getPVRv2HasAlphaPremultiplied();

    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // Converts `data` (`dataLength` bytes in `originFormat`) to `format`. Returns the format of
    // *outData: `format` when converted into a new malloc-ed buffer the caller frees, else
    // `originFormat` with *outData = data (unsupported pairs are left as they are).
    static PixelFormat convertDataToFormat(const unsigned char* data, std::int64_t dataLength,
                                           PixelFormat originFormat, PixelFormat format,
                                           unsigned char** outData, std::int64_t* outDataLength);

    static std::uint32_t nextPowerOfTwo(std::uint32_t value);

private:
    void setTexParameters(bool antiAlias);
    void deleteName();
    void takePremultipliedStateOf(Image* image);
    bool initWithTextPixels(const Data& pixels, int width, int height, bool premultiplied);

    PixelFormat _pixelFormat = PixelFormat::NONE;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    // The context its GL names were made in: they are deleted only there.
    std::uint64_t _glContext = GL::currentContextSerial();
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr; // retained
    bool _antialiasEnabled = true;
};

} // namespace engine
