/*
 * Turns encoded picture bytes into pixels or compressed texture blocks held by an Image, and
 * writes RGB and RGBA images back out as PNG or JPEG. Input passes from initWithImageData, which
 * unwraps an ENZ or GZip layer, to decode, which clears the earlier picture and picks a decoder by
 * the leading bytes. The decoders check the claimed size before allocating pixels, then fill
 * _data, its length, the sides and _renderFormat; formats that carry levels also fill _mipmaps
 * with pointers into _data. _data is released with std::free, so whatever is stored there must
 * come from malloc or calloc. libpng and libjpeg report errors by longjmp, so their calls sit in
 * free functions that keep only plain data in their frames.
 */
#include "textures/Image.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "data/ZipUtils.h"
#include "textures/ATITCDecoder.h"
#include "textures/ETC1Decoder.h"
#include "textures/S3TCDecoder.h"

#include <cstdio> // before jpeglib.h, which needs FILE
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// Larger than any GPU takes; bounds what a hostile header can make us allocate.
constexpr std::uint32_t kMaxDecodedSide = 16384;
// Deflate never expands data more than this, so a PNG cannot hold more pixel bytes.
constexpr std::int64_t kMaxDeflateRatio = 1032;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Assembled byte by byte, so neither the alignment of the pointer nor the byte order of the
// machine matters: 34 12 00 00 gives 0x1234. Each byte is widened to unsigned before its shift,
// because bytes[3] << 24 in a plain int could run into the sign bit. The caller must have checked
// that four bytes are there.
std::uint32_t readLE32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
           (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

std::uint16_t readLE16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 12 & 11 is 8.
// Zero would pass that test as well, hence the separate check.
bool isPowerOfTwo(std::uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Within the decoder's own side limit and within the configured size once decoded as RGBA; an
// image refused for its size is logged with its file.
bool sidesAcceptable(std::uint64_t width, std::uint64_t height, const char* file)
{
    // Has to come before the multiplication below: with both sides at most 16384, width * height *
    // 4 is at most 1073741824, so neither the product nor its cast to a signed type can overflow.
    // A refusal here is silent; only the configured limit logs.
    if (!(width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide))
        return false;
    // A limit of zero or less switches this check off and leaves only the side limit. The count
    // assumes four bytes a pixel whatever the file holds, so a 2048 x 2048 grey picture is weighed
    // as 16777216 bytes.
    const std::int64_t limit = Configuration::getInstance()->getMaxDecodedImageBytes();
    const auto bytes = static_cast<std::int64_t>(width * height * 4);
    if (limit > 0 && bytes > limit)
    {
        log("Image: '%s' of %llu x %llu pixels would take %lld bytes decoded, more than the %lld allowed",
            file != nullptr && file[0] != '\0' ? file : "(data)", static_cast<unsigned long long>(width),
            static_cast<unsigned long long>(height), static_cast<long long>(bytes), static_cast<long long>(limit));
        return false;
    }
    return true;
}

int bitsPerPixel(PixelFormat format)
{
    return static_cast<int>(Texture2D::getBitsPerPixelForFormat(format));
}

// ---- PNG ----

struct PngSource
{
    const unsigned char* data;
    std::int64_t size;
    std::int64_t offset;
};

// Feeds libpng from memory. png_error does not return, so the copy runs only when the whole
// request fits in what is left; a truncated file therefore ends in the setjmp branch of decodePng
// and not in a short read.
void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->offset + static_cast<std::int64_t>(length) > source->size)
        png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += static_cast<std::int64_t>(length);
}

// Belongs to the caller of decodePng, outside the frame that longjmp returns to, so the pointers
// and the message written here still hold their values after an error. On success `pixels` passes
// to the caller, who must free it; `rows` is only a working table and is null again by then.
struct PngResult
{
    // Why libpng gave up, "<file>: <libpng's message>", for the caller's report.
    const char* fileName = nullptr;
    std::string error;
    unsigned char* pixels = nullptr;
    std::int64_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The type after libpng's conversions, not the one stored in the file.
    int colourType = 0;
    png_bytep* rows = nullptr;
};

// libpng's own handlers print lines that name no file; decoders stay silent and keep the reason.
[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    // libpng hands back the pointer given to png_create_read_struct. The message is built in a
    // statement of its own, so its temporary strings are destroyed before the jump, which runs no
    // destructors.
    auto* result = static_cast<PngResult*>(png_get_error_ptr(png));
    result->error = std::string(result->fileName != nullptr && result->fileName[0] != '\0' ? result->fileName
                                                                                          : "PNG data") +
                    ": " + (message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

// Passing an empty handler keeps warnings from reaching libpng's default one, which prints them.
// Decoding simply goes on after a warning.
void pngWarning(png_structp, png_const_charp)
{
}

// Only plain data lives in this frame: libpng reports errors by longjmp. Everything that must
// survive a jump is reached through `result`.
bool decodePng(const unsigned char* data, std::int64_t dataLength, PngResult* result)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, result, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, dataLength, 0};
    // pngError lands here, so calls that may raise an error, the explicit png_error calls below
    // included, have to stay after this line. The cleanup works at whatever stage the error came:
    // buffers not yet allocated are null, and free accepts null. They are nulled again so that the
    // caller holds no dangling pointer.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(result->rows);
        std::free(result->pixels);
        result->rows = nullptr;
        result->pixels = nullptr;
        return false;
    }
    png_set_user_limits(png, kMaxDecodedSide, kMaxDecodedSide);
    png_set_read_fn(png, &source, pngReadCallback);
    png_read_info(png, info);

    // Type and depth as stored in the file; they decide which conversions are requested. Together
    // the conversions leave 8-bit channels of grey, grey with alpha, RGB or RGBA. A 4-bit palette
    // picture with a tRNS chunk, for example, comes out as four bytes a pixel.
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    // Must be requested before png_read_update_info; png_read_image then runs the passes of an
    // interlaced picture by itself.
    png_set_interlace_handling(png);
    // Applies the requested conversions to `info`. The colour type and row size read below
    // describe the output only because they are read after this call; earlier they would give the
    // file's layout and a buffer of the wrong size.
    png_read_update_info(png, info);

    result->width = png_get_image_width(png, info);
    result->height = png_get_image_height(png, info);
    result->colourType = png_get_color_type(png, info);
    const std::int64_t rowBytes = static_cast<std::int64_t>(png_get_rowbytes(png, info));
    result->length = rowBytes * result->height;
    // Compares the claimed pixel bytes with the most the compressed data could expand to, before
    // any allocation. A file of 100 bytes may describe at most 103200: 160 x 160 RGBA needs 102400
    // and passes, 161 x 161 needs 103684 and fails.
    if (result->length <= 0 || result->length > dataLength * kMaxDeflateRatio)
        png_error(png, "image larger than its data can hold");
    if (!sidesAcceptable(result->width, result->height, result->fileName))
        png_error(png, "image larger than allowed");

    result->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(result->length)));
    // Both allocations are tried before either is tested; if just one succeeds, the error branch
    // above frees it.
    result->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * result->height));
    if (result->pixels == nullptr || result->rows == nullptr)
        png_error(png, "out of memory");
    // libpng writes through a table of row pointers. Aiming them at consecutive slices of one
    // block gives tightly packed rows, top row first.
    for (std::uint32_t row = 0; row < result->height; ++row)
        result->rows[row] = result->pixels + row * rowBytes;
    png_read_image(png, result->rows);
    // Reads the chunks after the pixels, so a file cut off behind its image data still fails, and
    // its finished pixels are freed by the error branch.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(result->rows);
    result->rows = nullptr;
    return true;
}

// ---- JPEG ----

struct JpegError
{
    jpeg_error_mgr manager; // first, so the library's pointer is ours
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns. The cast works because `manager` is the first
// member of JpegError, so the pointer stored in info->err is also the address of the whole struct,
// with the jump buffer behind it.
void jpegErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message); // formatted and dropped: failures are returned
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg pads missing image data and only warns; data that ends before the image is a failure,
// whether the file itself ends or its data segment does.
void jpegEmitMessage(j_common_ptr info, int level)
{
    // A negative level marks a warning, the others are trace messages. The two codes tested are
    // raised to errors and leave through jpegErrorExit; other warnings are dropped and the decoder
    // goes on with what it has.
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        jpegErrorExit(info);
}

// Kept by the caller for the same reason as PngResult: values written after setjmp must still be
// readable after the jump. `components` is 1 for grey and 3 for RGB, and the caller picks the
// pixel format by it.
struct JpegResult
{
    const char* fileName = nullptr;
    unsigned char* pixels = nullptr;
    std::int64_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;
};

// `info` and `error` are passed in and not declared here, so the jump finds them in a frame that
// is still alive and untouched by it. On success the caller owns result->pixels; on failure it is
// null and the decompressor is already destroyed.
bool decodeJpeg(const unsigned char* data, std::int64_t dataLength, JpegResult* result, jpeg_decompress_struct* info,
                JpegError* error)
{
    // jpeg_std_error fills in the whole table of handlers, so our two must be set after it. The
    // manager and the jump target both have to be in place before jpeg_create_decompress, which
    // can already report an error.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpegErrorExit;
    error->manager.emit_message = jpegEmitMessage;
    if (setjmp(error->jump))
    {
        jpeg_destroy_decompress(info);
        std::free(result->pixels);
        result->pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(dataLength));
    jpeg_read_header(info, TRUE);
    // Grey stays at one component; everything else is asked for as RGB. A colour space libjpeg
    // cannot turn into RGB raises an error in jpeg_start_decompress and so becomes a failed
    // decode.
    if (info->jpeg_color_space != JCS_GRAYSCALE)
        info->out_color_space = JCS_RGB;
    // Placed before jpeg_start_decompress, which allocates the library's own working memory by the
    // picture's size. No scaling is requested, so these sides are also the output sides.
    if (!sidesAcceptable(info->image_width, info->image_height, result->fileName))
    {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_start_decompress(info);

    result->width = info->output_width;
    result->height = info->output_height;
    result->components = info->output_components;
    const std::size_t rowBytes = std::size_t(result->width) * result->components;
    result->length = static_cast<std::int64_t>(rowBytes * result->height);
    result->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(result->length)));
    if (result->pixels == nullptr)
    {
        jpeg_destroy_decompress(info);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out afresh
    // on each pass. An error in the middle jumps back to the setjmp branch, which frees the partly
    // filled buffer.
    while (info->output_scanline < info->output_height)
    {
        JSAMPROW row = result->pixels + rowBytes * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return true;
}

// ---- TIFF ----

struct TiffSource
{
    const unsigned char* data;
    std::int64_t size;
    std::int64_t offset;
};

// All or nothing: a request that runs past the end returns 0 and leaves the offset where it was,
// so libtiff sees a failed read and never a partly filled buffer.
tsize_t tiffRead(thandle_t handle, tdata_t out, tsize_t size)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0 || source->offset + size > source->size)
        return 0;
    std::memcpy(out, source->data + source->offset, static_cast<std::size_t>(size));
    source->offset += size;
    return size;
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    const auto signedOffset = static_cast<std::int64_t>(offset);
    std::int64_t target = 0;
    switch (whence)
    {
    case SEEK_SET:
        target = signedOffset;
        break;
    case SEEK_CUR:
        target = source->offset + signedOffset;
        break;
    case SEEK_END:
        target = source->size - signedOffset - 1;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    if (target < 0 || target >= source->size)
        return static_cast<toff_t>(-1);
    source->offset = target;
    return static_cast<toff_t>(target);
}

// Nothing to release: the TiffSource lives on the stack of initWithTiffData and the bytes belong
// to its caller.
int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<toff_t>(static_cast<TiffSource*>(handle)->size);
}

// Returning 0 says that the data cannot be mapped, which makes libtiff fetch everything through
// tiffRead. The unmap callback therefore has nothing to undo.
int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// ---- PVR ----

struct PVRv3Format
{
    std::uint64_t value;
    PixelFormat format;
};

// Builds the 64-bit format value of a version-3 header: four channel letters in the low half,
// their bit counts in the high half, first channel lowest. channels('a', 0, 0, 0, 8, 0, 0, 0) is
// 0x800000061: letter 0x61 in byte 0 and 8 bits in byte 4.
constexpr std::uint64_t channels(char c0, char c1, char c2, char c3, int b0, int b1, int b2, int b3)
{
    return std::uint64_t(std::uint8_t(c0)) | (std::uint64_t(std::uint8_t(c1)) << 8) |
           (std::uint64_t(std::uint8_t(c2)) << 16) | (std::uint64_t(std::uint8_t(c3)) << 24) |
           (std::uint64_t(b0) << 32) | (std::uint64_t(b1) << 40) | (std::uint64_t(b2) << 48) |
           (std::uint64_t(b3) << 56);
}

// Values 0 to 3 are plain numbers for the PVRTC formats; the others come from channels() and are
// far larger, so the two kinds cannot collide. initWithPVRv3Data relies on this when it tests for
// `<= 3` and `<= 1`, so a new small value here needs those tests changed too.
constexpr PVRv3Format kPVRv3Formats[] = {
    {0, PixelFormat::PVRTC2},
    {1, PixelFormat::PVRTC2A},
    {2, PixelFormat::PVRTC4},
    {3, PixelFormat::PVRTC4A},
    {channels('b', 'g', 'r', 'a', 8, 8, 8, 8), PixelFormat::BGRA8888},
    {channels('r', 'g', 'b', 'a', 8, 8, 8, 8), PixelFormat::RGBA8888},
    {channels('r', 'g', 'b', 'a', 4, 4, 4, 4), PixelFormat::RGBA4444},
    {channels('r', 'g', 'b', 'a', 5, 5, 5, 1), PixelFormat::RGB5A1},
    {channels('r', 'g', 'b', 0, 5, 6, 5, 0), PixelFormat::RGB565},
    {channels('r', 'g', 'b', 0, 8, 8, 8, 0), PixelFormat::RGB888},
    {channels('a', 0, 0, 0, 8, 0, 0, 0), PixelFormat::A8},
    {channels('l', 0, 0, 0, 8, 0, 0, 0), PixelFormat::I8},
    {channels('l', 'a', 0, 0, 8, 8, 0, 0), PixelFormat::AI88},
};

// NONE stands for an unsupported type and makes the caller refuse the file. The codes 0x18 and
// 0x19 are also tested in initWithPVRv2Data, for hardware support and for the block size, and must
// stay in step with it.
PixelFormat pvrV2Format(std::uint32_t pixelType)
{
    switch (pixelType)
    {
    case 0x10: return PixelFormat::RGBA4444;
    case 0x11: return PixelFormat::RGB5A1;
    case 0x12: return PixelFormat::RGBA8888;
    case 0x13: return PixelFormat::RGB565;
    case 0x15: return PixelFormat::RGB888;
    case 0x16: return PixelFormat::I8;
    case 0x17: return PixelFormat::AI88;
    case 0x18: return PixelFormat::PVRTC2A;
    case 0x19: return PixelFormat::PVRTC4A;
    case 0x1A: return PixelFormat::BGRA8888;
    case 0x1B: return PixelFormat::A8;
    default: return PixelFormat::NONE;
    }
}

// Each size also covers the highest fixed header offset its decoder reads, so one length check at
// the top is enough: byte 51 for PVR, 87 for DDS, 63 for KTX and 17 for TGA.
constexpr int kPVRHeaderSize = 52;
constexpr int kDDSHeaderSize = 128;
constexpr int kKTXHeaderSize = 64;
constexpr int kTGAHeaderSize = 18;

// The level sizes of block-compressed levels; shared by DDS and KTX.
struct BlockLevels
{
    std::uint32_t width;
    std::uint32_t height;
    int count;
    int blockBytes;
};

// Bytes of one level stored as 4 x 4 blocks, with partial blocks rounded up: 10 x 6 pixels at 8
// bytes a block are 3 * 2 * 8 = 48. A side of 0 counts as 1, since in a long, thin picture one
// side is halved down to 0 while the other still has levels to go.
std::int64_t blockLevelSize(std::uint32_t width, std::uint32_t height, int blockBytes)
{
    const std::int64_t w = std::max<std::uint32_t>(width, 1);
    const std::int64_t h = std::max<std::uint32_t>(height, 1);
    return ((h + 3) / 4) * ((w + 3) / 4) * blockBytes;
}

// The same level once decoded to RGBA. A side of 0 counts as 1 here too, so the sizes summed over
// a chain agree with those used when the levels are laid out.
std::int64_t pixelLevelSize(std::uint32_t width, std::uint32_t height)
{
    return std::int64_t(std::max<std::uint32_t>(width, 1)) * std::max<std::uint32_t>(height, 1) * 4;
}


// ---- saving ----

// Through a temporary file and a rename, so readers never see half a file.
bool writeFileAtomically(const std::string& path, const unsigned char* bytes, std::size_t length)
{
    // mkstemp replaces the X's in place with a unique ending. The temporary file sits beside its
    // target, which keeps the rename within one directory.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // write may take fewer bytes than offered, so the rest is offered again until all are gone.
    // Zero or an error ends the loop with `written` short, and the file then counts as incomplete.
    std::size_t written = 0;
    while (written < length)
    {
        const ssize_t step = ::write(descriptor, bytes + written, length - written);
        if (step <= 0)
            break;
        written += static_cast<std::size_t>(step);
    }
    // fsync comes before the rename so that the new name does not appear for data still waiting to
    // reach the disk. On any failure the temporary file is removed and an existing target keeps
    // its old content.
    const bool complete = written == length && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!complete || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Lives in the caller of encodeJpeg, since libjpeg stores the address and length of its buffer
// through pointers to these members. After success the buffer is the caller's to release with
// std::free.
struct JpegEncodeState
{
    unsigned char* output = nullptr;
    unsigned long outputLength = 0;
};

bool encodeJpeg(const unsigned char* rgb, int width, int height, JpegEncodeState* state,
                jpeg_compress_struct* info, JpegError* error)
{
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpegErrorExit;
    if (setjmp(error->jump))
    {
        jpeg_destroy_compress(info);
        std::free(state->output);
        state->output = nullptr;
        return false;
    }
    jpeg_create_compress(info);
    // With `output` null, libjpeg allocates the buffer itself and enlarges it as needed; the final
    // address and length are in `state` once jpeg_finish_compress has run.
    jpeg_mem_dest(info, &state->output, &state->outputLength);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // Picks its defaults by in_color_space, so the input description must be complete before it,
    // and the quality set after it or it would be overwritten.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, 100, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height)
    {
        // The library's row type is not const although compression only reads the row. Casting the
        // line number to size_t first keeps the offset from being computed in 32 bits.
        auto row = const_cast<JSAMPROW>(rgb + std::size_t(info->next_scanline) * width * 3);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return true;
}

} // namespace

Image::Image() = default;

Image::~Image()
{
    std::free(_data);
}

// A format that is missing from the table counts as having no alpha; isCompressed treats such a
// format as uncompressed in the same way.
bool Image::hasAlpha() const
{
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    return row != table.end() && row->second.alpha;
}

bool Image::isCompressed() const
{
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    return row != table.end() && row->second.compressed;
}

bool Image::initWithImageFile(const std::string& path)
{
    // The resolved path is kept because the decoders name it when they report a refused or broken
    // picture. `data` holds the file's bytes until decoding is over; nothing in the image points
    // into them afterwards.
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    const Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull())
        return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

// Takes a path that is already complete and does without the fullPathForFilename lookup of
// initWithImageFile; the caller must have resolved it beforehand.
bool Image::initWithImageFileThreadSafe(const std::string& fullPath)
{
    _filePath = fullPath;
    const Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull())
        return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

// Removes at most one layer of packing, with ENZ tried before GZip, and decodes what is inside.
// The unpacked buffer can be freed straight after decode, since the decoders copy whatever they
// keep. Bytes that carry neither mark are decoded where they lie.
bool Image::initWithImageData(const unsigned char* data, std::int64_t dataLength)
{
    if (data == nullptr || dataLength <= 0)
        return false;

    unsigned char* unpacked = nullptr;
    std::int64_t unpackedLength = 0;
    if (ZipUtils::isENZBuffer(data, dataLength))
    {
        // Deciphering works in place, and the caller's bytes are not ours to change.
        auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(dataLength)));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, data, static_cast<std::size_t>(dataLength));
        unpackedLength = ZipUtils::inflateENZBuffer(copy, dataLength, &unpacked);
        std::free(copy);
        if (unpacked == nullptr || unpackedLength <= 0)
            return false;
    }
    else if (ZipUtils::isGZipBuffer(data, dataLength))
    {
        unpackedLength = ZipUtils::inflateMemory(data, dataLength, &unpacked);
        if (unpacked == nullptr || unpackedLength <= 0)
            return false;
    }

    const bool decoded = unpacked != nullptr ? decode(unpacked, unpackedLength) : decode(data, dataLength);
    std::free(unpacked);
    return decoded;
}

// Refuses block-compressed pictures and those with more than one level, as only a single plain
// buffer is converted. Asking for the format the image already has also returns false, so false
// does not always mean an error. After false the pixels are as they were.
bool Image::convertPixelsTo(Texture2D::PixelFormat format)
{
    if (_data == nullptr || isCompressed() || _numberOfMipmaps > 1 || format == _renderFormat)
        return false;
    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    // The second condition covers a conversion that hands back the source buffer: it must not be
    // installed as new and then freed as old.
    if (Texture2D::convertDataToFormat(_data, _dataLen, _renderFormat, format, &converted, &convertedLength) != format ||
        converted == _data)
        return false;
    // A single level may point at the very buffer that is about to be freed, so it is moved to the
    // new pixels first.
    if (_numberOfMipmaps == 1 && _mipmaps[0].address == _data)
        _mipmaps[0] = {converted, static_cast<std::int32_t>(convertedLength)};
    std::free(_data);
    _data = converted;
    _dataLen = convertedLength;
    _renderFormat = format;
    return true;
}

// Each length test comes before the comparison it guards, so short input is never read past its
// end; WEBP, for instance, looks at bytes 8 to 11 only when there are more than 12. A version-2
// PVR has its tag at byte 44, version 3 at byte 0. TGA has no signature to test, so decode tries
// it for whatever stays unrecognized.
Image::Format Image::detectFormat(const unsigned char* data, std::int64_t n)
{
    if (n > 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return Format::PNG;
    if (n >= 5 && data[0] == 0xFF && data[1] == 0xD8)
        return Format::JPG;
    if (n > 4 && ((std::memcmp(data, "II", 2) == 0 && data[2] == 42 && data[3] == 0) ||
                  (std::memcmp(data, "MM", 2) == 0 && data[2] == 0 && data[3] == 42)))
        return Format::TIFF;
    if (n > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::WEBP;
    if (n > 51 && (std::memcmp(data + 44, "PVR!", 4) == 0 || std::memcmp(data, "PVR\3", 4) == 0))
        return Format::PVR;
    if (n >= kPKMHeaderSize && isValidPKMHeader(data))
        return Format::ETC;
    if (n >= 3 && std::memcmp(data, "DDS", 3) == 0)
        return Format::S3TC;
    if (n >= 4 && std::memcmp(data + 1, "KTX", 3) == 0)
        return Format::ATITC;
    return Format::UNRECOGNIZED;
}

bool Image::decode(const unsigned char* data, std::int64_t dataLength)
{
    // A second decode replaces the first instead of leaking it.
    std::free(_data);
    // Everything a decoder may leave unset is put back to its default here: formats without levels
    // rely on the zero count, and the version-3 PVR decoder writes the alpha flag only when it is
    // true.
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _renderFormat = PixelFormat::NONE;
    _hasPremultipliedAlpha = false;
    _premultipliedAlphaStateKnown = true;
    _numberOfMipmaps = 0;
    _fileType = detectFormat(data, dataLength);
    switch (_fileType)
    {
    case Format::PNG: return initWithPngData(data, dataLength);
    case Format::JPG: return initWithJpgData(data, dataLength);
    case Format::TIFF: return initWithTiffData(data, dataLength);
    case Format::WEBP: return initWithWebpData(data, dataLength);
    case Format::PVR: return initWithPVRData(data, dataLength);
    case Format::ETC: return initWithETCData(data, dataLength);
    case Format::S3TC: return initWithS3TCData(data, dataLength);
    case Format::ATITC: return initWithATITCData(data, dataLength);
    default:
    {
        // The file type becomes TGA only once the decode has worked; otherwise it stays
        // UNRECOGNIZED.
        const bool decoded = initWithTGAData(data, dataLength);
        if (decoded)
            _fileType = Format::TGA;
        return decoded;
    }
    }
}

// Expects tightly packed RGBA, four bytes a pixel, and ignores surplus input. The pixels are
// copied before the old buffer is freed, so a failure leaves the earlier picture in place, and the
// source may even be this image's own buffer.
bool Image::initWithRawData(const unsigned char* data, std::int64_t dataLength, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti)
{
    if (width <= 0 || height <= 0 || data == nullptr)
        return false;
    // Widened before multiplying: 32768 x 32768 x 4 would overflow an int.
    const std::int64_t length = std::int64_t(width) * height * 4;
    if (dataLength < length)
        return false;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
    if (pixels == nullptr)
        return false;
    std::memcpy(pixels, data, static_cast<std::size_t>(length));
    std::free(_data);
    _data = pixels;
    _dataLen = length;
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = PixelFormat::RGBA8888;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < 8 || std::memcmp(data, kPngSignature, 8) != 0)
        return false;
    PngResult result;
    result.fileName = _filePath.c_str();
    const bool decoded = decodePng(data, dataLength, &result);
    // Copied whether or not the decode worked, so a successful PNG also clears the message of an
    // earlier failure.
    _decodeError = result.error;
    if (!decoded)
        return false;

    // The conversions in decodePng have already turned palettes into RGB or RGBA, so four types
    // are enough. For any other type the pixels have no owner yet and must be freed here.
    switch (result.colourType)
    {
    case PNG_COLOR_TYPE_GRAY: _renderFormat = PixelFormat::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: _renderFormat = PixelFormat::AI88; break;
    case PNG_COLOR_TYPE_RGB: _renderFormat = PixelFormat::RGB888; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: _renderFormat = PixelFormat::RGBA8888; break;
    default:
        std::free(result.pixels);
        return false;
    }
    _data = result.pixels;
    _dataLen = result.length;
    _width = static_cast<int>(result.width);
    _height = static_cast<int>(result.height);
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, std::int64_t dataLength)
{
    // Zeroed, and held in this frame so that they outlive the jumps inside decodeJpeg.
    jpeg_decompress_struct info{};
    JpegError error{};
    JpegResult result;
    result.fileName = _filePath.c_str();
    if (!decodeJpeg(data, dataLength, &result, &info, &error))
        return false;
    _renderFormat = result.components == 1 ? PixelFormat::I8 : PixelFormat::RGB888;
    _data = result.pixels;
    _dataLen = result.length;
    _width = static_cast<int>(result.width);
    _height = static_cast<int>(result.height);
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, std::int64_t dataLength)
{
    // libtiff keeps this address as its handle and calls back with it, so it must stay alive until
    // TIFFClose. The file name given next is only a label; no file is opened.
    TiffSource source{data, dataLength, 0};
    TIFF* tiff = TIFFClientOpen("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                tiffMap, tiffUnmap);
    if (tiff == nullptr)
        return false;

    // They start at zero because TIFFGetField leaves its output alone when a tag is missing;
    // sidesAcceptable then refuses the picture.
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool decoded = false;
    if (sidesAcceptable(width, height, _filePath.c_str()))
    {
        // The library writes one 32-bit value a pixel with red in the lowest byte, which on a
        // little-endian machine lies in memory as R, G, B, A and so matches RGBA8888. The top-left
        // orientation asks for the top row first.
        const std::int64_t length = std::int64_t(width) * height * 4;
        auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
        // A failed read is a failure: the buffer would hold no image.
        if (pixels != nullptr &&
            TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<std::uint32_t*>(pixels),
                                      ORIENTATION_TOPLEFT, 0) != 0)
        {
            std::free(_data);
            _data = pixels;
            _dataLen = length;
            _width = static_cast<int>(width);
            _height = static_cast<int>(height);
            _renderFormat = PixelFormat::RGBA8888;
            _hasPremultipliedAlpha = true; // the library delivers associated alpha
            decoded = true;
        }
        else
        {
            std::free(pixels);
        }
    }
    TIFFClose(tiff);
    return decoded;
}

bool Image::initWithWebpData(const unsigned char* data, std::int64_t dataLength)
{
    // Only the header is parsed at this point, which gives the sides to check before the pixel
    // buffer is allocated.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, static_cast<std::size_t>(dataLength), &features) != VP8_STATUS_OK)
        return false;
    if (!sidesAcceptable(static_cast<std::uint32_t>(features.width), static_cast<std::uint32_t>(features.height),
                         _filePath.c_str()))
        return false;

    const int stride = features.width * 4;
    const std::int64_t length = std::int64_t(stride) * features.height;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
    if (pixels == nullptr)
        return false;
    // Decodes straight into our own buffer, so the result can be released with std::free like the
    // other pixels. The library returns straight alpha, hence the false flag below.
    if (WebPDecodeRGBAInto(data, static_cast<std::size_t>(dataLength), pixels, static_cast<std::size_t>(length),
                           stride) == nullptr)
    {
        std::free(pixels);
        return false;
    }
    _data = pixels;
    _dataLen = length;
    _width = features.width;
    _height = features.height;
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = false;
    return true;
}

// Each version checks its own tag and fails fast on the other's. The second attempt also runs when
// a version-2 file was recognized but refused, and then normally stops at the missing version-3
// tag.
bool Image::initWithPVRData(const unsigned char* data, std::int64_t dataLength)
{
    return initWithPVRv2Data(data, dataLength) || initWithPVRv3Data(data, dataLength);
}

// Divides the bytes in _data into levels without copying. _data, _width, _height and _renderFormat
// must be set beforehand, and maxLevels must not exceed the size of _mipmaps. pixelsPerBlock is 32
// for blocks of 8 x 4 pixels, 16 for 4 x 4 and 1 for plain pixels.
bool Image::cutPVRLevels(std::int64_t levelsLength, int maxLevels, int pixelsPerBlock)
{
    const int bpp = bitsPerPixel(_renderFormat);
    std::uint32_t width = static_cast<std::uint32_t>(_width);
    std::uint32_t height = static_cast<std::uint32_t>(_height);
    std::int64_t offset = 0;
    _numberOfMipmaps = 0;
    while (offset < levelsLength && _numberOfMipmaps < maxLevels)
    {
        std::int64_t blocksWide = width, blocksHigh = height;
        if (pixelsPerBlock == 32)
        {
            blocksWide = width / 8;
            blocksHigh = height / 4;
        }
        else if (pixelsPerBlock == 16)
        {
            blocksWide = width / 4;
            blocksHigh = height / 4;
        }
        // A compressed level takes at least 2 x 2 blocks however small it is. At 4 bits a pixel a
        // 4 x 4 level is one block by its sides but is stored as four of 16 * 4 / 8 = 8 bytes, 32
        // in all.
        blocksWide = std::max<std::int64_t>(blocksWide, 2);
        blocksHigh = std::max<std::int64_t>(blocksHigh, 2);
        // Cut to what is left, so a level can never reach past levelsLength. The last compressed
        // level may come out shorter than its sides call for.
        const std::int64_t size =
            std::min(blocksWide * blocksHigh * (pixelsPerBlock * bpp / 8), levelsLength - offset);
        // GL reads a whole plain level whatever length it is given, so a short one is dropped;
        // compressed uploads carry their length.
        if (!isCompressed() && size < std::int64_t(width) * height * bpp / 8)
            break;
        _mipmaps[_numberOfMipmaps].address = _data + offset;
        _mipmaps[_numberOfMipmaps].len = static_cast<std::int32_t>(size);
        ++_numberOfMipmaps;
        offset += size;
        // Each side is halved but stops at 1, so a 4 x 1 picture goes on as 2 x 1 and 1 x 1.
        width = std::max(width >> 1, 1u);
        height = std::max(height >> 1, 1u);
    }
    // Having no levels is accepted only when none were asked for, which is a version-3 header with
    // a level count of 0. In the other cases at least one level must have been cut.
    return _numberOfMipmaps > 0 || maxLevels == 0;
}

bool Image::initWithPVRv2Data(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < kPVRHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    // No alpha flag is taken from this header, so users of the image are told that its
    // premultiplied state is not known.
    _premultipliedAlphaStateKnown = false;

    const Configuration* configuration = Configuration::getInstance();
    // The height comes before the width in this header, as it does in version 3 and in DDS.
    const std::uint32_t height = readLE32(data + 4);
    const std::uint32_t width = readLE32(data + 8);
    const std::uint32_t pixelType = readLE32(data + 16) & 0xFF;
    const std::int64_t levelsLength = readLE32(data + 20);
    // Both sides have to be powers of two when the hardware demands it, so 256 x 100 is refused
    // there.
    if (!configuration->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return false;
    if ((pixelType == 0x18 || pixelType == 0x19) && !configuration->supportsPVRTC())
        return false;
    const PixelFormat format = pvrV2Format(pixelType);
    if (format == PixelFormat::NONE)
        return false;
    if (format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888())
        return false;
    // The levels must lie inside the file, whatever the header claims.
    if (!sidesAcceptable(width, height, _filePath.c_str()) || levelsLength > dataLength - kPVRHeaderSize)
        return false;

    _dataLen = dataLength - kPVRHeaderSize;
    // At least one byte is requested, because malloc(0) may return null and would then look like a
    // lack of memory.
    _data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1))));
    if (_data == nullptr)
        return false;
    std::memcpy(_data, data + kPVRHeaderSize, static_cast<std::size_t>(_dataLen));
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _renderFormat = format;
    // Blocks of 8 x 4 pixels for 0x18, 4 x 4 for 0x19; the other types are plain pixels.
    const int pixelsPerBlock = pixelType == 0x18 ? 32 : pixelType == 0x19 ? 16 : 1;
    return cutPVRLevels(levelsLength, kMaxMipmaps, pixelsPerBlock);
}

bool Image::initWithPVRv3Data(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < kPVRHeaderSize || std::memcmp(data, "PVR\3", 4) != 0)
        return false;

    const Configuration* configuration = Configuration::getInstance();
    // Bytes 8 to 15, lowest first, in the same layout that channels() builds, so the table can be
    // searched by plain equality.
    std::uint64_t formatValue = 0;
    for (int i = 0; i < 8; ++i)
        formatValue |= std::uint64_t(data[8 + i]) << (8 * i);
    if (formatValue <= 3 && !configuration->supportsPVRTC())
        return false;
    const auto* row = std::find_if(std::begin(kPVRv3Formats), std::end(kPVRv3Formats),
                                   [formatValue](const PVRv3Format& entry) { return entry.value == formatValue; });
    if (row == std::end(kPVRv3Formats))
        return false;
    if (row->format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888())
        return false;

    const std::uint32_t height = readLE32(data + 24);
    const std::uint32_t width = readLE32(data + 28);
    const std::uint32_t mipmapCount = readLE32(data + 44);
    const std::int64_t metadataLength = readLE32(data + 48);
    // The metadata lies between the header and the pixels. Its claimed length is held in 64 bits
    // and checked here, so `start` below cannot fall outside the file.
    if (!sidesAcceptable(width, height, _filePath.c_str()) || metadataLength > dataLength - kPVRHeaderSize)
        return false;
    if ((readLE32(data + 4) & 2) != 0)
        _hasPremultipliedAlpha = true;

    const std::int64_t start = kPVRHeaderSize + metadataLength;
    std::free(_data); // left by a version-2 attempt on a file that carries both tags
    _dataLen = dataLength - start;
    _data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1))));
    if (_data == nullptr)
        return false;
    std::memcpy(_data, data + start, static_cast<std::size_t>(_dataLen));
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _renderFormat = row->format;
    // Follows the numbering of the table: 0 and 1 are the 2-bit formats, 2 and 3 the 4-bit ones.
    const int pixelsPerBlock = formatValue <= 1 ? 32 : formatValue <= 3 ? 16 : 1;
    return cutPVRLevels(_dataLen, static_cast<int>(std::min<std::uint32_t>(mipmapCount, kMaxMipmaps)),
                        pixelsPerBlock);
}

// Unpacked to RGB888 on the processor whatever the hardware supports. The header is read without a
// length check because detectFormat has already made sure that it is complete.
bool Image::initWithETCData(const unsigned char* data, std::int64_t dataLength)
{
    const std::uint32_t width = getPKMWidth(data);
    const std::uint32_t height = getPKMHeight(data);
    if (!sidesAcceptable(width, height, _filePath.c_str()))
        return false;
    // Compares the encoded size that the sides call for with the bytes behind the header, so the
    // decoder does not run off the end of the input.
    if (getETC1EncodedDataSize(width, height) > dataLength - kPKMHeaderSize)
        return false;

    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _renderFormat = PixelFormat::RGB888;
    _dataLen = std::int64_t(width) * height * 3;
    _data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(_dataLen)));
    // A result other than 0 is a failure. The half-written picture is then dropped, so the image
    // does not appear to hold pixels.
    if (_data == nullptr || decodeETC1Image(data + kPKMHeaderSize, _data, width, height, 3, width * 3) != 0)
    {
        std::free(_data);
        _data = nullptr;
        _dataLen = 0;
        return false;
    }
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < kDDSHeaderSize)
        return false;
    const std::uint32_t height = readLE32(data + 12);
    const std::uint32_t width = readLE32(data + 16);
    // A header that gives 0 levels still has its main picture, so the count is at least 1; the
    // upper bound is the room in _mipmaps.
    const int mipmapCount = static_cast<int>(std::clamp<std::uint32_t>(readLE32(data + 28), 1, kMaxMipmaps));
    const char* fourCC = reinterpret_cast<const char*>(data + 84);
    const bool dxt1 = std::memcmp(fourCC, "DXT1", 4) == 0;
    const bool dxt3 = std::memcmp(fourCC, "DXT3", 4) == 0;
    const bool dxt5 = std::memcmp(fourCC, "DXT5", 4) == 0;
    const int blockBytes = dxt1 ? 8 : 16;
    if (!sidesAcceptable(width, height, _filePath.c_str()))
    {
        log("Image: a DDS image of %u x %u pixels is refused", width, height);
        return false;
    }
    // Blocks of an unknown kind cannot be drawn or decoded: a blank picture would pass for one.
    if (!dxt1 && !dxt3 && !dxt5)
    {
        // The four letters have no terminating zero in the file; the precision in the format stops
        // the read after them.
        log("Image: a DDS image of unknown format \"%.4s\" is refused", fourCC);
        return false;
    }

    // Every level the header promises must lie inside the file before anything is read.
    std::int64_t blocksLength = 0;
    std::int64_t pixelsLength = 0;
    int levels = 0;
    // Adds up the chain twice, as blocks and as RGBA pixels, and stops early once both sides have
    // been halved to 0. A 16 x 16 DXT1 picture with 5 levels takes 128 + 32 + 8 + 8 + 8 = 184
    // bytes as blocks and 1364 as pixels. Later loops must halve and size the levels in the same
    // way, or their offsets would leave the buffers.
    for (std::uint32_t w = width, h = height; levels < mipmapCount && (w != 0 || h != 0); ++levels, w >>= 1, h >>= 1)
    {
        blocksLength += blockLevelSize(w, h, blockBytes);
        pixelsLength += pixelLevelSize(w, h);
    }
    if (blocksLength > dataLength - kDDSHeaderSize)
        return false;
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);

    const unsigned char* blocks = data + kDDSHeaderSize;
    // With hardware support the blocks are kept as they are, and the levels point into one copy;
    // bytes behind the last level are left out. Without it, each level is decoded to RGBA further
    // down.
    if (Configuration::getInstance()->supportsS3TC())
    {
        _renderFormat = dxt1 ? PixelFormat::S3TC_DXT1 : dxt3 ? PixelFormat::S3TC_DXT3 : PixelFormat::S3TC_DXT5;
        _dataLen = blocksLength;
        _data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1))));
        if (_data == nullptr)
            return false;
        std::memcpy(_data, blocks, static_cast<std::size_t>(_dataLen));
        std::int64_t offset = 0;
        std::uint32_t w = width, h = height;
        for (_numberOfMipmaps = 0; _numberOfMipmaps < levels; ++_numberOfMipmaps, w >>= 1, h >>= 1)
        {
            const std::int64_t size = blockLevelSize(w, h, blockBytes);
            _mipmaps[_numberOfMipmaps] = {_data + offset, static_cast<std::int32_t>(size)};
            offset += size;
        }
        return true;
    }

    _renderFormat = PixelFormat::RGBA8888;
    _dataLen = pixelsLength;
    _data = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1)), 1));
    if (_data == nullptr)
        return false;
    const S3TCDecodeFlag kind = dxt1 ? S3TCDecodeFlag::DXT1 : dxt3 ? S3TCDecodeFlag::DXT3 : S3TCDecodeFlag::DXT5;
    // Two offsets, because a level's size differs between source and result: a 4 x 4 level is 8 or
    // 16 bytes of blocks but 64 bytes of pixels.
    std::int64_t sourceOffset = 0, offset = 0;
    std::uint32_t w = width, h = height;
    for (_numberOfMipmaps = 0; _numberOfMipmaps < levels; ++_numberOfMipmaps, w >>= 1, h >>= 1)
    {
        const std::int64_t size = pixelLevelSize(w, h);
        // Decoding straight into the zero-filled level is the same as decoding into a zeroed
        // scratch buffer and copying it there.
        decodeS3TCImage(blocks + sourceOffset, _data + offset, std::max(w, 1u), std::max(h, 1u), kind);
        _mipmaps[_numberOfMipmaps] = {_data + offset, static_cast<std::int32_t>(size)};
        sourceOffset += blockLevelSize(w, h, blockBytes);
        offset += size;
    }
    return true;
}

// Accepts the KTX files whose format is one of the three tested below and refuses the rest. As
// with DDS, the blocks are kept if the hardware takes them and decoded to RGBA if not.
bool Image::initWithATITCData(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < kKTXHeaderSize)
        return false;
    const std::uint32_t internalFormat = readLE32(data + 28);
    const std::uint32_t width = readLE32(data + 36);
    const std::uint32_t height = readLE32(data + 40);
    const int mipmapCount = static_cast<int>(std::min<std::uint32_t>(readLE32(data + 56), kMaxMipmaps));
    const std::int64_t keyValueLength = readLE32(data + 60);
    // The extra 4 bytes are the size field of the first level, which must fit as well; it also
    // keeps _dataLen below from turning negative.
    if (keyValueLength > dataLength - kKTXHeaderSize - 4)
        return false;
    if (!sidesAcceptable(width, height, _filePath.c_str()))
    {
        log("Image: a KTX image of %u x %u pixels is refused", width, height);
        return false;
    }
    const bool rgb = internalFormat == 0x8C92;
    const bool explicitAlpha = internalFormat == 0x8C93;
    const bool interpolatedAlpha = internalFormat == 0x87EE;
    // Blocks of an unknown kind cannot be drawn or decoded: a blank picture would pass for one.
    if (!rgb && !explicitAlpha && !interpolatedAlpha)
    {
        log("Image: a KTX image of unknown format 0x%X is refused", internalFormat);
        return false;
    }
    // The RGB format uses 8 bytes a block, both formats with alpha 16.
    const int blockBytes = rgb ? 8 : 16;

    // Each level is its 4-byte size field and its blocks; all of them must lie in the file.
    const std::int64_t firstLevel = kKTXHeaderSize + keyValueLength;
    std::int64_t levelsEnd = firstLevel;
    std::int64_t pixelsLength = 0;
    int levels = 0;
    for (std::uint32_t w = width, h = height; levels < mipmapCount && (w != 0 || h != 0); ++levels, w >>= 1, h >>= 1)
    {
        levelsEnd += 4 + blockLevelSize(w, h, blockBytes);
        pixelsLength += pixelLevelSize(w, h);
    }
    if (levelsEnd > dataLength)
        return false;
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);

    if (Configuration::getInstance()->supportsATITC())
    {
        _renderFormat = rgb ? PixelFormat::ATC_RGB
                        : explicitAlpha ? PixelFormat::ATC_EXPLICIT_ALPHA
                                        : PixelFormat::ATC_INTERPOLATED_ALPHA;
        // The copy starts behind the first level's size field, but the fields of later levels stay
        // inside it.
        _dataLen = dataLength - firstLevel - 4;
        _data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1))));
        if (_data == nullptr)
            return false;
        std::memcpy(_data, data + firstLevel + 4, static_cast<std::size_t>(_dataLen));
        std::int64_t offset = 0;
        std::uint32_t w = width, h = height;
        for (_numberOfMipmaps = 0; _numberOfMipmaps < levels; ++_numberOfMipmaps, w >>= 1, h >>= 1)
        {
            const std::int64_t size = blockLevelSize(w, h, blockBytes);
            _mipmaps[_numberOfMipmaps] = {_data + offset, static_cast<std::int32_t>(size)};
            // Steps over the next level's size field, whose value is never read, as sizes come
            // from the sides. An 8 x 8 RGB level takes 2 * 2 * 8 = 32 bytes, so the second level
            // starts at offset 36.
            offset += size + 4;
        }
        return true;
    }

    _renderFormat = PixelFormat::RGBA8888;
    _dataLen = pixelsLength;
    _data = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(_dataLen, 1)), 1));
    if (_data == nullptr)
        return false;
    const ATITCDecodeFlag kind = rgb ? ATITCDecodeFlag::ATC_RGB
                                 : explicitAlpha ? ATITCDecodeFlag::ATC_EXPLICIT_ALPHA
                                                 : ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
    // Counts from the start of the file, unlike the hardware path, whose offsets are within its
    // own copy.
    std::int64_t sourceOffset = firstLevel + 4, offset = 0;
    std::uint32_t w = width, h = height;
    for (_numberOfMipmaps = 0; _numberOfMipmaps < levels; ++_numberOfMipmaps, w >>= 1, h >>= 1)
    {
        const std::int64_t size = pixelLevelSize(w, h);
        decodeATCImage(data + sourceOffset, _data + offset, std::max(w, 1u), std::max(h, 1u), kind);
        _mipmaps[_numberOfMipmaps] = {_data + offset, static_cast<std::int32_t>(size)};
        sourceOffset += blockLevelSize(w, h, blockBytes) + 4;
        offset += size;
    }
    return true;
}

// Reached by data of every unrecognized kind, so the type and depth are the only sign that this is
// a TGA at all. Data that fails them is turned down without a log line; messages start only once
// the header looks plausible.
bool Image::initWithTGAData(const unsigned char* data, std::int64_t dataLength)
{
    if (dataLength < kTGAHeaderSize)
        return false;
    const int type = data[2];
    const int width = readLE16(data + 12);
    const int height = readLE16(data + 14);
    const int depth = data[16];
    const bool topFirst = (data[17] & 0x20) != 0;

    PixelFormat format = PixelFormat::NONE;
    // Types 2 and 10 hold colour pixels, type 10 in run-length packets, and type 3 holds grey
    // ones. Other types and depths end as NONE and are refused.
    if (type == 2 || type == 10)
        format = depth == 32 ? PixelFormat::RGBA8888 : depth == 24 ? PixelFormat::RGB888
                 : depth == 16 ? PixelFormat::RGB5A1 : PixelFormat::NONE;
    else if (type == 3 && depth == 8)
        format = PixelFormat::I8;
    if (format == PixelFormat::NONE || width == 0 || height == 0)
        return false;
    if (!sidesAcceptable(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), _filePath.c_str()))
    {
        log("Image: a TGA image of %d x %d pixels is refused", width, height);
        return false;
    }

    const int pixelBytes = depth / 8;
    const std::int64_t length = std::int64_t(width) * height * pixelBytes;
    const unsigned char* in = data + kTGAHeaderSize;
    const std::int64_t inLength = dataLength - kTGAHeaderSize;
    // Plain pixel data must be complete before it is copied below; run-length data cannot be
    // measured this way and gets a bound of its own.
    if (type != 10 && inLength < length)
        return false;
    // A packet of one byte and one pixel gives at most 128 pixels, which bounds what the input
    // can describe before anything is allocated.
    if (type == 10 && std::int64_t(width) * height > (inLength / (1 + pixelBytes) + 1) * 128)
    {
        // With 24-bit pixels and 40 bytes behind the header, (40 / 4 + 1) * 128 = 1408 pixels are
        // the most accepted: 32 x 44 passes and 32 x 45 is refused.
        log("Image: a run-length TGA image of %d x %d pixels in %lld bytes is refused", width, height,
            static_cast<long long>(dataLength));
        return false;
    }
    auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(length), 1));
    if (pixels == nullptr)
        return false;

    if (type != 10)
    {
        std::memcpy(pixels, in, static_cast<std::size_t>(length));
    }
    else
    {
        // Output never passes the image; input that ends before the image is complete fails.
        std::int64_t read = 0, written = 0;
        while (written < length && read < inLength)
        {
            const int header = in[read++];
            // The low seven bits hold the pixel count less one, the top bit tells a run from
            // literal pixels. 0x83 repeats the next pixel 4 times, while 0x02 is followed by 3
            // separate pixels.
            const std::int64_t count = (header & 0x7F) + 1;
            if ((header & 0x80) != 0)
            {
                // A run whose pixel is cut off ends the loop, and the shortfall is caught after
                // it.
                if (read + pixelBytes > inLength)
                    break;
                for (std::int64_t i = 0; i < count && written < length; ++i, written += pixelBytes)
                    std::memcpy(pixels + written, in + read, static_cast<std::size_t>(pixelBytes));
                read += pixelBytes;
            }
            else
            {
                // Limited by the packet, by the room left in the image and by the input left, so
                // neither buffer is overrun whatever the header byte claims.
                const std::int64_t bytes = std::min({count * pixelBytes, length - written, inLength - read});
                std::memcpy(pixels + written, in + read, static_cast<std::size_t>(bytes));
                written += bytes;
                read += bytes;
            }
        }
        if (written < length)
        {
            log("Image: a run-length TGA image ends after %lld of its %lld bytes", static_cast<long long>(written),
                static_cast<long long>(length));
            std::free(pixels);
            return false;
        }
    }

    // The file stores blue first, so bytes 0 and 2 of each pixel change places to give RGB or
    // RGBA. Pixels of one or two bytes have no such pair and stay as they are.
    if (pixelBytes >= 3)
    {
        for (std::int64_t i = 0; i + 2 < length; i += pixelBytes)
            std::swap(pixels[i], pixels[i + 2]);
    }
    if (topFirst)
    {
        const std::size_t rowBytes = std::size_t(width) * pixelBytes;
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
    }

    std::free(_data);
    _data = pixels;
    _dataLen = length;
    _width = width;
    _height = height;
    _renderFormat = format;
    _hasPremultipliedAlpha = false;
    return true;
}

// Takes only the two plain 8-bit colour formats, and only when the buffer holds the full picture,
// since both writers index it by the sides alone. A name containing ".png" is written as PNG and
// any other as JPEG; isToRGB has no effect on a JPEG.
bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    if (_renderFormat != PixelFormat::RGBA8888 && _renderFormat != PixelFormat::RGB888)
        return false;
    if (_data == nullptr || _width <= 0 || _height <= 0 ||
        _dataLen < std::int64_t(_width) * _height * (bitsPerPixel(_renderFormat) / 8))
        return false;

    const std::string path = FileUtils::getInstance()->getWritablePath() + filename;
    if (filename.find(".png") != std::string::npos)
        return saveImageToPNG(path, isToRGB);
    return saveImageToJPG(path);
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB)
{
    // Dropping the alpha copies the colours as they are stored; premultiplied ones are divided
    // back only when alpha is written too.
    const bool withAlpha = !isToRGB && hasAlpha();
    const std::size_t pixels = std::size_t(_width) * _height;
    const int sourceBytes = hasAlpha() ? 4 : 3;
    const int outputBytes = withAlpha ? 4 : 3;
    std::vector<unsigned char> converted(pixels * outputBytes);
    for (std::size_t i = 0; i < pixels; ++i)
    {
        const unsigned char* in = _data + i * sourceBytes;
        unsigned char* out = converted.data() + i * outputBytes;
        if (!withAlpha)
        {
            std::memcpy(out, in, 3);
            continue;
        }
        // A PNG stores straight alpha; only premultiplied pixels need dividing back.
        const int alpha = in[3];
        // Adding half of alpha rounds to the nearest value: a premultiplied 64 at alpha 128 gives
        // (16320 + 64) / 128 = 128. A colour larger than its alpha would pass 255 and is capped,
        // and alpha 0 is handled apart to avoid dividing by zero.
        if (!_hasPremultipliedAlpha)
            std::memcpy(out, in, 3);
        else
            for (int c = 0; c < 3; ++c)
                out[c] = alpha == 0 ? 0 : static_cast<unsigned char>(std::min(255, (in[c] * 255 + alpha / 2) / alpha));
        out[3] = static_cast<unsigned char>(alpha);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only reports the size needed; the second encodes into a
    // buffer of that size. A row stride of 0 tells libpng that the rows are tightly packed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, converted.data(), 0, nullptr))
        return false;
    std::vector<unsigned char> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, converted.data(), 0, nullptr))
        return false;
    return writeFileAtomically(filePath, encoded.data(), size);
}

bool Image::saveImageToJPG(const std::string& filePath)
{
    const std::size_t pixels = std::size_t(_width) * _height;
    // The encoder takes three bytes a pixel, so alpha is left out. The vector is held here and not
    // in encodeJpeg, so a jump inside that function passes over no destructor.
    std::vector<unsigned char> rgb(pixels * 3);
    const int sourceBytes = hasAlpha() ? 4 : 3;
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(rgb.data() + i * 3, _data + i * sourceBytes, 3);

    jpeg_compress_struct info{};
    JpegError error{};
    JpegEncodeState state;
    if (!encodeJpeg(rgb.data(), _width, _height, &state, &info, &error))
        return false;
    const bool written = writeFileAtomically(filePath, state.output, state.outputLength);
    // The encoded bytes were allocated by libjpeg and are released here whether or not the file
    // could be written.
    std::free(state.output);
    return written;
}

} // namespace engine
