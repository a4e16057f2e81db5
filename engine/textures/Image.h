#pragma once

#include "base/Ref.h"
#include "textures/Texture2D.h"

#include <cstdint>
#include <string>

namespace engine {

// The pixels (or compressed GPU blocks) of one image file, recognised by content: an ENZ or
// gzip wrapper is removed first, then the leading bytes choose among PNG, JPEG, TIFF, WebP, PVR,
// PKM (ETC1), DDS (S3TC) and KTX (ATC); anything else is tried as TGA. Decoding reads only its
// input, the file utilities and the configuration's flags, so the texture loader's thread may
// decode while the main thread decodes others. A failed decode may leave fields partly set:
// release such an image.
class Image : public Ref
{
public:
    enum class Format : std::int32_t
    {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNRECOGNIZED = 10,
    };

    static constexpr int kMaxMipmaps = 16;

    Image();
    ~Image() override;

    // Resolves the name through the file utilities.
    bool initWithImageFile(const std::string& path);
    // For a path that is already full; the loader thread's form.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, std::int64_t dataLength);
    // RGBA8888 pixels, width x height x 4 of them copied. False for a zero size or a `dataLength`
    // that holds fewer bytes; `bitsPerComponent` is not used.
    bool initWithRawData(const unsigned char* data, std::int64_t dataLength, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    // PNG when the name contains ".png" (case-sensitive), else JPEG; written under the
    // documents directory. RGBA8888 and RGB888 images only.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() const { return _data; }
    std::int64_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    const Texture2D::MipmapInfo* getMipmaps() const { return _mipmaps; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const std::string& getFilePath() const { return _filePath; }
    // Why the last PNG decode failed, naming the file; empty when it did not fail that way.
    const std::string& getDecodeError() const { return _decodeError; }
    bool hasAlpha() const;
    bool isCompressed() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    // False for version-2 PVR images, which cannot tell.
    bool isPremultipliedAlphaStateKnown() const { return _premultipliedAlphaStateKnown; }

    // Converts plain pixels to `format` as an upload to it would, so that the texture loader's
    // thread pays for the conversion instead of the upload. False, with the image unchanged,
    // for compressed blocks, levels, or a pair the conversions do not cover.
    bool convertPixelsTo(Texture2D::PixelFormat format);

    static Format detectFormat(const unsigned char* data, std::int64_t dataLength);

private:
    bool decode(const unsigned char* data, std::int64_t dataLength);
    bool initWithPngData(const unsigned char* data, std::int64_t dataLength);
    bool initWithJpgData(const unsigned char* data, std::int64_t dataLength);
    bool initWithTiffData(const unsigned char* data, std::int64_t dataLength);
    bool initWithWebpData(const unsigned char* data, std::int64_t dataLength);
    bool initWithPVRData(const unsigned char* data, std::int64_t dataLength);
    bool initWithPVRv2Data(const unsigned char* data, std::int64_t dataLength);
    bool initWithPVRv3Data(const unsigned char* data, std::int64_t dataLength);
    bool initWithETCData(const unsigned char* data, std::int64_t dataLength);
    bool initWithS3TCData(const unsigned char* data, std::int64_t dataLength);
    bool initWithATITCData(const unsigned char* data, std::int64_t dataLength);
    bool initWithTGAData(const unsigned char* data, std::int64_t dataLength);
    // Cuts levels of PVR data; false when a level would reach past the data.
    bool cutPVRLevels(std::int64_t levelsLength, int maxLevels, int pixelsPerBlock);
    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);

    unsigned char* _data = nullptr; // malloc-ed, owned
    std::int64_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNRECOGNIZED;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    Texture2D::MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _premultipliedAlphaStateKnown = true;
    std::string _filePath;
    std::string _decodeError;
};

} // namespace engine
