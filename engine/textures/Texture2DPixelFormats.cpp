// The process-wide part of Texture2D: the pixel-format table, the default formats and the
// conversions. It needs no GL context, so image decoding uses it on the loader thread.
#include "textures/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr GLenum kNoEnum = 0xFFFFFFFFu;

// AUTO is not a target that isConvertible accepts, so until another default is set, images loaded
// without a requested format keep the one they were decoded in.
PixelFormat s_defaultAlphaPixelFormat = PixelFormat::AUTO;
bool s_PVRHaveAlphaPremultiplied = false;

// Built before main runs and never changed, so the loader thread may read it.
const Texture2D::PixelFormatInfoMap s_pixelFormatInfoTables = {
    {PixelFormat::BGRA8888, {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
    {PixelFormat::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
    {PixelFormat::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
    {PixelFormat::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
    {PixelFormat::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
    {PixelFormat::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
    {PixelFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
    {PixelFormat::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
    {PixelFormat::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
    {PixelFormat::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoEnum, kNoEnum, 2, true, false}},
    {PixelFormat::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoEnum, kNoEnum, 2, true, true}},
    {PixelFormat::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoEnum, kNoEnum, 4, true, false}},
    {PixelFormat::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoEnum, kNoEnum, 4, true, true}},
    // Images only keep these formats when the GPU reports the extension (Mesa does for S3TC).
    {PixelFormat::ETC, {GL_ETC1_RGB8_OES, kNoEnum, kNoEnum, 4, true, false}},
    {PixelFormat::S3TC_DXT1, {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kNoEnum, kNoEnum, 4, true, false}},
    {PixelFormat::S3TC_DXT3, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kNoEnum, kNoEnum, 8, true, true}},
    {PixelFormat::S3TC_DXT5, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kNoEnum, kNoEnum, 8, true, true}},
    {PixelFormat::ATC_RGB, {GL_ATC_RGB_AMD, kNoEnum, kNoEnum, 4, true, false}},
    {PixelFormat::ATC_EXPLICIT_ALPHA, {GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, kNoEnum, kNoEnum, 8, true, true}},
    {PixelFormat::ATC_INTERPOLATED_ALPHA, {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, kNoEnum, kNoEnum, 8, true, true}},
};

// ---- conversion ----

struct Channels
{
    // The common form between readPixel and writePixel, eight bits a channel: each format needs
    // one reader or writer instead of one routine for each pair.
    unsigned char r, g, b, a;
};

// Zero marks formats the conversions do not handle. convertDataToFormat divides by this value, so
// each source accepted by isConvertible needs a non-zero entry here.
int bytesPerPixel(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::AI88:
    case PixelFormat::RGB565:
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1: return 2;
    case PixelFormat::A8:
    case PixelFormat::I8: return 1;
    default: return 0;
    }
}

// The gate for readPixel and writePixel: a pair accepted here needs a matching branch in both. A8
// is offered only from the two sources that carry alpha. Identical formats give false, so such
// data passes through without a copy.
bool isConvertible(PixelFormat from, PixelFormat to)
{
    switch (from)
    {
    case PixelFormat::RGBA8888:
        return to == PixelFormat::RGB888 || to == PixelFormat::RGB565 || to == PixelFormat::A8 ||
               to == PixelFormat::I8 || to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 ||
               to == PixelFormat::RGB5A1;
    case PixelFormat::RGB888:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB565 || to == PixelFormat::I8 ||
               to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 || to == PixelFormat::RGB5A1;
    case PixelFormat::I8:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB888 || to == PixelFormat::RGB565 ||
               to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 || to == PixelFormat::RGB5A1;
    case PixelFormat::AI88:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB888 || to == PixelFormat::RGB565 ||
               to == PixelFormat::A8 || to == PixelFormat::I8 || to == PixelFormat::RGBA4444 ||
               to == PixelFormat::RGB5A1;
    default:
        return false;
    }
}

// AI88 is handled by the default branch, so a further source format needs a case of its own or it
// would be read as two-byte grey and alpha. Sources without alpha come out opaque.
Channels readPixel(const unsigned char* in, PixelFormat from)
{
    switch (from)
    {
    case PixelFormat::RGBA8888: return {in[0], in[1], in[2], in[3]};
    case PixelFormat::RGB888: return {in[0], in[1], in[2], 255};
    case PixelFormat::I8: return {in[0], in[0], in[0], 255};
    default: return {in[0], in[0], in[0], in[1]}; // AI88
    }
}

// The weights add up to 1000 and the 500 rounds to the nearest value, so the result stays within a
// byte and greys are unchanged. Pure red gives (299 * 255 + 500) / 1000 = 76.
unsigned char intensity(const Channels& c)
{
    return static_cast<unsigned char>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
}

// Copying the bytes avoids writing through a 16-bit pointer into a byte buffer, which would depend
// on alignment and aliasing.
void writeWord(unsigned char* out, unsigned int word)
{
    const auto value = static_cast<std::uint16_t>(word);
    std::memcpy(out, &value, 2); // native order, as GL reads packed types
}

void writePixel(const Channels& c, unsigned char* out, PixelFormat to)
{
    switch (to)
    {
    case PixelFormat::RGBA8888:
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        break;
    case PixelFormat::RGB888:
        out[0] = c.r, out[1] = c.g, out[2] = c.b;
        break;
    case PixelFormat::RGB565:
        // Red takes the top 5 bits, green the middle 6 and blue the low 5. The bits that do not
        // fit are cut off, not rounded: (255, 128, 0) becomes 31, 32 and 0, packed as 0xFC00.
        writeWord(out, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        break;
    case PixelFormat::A8:
        out[0] = c.a;
        break;
    case PixelFormat::I8:
        out[0] = intensity(c);
        break;
    case PixelFormat::AI88:
        out[0] = intensity(c), out[1] = c.a;
        break;
    case PixelFormat::RGBA4444:
        // Each channel keeps its upper four bits, red on top: (255, 128, 64, 255) becomes 0xF84F.
        writeWord(out, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
        break;
    case PixelFormat::RGB5A1:
        // Alpha keeps a single bit, so 127 turns fully transparent and 128 fully opaque.
        writeWord(out, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7));
        break;
    default:
        break;
    }
}

} // namespace

// Formats without a row in the table, NONE and AUTO among them, give 0.
unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format)
{
    const auto row = s_pixelFormatInfoTables.find(format);
    return row == s_pixelFormatInfoTables.end() ? 0u : static_cast<unsigned int>(row->second.bpp);
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void Texture2D::setPVRv2HasAlphaPremultiplied(bool hasPremultiplied)
{
    s_PVRHaveAlphaPremultiplied = hasPremultiplied;
}

bool Texture2D::getPVRv2HasAlphaPremultiplied()
{
    return s_PVRHaveAlphaPremultiplied;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    return s_pixelFormatInfoTables;
}

// Treats the input as one run of packed pixels with no notion of rows, which is why callers may
// pass a single row or a slice. Callers compare *outData with the pointer they passed in to learn
// whether there is a buffer to free.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, std::int64_t dataLength,
                                                      PixelFormat originFormat, PixelFormat format,
                                                      unsigned char** outData, std::int64_t* outDataLength)
{
    if (!isConvertible(originFormat, format))
    {
        *outData = const_cast<unsigned char*>(data);
        *outDataLength = dataLength;
        return originFormat;
    }
    const int inBytes = bytesPerPixel(originFormat);
    const int outBytes = bytesPerPixel(format);
    // Bytes after the last whole pixel are dropped: 10 bytes of RGB888 make 3 pixels, or 6 bytes
    // as RGB565.
    const std::int64_t pixels = dataLength / inBytes;
    // At least one byte is requested because malloc(0) may return null, which would look like a
    // failed allocation below.
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(pixels * outBytes, 1))));
    // Running out of memory gives the same result as an unsupported pair, so callers must go by
    // the returned format and not by the one they asked for.
    if (out == nullptr)
    {
        *outData = const_cast<unsigned char*>(data);
        *outDataLength = dataLength;
        return originFormat;
    }
    for (std::int64_t i = 0; i < pixels; ++i)
        writePixel(readPixel(data + i * inBytes, originFormat), out + i * outBytes, format);
    *outData = out;
    *outDataLength = pixels * outBytes;
    return format;
}

// Copies the highest set bit of value - 1 into all lower bits, then adds one: 5 goes to 4, then 7,
// then 8. Subtracting first keeps exact powers, so 8 stays 8. Zero wraps round and gives 0, as do
// values above 2^31, whose next power does not fit.
std::uint32_t Texture2D::nextPowerOfTwo(std::uint32_t value)
{
    value = value - 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

} // namespace engine
