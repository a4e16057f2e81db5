/*
 * Exercises Image end to end: bytes go in through a file path, a memory buffer or raw pixels, and
 * the checks look at size, pixel format, file type, mipmaps and individual pixels that come out.
 * PNG, JPEG, TIFF and WebP input comes from fixture files, while the container formats and TGA are
 * assembled byte by byte by small builder functions, so that a test can declare a size or length
 * that disagrees with the data. Most tests pass through decode(), which keeps the image even after
 * a failure so its state can still be read. Some tests change process-wide singletons
 * (Configuration, the log sink, the writable path) and must put them back before the next test
 * runs. The last part saves images into a temporary folder, identifies the files with libpng or
 * libjpeg directly, and then loads them again.
 */
#include "textures/Image.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio> // before jpeglib.h, which needs FILE

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using PixelFormat = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

namespace {

// Lets unique_ptr give up an image through release() instead of delete, so an early return from a
// failed ASSERT still drops it.
struct ReleaseImage
{
    void operator()(Image* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<Image, ReleaseImage>;

ImagePtr makeImage()
{
    return ImagePtr(new Image());
}

std::string fixture(const std::string& name)
{
    return std::string(KV2_TEST_DATA_DIR) + "/textures/" + name;
}

Bytes readFixture(const std::string& name)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(fixture(name));
    return Bytes(data.getBytes(), data.getBytes() + data.getSize());
}

// Callers often pass a temporary vector and read pixels from the result afterwards, so these tests
// rely on the image holding its own copy of whatever it needs. The flag is overwritten on each
// call, so one variable can serve many decodes.
ImagePtr decode(const Bytes& bytes, bool* ok)
{
    ImagePtr image = makeImage();
    *ok = image->initWithImageData(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return image;
}

std::vector<int> pixelAt(const Image& image, int x, int y)
{
    // Works only for formats with whole bytes per pixel and rows without padding. In a 5 x 3
    // RGB888 image, pixel (4, 2) starts at (2 * 5 + 4) * 3 = 42 and ends with the last of the 45
    // bytes. Nothing is range-checked, so the decode must have succeeded and x and y must lie
    // inside the image.
    const int bytes = static_cast<int>(Texture2D::getBitsPerPixelForFormat(image.getRenderFormat()) / 8);
    const unsigned char* p = image.getData() + (std::size_t(y) * image.getWidth() + x) * bytes;
    return std::vector<int>(p, p + bytes);
}

// Overwrites four existing bytes, lowest first on any host: 1000 (0x3E8) becomes E8 03 00 00. The
// vector must already reach offset + 4.
void putLE32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

void append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A PVR version 2 file of `pixels` after the header.
Bytes pvr2(std::uint32_t pixelType, std::uint32_t width, std::uint32_t height, const Bytes& pixels,
           std::uint32_t dataLength)
{
    // The declared dataLength is written as given and not taken from pixels.size(), which lets a
    // test announce 1000 bytes and supply 20. Header fields not set below stay zero.
    Bytes file(52, 0);
    putLE32(file, 0, 52);
    // Height comes before width in both PVR headers, the reverse of the argument order.
    putLE32(file, 4, height);
    putLE32(file, 8, width);
    putLE32(file, 16, pixelType);
    putLE32(file, 20, dataLength);
    // Version 2 carries its tag in the last eight bytes of the 52-byte header, whereas version 3
    // starts with it.
    std::memcpy(&file[44], "PVR!", 4);
    append(file, pixels);
    return file;
}

// Lays out header, metadata, then pixels, so the first level starts at 52 + metadata.size(). The
// metadata length in the header always matches here; a test that wants a wrong one patches offset
// 48 afterwards.
Bytes pvr3(const std::array<unsigned char, 8>& format, std::uint32_t flags, std::uint32_t width, std::uint32_t height,
           std::uint32_t mipmaps, const Bytes& metadata, const Bytes& pixels)
{
    Bytes file(52, 0);
    std::memcpy(&file[0], "PVR\3", 4);
    putLE32(file, 4, flags);
    std::memcpy(&file[8], format.data(), 8);
    putLE32(file, 24, height);
    putLE32(file, 28, width);
    putLE32(file, 44, mipmaps);
    putLE32(file, 48, static_cast<std::uint32_t>(metadata.size()));
    append(file, metadata);
    append(file, pixels);
    return file;
}

// Four channel letters followed by the bit count of each channel, in the same order.
constexpr std::array<unsigned char, 8> kPVR3RGBA8888 = {'r', 'g', 'b', 'a', 8, 8, 8, 8};

Bytes dds(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t mipmaps, const Bytes& blocks)
{
    // Four bytes of magic plus a 124-byte header; the blocks follow directly, largest level first.
    Bytes file(128, 0);
    std::memcpy(&file[0], "DDS ", 4);
    putLE32(file, 12, height);
    putLE32(file, 16, width);
    putLE32(file, 28, mipmaps);
    std::memcpy(&file[84], fourCC, 4);
    append(file, blocks);
    return file;
}

Bytes ktx(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
          const std::vector<Bytes>& levelBlocks)
{
    // The level count in the header is independent of how many entries levelBlocks has, so a file
    // can promise levels it lacks.
    Bytes file = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    file.resize(64, 0);
    putLE32(file, 28, internalFormat);
    putLE32(file, 36, width);
    putLE32(file, 40, height);
    putLE32(file, 56, levels);
    // No key-value data, so the first level's size field sits right at offset 64.
    putLE32(file, 60, 0);
    for (const Bytes& level : levelBlocks)
    {
        // Each level is preceded by its own byte count. No padding is added, so level sizes should
        // be multiples of four, as KTX aligns levels to that.
        Bytes size(4, 0);
        putLE32(size, 0, static_cast<std::uint32_t>(level.size()));
        append(file, size);
        append(file, level);
    }
    return file;
}

Bytes tga(int type, int width, int height, int depth, bool topFirst, const Bytes& pixels)
{
    Bytes file(18, 0);
    file[2] = static_cast<unsigned char>(type);
    // Sizes are 16-bit, low byte first, so 65535 is the largest that fits.
    file[12] = static_cast<unsigned char>(width), file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height), file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = static_cast<unsigned char>(depth);
    // Bit 0x20 says the first stored row is the top one; without it the rows run from the bottom
    // up.
    file[17] = topFirst ? 0x20 : 0;
    append(file, pixels);
    return file;
}

// A red DXT1 block: both colours 0xF800, every index 0.
const Bytes kRedDXT1 = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};

// A DXT5 block: interpolated alpha over the red colour block.
Bytes withAlphaBlock()
{
    // Eight alpha bytes come first, then the eight colour bytes, 16 in total. The first alpha
    // endpoint (255) is greater than the second (0), which selects the DXT5 mode with six steps
    // between them.
    Bytes block = {255, 0, 0x24, 0x92, 0x49, 0x24, 0x92, 0x49};
    append(block, kRedDXT1);
    return block;
}

} // namespace

TEST(Image, RealFilesDecodeToTheirSizeFormatAndPixels)
{
    struct Probe
    {
        int x, y;
        std::vector<int> bytes;
    };
    struct Case
    {
        const char* file;
        int width, height;
        PixelFormat format;
        Image::Format type;
        bool premultiplied;
        // Largest allowed difference per byte. Zero demands an exact match; the JPEG rows need 2
        // or 3 because the coding is lossy.
        int tolerance;
        std::vector<Probe> probes;
    };
    // The rows also pin the conversions: a palette with transparency expands to RGBA, 16-bit grey
    // shrinks to 8 bits, and the interlaced and gzipped files must give the same pixels as the
    // plain rgb.png.
    const Case cases[] = {
        {"palette-trns.png", 4, 2, PixelFormat::RGBA8888, Image::Format::PNG, false, 0,
         {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 0, 255, 0}}, {2, 1, {0, 255, 0, 255}}}},
        {"grey16.png", 3, 2, PixelFormat::I8, Image::Format::PNG, false, 0, {{0, 0, {255}}, {1, 0, {102}}}},
        {"greyalpha.png", 2, 2, PixelFormat::AI88, Image::Format::PNG, false, 1, {{1, 1, {128, 128}}}},
        {"rgb.png", 5, 3, PixelFormat::RGB888, Image::Format::PNG, false, 0,
         {{0, 0, {255, 128, 0}}, {4, 2, {0, 0, 255}}}},
        {"rgb-interlaced.png", 5, 3, PixelFormat::RGB888, Image::Format::PNG, false, 0,
         {{0, 0, {255, 128, 0}}, {4, 2, {0, 0, 255}}}},
        {"rgb.png.gz", 5, 3, PixelFormat::RGB888, Image::Format::PNG, false, 0, {{4, 2, {0, 0, 255}}}},
        {"grey.jpg", 8, 8, PixelFormat::I8, Image::Format::JPG, false, 2, {{3, 3, {128}}}},
        {"colour.jpg", 8, 8, PixelFormat::RGB888, Image::Format::JPG, false, 3, {{7, 7, {254, 0, 0}}}},
        // The file holds associated alpha; it stays premultiplied.
        {"associated.tif", 2, 2, PixelFormat::RGBA8888, Image::Format::TIFF, true, 1, {{1, 1, {128, 0, 0, 128}}}},
        {"alpha.webp", 3, 2, PixelFormat::RGBA8888, Image::Format::WEBP, false, 0,
         {{0, 0, {255, 0, 0, 255}}, {2, 1, {0, 0, 255, 51}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ImagePtr image = makeImage();
        ASSERT_TRUE(image->initWithImageFile(fixture(c.file)));
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getFileType(), c.type);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied);
        // A single picture reports no mipmaps at all, not one level.
        EXPECT_EQ(image->getNumberOfMipmaps(), 0);
        // Proves that rows are tightly packed: 5 x 3 at 24 bits must be exactly 45 bytes, with no
        // rounding up of the 15-byte rows.
        EXPECT_EQ(image->getDataLen(),
                  std::int64_t(c.width) * c.height * Texture2D::getBitsPerPixelForFormat(c.format) / 8);
        for (const Probe& probe : c.probes)
        {
            const std::vector<int> actual = pixelAt(*image, probe.x, probe.y);
            // Must stop here on a mismatch, because the loop below indexes both vectors by the
            // size of the first.
            ASSERT_EQ(actual.size(), probe.bytes.size());
            for (std::size_t i = 0; i < actual.size(); ++i)
                EXPECT_NEAR(actual[i], probe.bytes[i], c.tolerance) << "(" << probe.x << "," << probe.y << ")[" << i << "]";
        }
    }
}

TEST(Image, WrappedPngDecodesLikeThePng)
{
    // This fixture has to stay below 256 bytes: the container header built next stores only the
    // lowest byte of its length.
    const Bytes png = readFixture("rgb.png");
    // An ENZ container: magic, compression type 0, version 2, the length, then zlib data.
    Bytes enz = {'E', 'N', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(png.size())};
    // compress() takes the buffer's capacity in this variable and replaces it with the bytes
    // actually written, which is why only that many are appended.
    uLongf compressedLength = compressBound(png.size());
    Bytes compressed(compressedLength);
    ASSERT_EQ(compress(compressed.data(), &compressedLength, png.data(), png.size()), Z_OK);
    enz.insert(enz.end(), compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(compressedLength));

    bool plainOk = false;
    ImagePtr plain = decode(png, &plainOk);
    ASSERT_TRUE(plainOk);
    for (const Bytes& wrappedFile : {readFixture("rgb.png.gz"), enz})
    {
        bool wrappedOk = false;
        ImagePtr wrapped = decode(wrappedFile, &wrappedOk);
        ASSERT_TRUE(wrappedOk);
        EXPECT_EQ(wrapped->getFileType(), Image::Format::PNG);
        // Guards the memcmp, which reads the plain image's length from both buffers.
        ASSERT_EQ(plain->getDataLen(), wrapped->getDataLen());
        EXPECT_EQ(std::memcmp(plain->getData(), wrapped->getData(), plain->getDataLen()), 0);
    }

    Bytes truncated = readFixture("rgb.png.gz");
    truncated.resize(truncated.size() / 2);
    bool ok = true;
    decode(truncated, &ok);
    EXPECT_FALSE(ok);
}

TEST(Image, TruncatedFilesOfEveryFormatFail)
{
    // A TIFF keeps optional tags after its pixels, so only cuts into the pixels count there.
    const std::pair<const char*, bool> files[] = {{"palette-trns.png", true}, {"grey16.png", true},
                                                  {"rgb.png", true},          {"grey.jpg", true},
                                                  {"colour.jpg", true},       {"associated.tif", false},
                                                  {"alpha.webp", true}};
    for (const auto& [file, lastByteMatters] : files)
    {
        const Bytes whole = readFixture(file);
        // Half the file must fail for each format. The second cut removes a single byte where even
        // that matters, and keeps just a third of the TIFF.
        for (std::size_t length : {whole.size() / 2, lastByteMatters ? whole.size() - 1 : whole.size() / 3})
        {
            SCOPED_TRACE(testing::Message() << file << " cut to " << length);
            bool ok = true;
            decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), &ok);
            EXPECT_FALSE(ok);
        }
    }
}

TEST(Image, CorruptFilesNeverReadOutOfBounds)
{
    // Whatever the decoders make of flipped bytes, they must stay inside the buffers (ASan).
    for (const char* file : {"palette-trns.png", "rgb.png", "colour.jpg", "associated.tif", "alpha.webp"})
    {
        const Bytes whole = readFixture(file);
        // Every seventh byte is tried, which keeps the run short and still hits varying
        // alignments. XOR with 0x5A is never zero in effect, so the byte does change.
        for (std::size_t position = 0; position < whole.size(); position += 7)
        {
            Bytes corrupt = whole;
            corrupt[position] ^= 0x5A;
            // The result is deliberately not checked: a flipped byte may still leave a decodable
            // picture.
            bool ok = false;
            decode(corrupt, &ok);
        }
    }
}

// Writes length, type, payload and checksum. The length is big-endian and counts the payload
// alone: the 13 bytes of an IHDR give 00 00 00 0D.
static Bytes pngChunk(const char* type, const Bytes& payload)
{
    Bytes out(4, 0);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(payload.size() >> (24 - 8 * i));
    out.insert(out.end(), type, type + 4);
    append(out, payload);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, payload.data(), static_cast<uInt>(payload.size()));
    append(out, {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                 static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});
    return out;
}

TEST(Image, PngWithHugeDimensionsIsRefusedBeforeAllocating)
{
    // A well-formed 16000 x 16000 RGBA file whose one IDAT chunk holds a few bytes: far more
    // pixels than the data could ever inflate to.
    const auto chunk = pngChunk;
    const Bytes row(16, 0);
    uLongf packedLength = compressBound(row.size());
    Bytes packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, row.data(), row.size()), Z_OK);
    // Cuts off the unused part of the compressBound() estimate, which would otherwise become stray
    // bytes in the IDAT chunk.
    packed.resize(packedLength);

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 0x3E80 is 16000, then 8 bits per channel and colour type 6 (RGBA). Decoded, that would take
    // 16000 * 16000 * 4 = 1,024,000,000 bytes.
    append(file, chunk("IHDR", {0, 0, 0x3E, 0x80, 0, 0, 0x3E, 0x80, 8, 6, 0, 0, 0}));
    append(file, chunk("IDAT", packed));
    append(file, chunk("IEND", {}));

    // The read would fail later anyway; the point is that it stops before the allocation.
    testing::internal::CaptureStderr();
    bool ok = true;
    ImagePtr image = decode(file, &ok);
    // Ends the capture that was started before the decode, so it has to run even if later checks
    // fail.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the decoder keeps the reason, it does not print it";
    EXPECT_FALSE(ok);
    // The exact text matters: a plain read failure would also return false, and only this message
    // shows that the size check was what refused the file.
    EXPECT_EQ(image->getDecodeError(), "PNG data: image larger than its data can hold");
}

// At file scope because the log sink below is a lambda without captures and has nowhere else to
// put the lines.
static std::vector<std::string> s_logLines;

TEST(Image, DecodedSizeBeyondTheConfiguredLimitIsRefusedWithTheFileNamed)
{
    // A singleton shared with other tests; every setting changed here is put back before the first
    // ASSERT can leave the test.
    Configuration* configuration = Configuration::getInstance();
    configuration->setScreenPixels(1024, 768);
    const std::int64_t byDefault = configuration->getMaxDecodedImageBytes();
    EXPECT_GE(byDefault, std::int64_t(1024) * 768 * 4 * 4);
    // The upper bound is the decoded size of the file built below, 1,073,741,824 bytes, so the
    // default limit is certain to refuse it.
    EXPECT_LT(byDefault, std::int64_t(16384) * 16384 * 4);

    // 16384 x 16384 RGBA in a file of a little over a megabyte: as much as deflate could pack.
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    append(file, pngChunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0}));
    // The lower-case first letter marks the chunk as optional, so readers skip it. It is there for
    // its size: deflate packs at most about 1032 to 1, so 1,073,741,824 bytes need roughly
    // 1,040,500, and 1,100,000 is enough to get past the check for images larger than their data
    // and reach the configured limit.
    append(file, pngChunk("prVt", Bytes(1100000, 0)));
    append(file, pngChunk("IDAT", {}));
    append(file, pngChunk("IEND", {}));
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/huge.png";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is opened for decoding.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));

    // The vector outlives a test run, so lines from a repeated run would upset the count below.
    s_logLines.clear();
    setLogSink([](const char* text) { s_logLines.emplace_back(text); });
    ImagePtr huge = makeImage();
    EXPECT_FALSE(huge->initWithImageFile(path));
    // Loading by path puts the path in front of the reason, where a memory buffer is reported as
    // "PNG data".
    EXPECT_EQ(huge->getDecodeError(), path + ": image larger than allowed");

    // A limit chosen at start-up holds for every format, and zero brings the default back.
    configuration->setMaxDecodedImageBytes(2 * 2 * 4);
    // Both are over the 16-byte limit: the 8 x 8 grey JPEG needs 64 bytes and the 3 x 2 RGBA WebP
    // needs 24.
    for (const char* name : {"grey.jpg", "alpha.webp"})
    {
        ImagePtr small = makeImage();
        EXPECT_FALSE(small->initWithImageFile(fixture(name))) << name;
    }
    configuration->setMaxDecodedImageBytes(0);
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), byDefault);
    ImagePtr small = makeImage();
    EXPECT_TRUE(small->initWithImageFile(fixture("grey.jpg")));
    // Only EXPECT checks stand between installing the sink and this line, so it is reached even
    // when one of them fails. Later tests would otherwise keep writing into s_logLines.
    setLogSink(nullptr);
    configuration->setScreenPixels(0, 0);

    // One line for each refusal: the huge PNG, the JPEG and the WebP. The final successful load
    // adds none. Stopping here also protects the indexing that follows.
    ASSERT_EQ(s_logLines.size(), 3u);
    EXPECT_NE(s_logLines[0].find(path), std::string::npos) << s_logLines[0];
    EXPECT_NE(s_logLines[1].find("grey.jpg"), std::string::npos) << s_logLines[1];
}

TEST(Image, HugeDimensionsInASmallFileFail)
{
    // Headers that promise 16000 x 16000 pixels over a few bytes of data: the decoders must
    // report failure rather than hand back an image of padding.
    Bytes jpeg = readFixture("grey.jpg");
    // Marker of a baseline frame header. After it come two length bytes and one precision byte,
    // which puts the height at offset 5 and the width at 7.
    const unsigned char startOfFrame[] = {0xFF, 0xC0};
    const auto frame = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
    ASSERT_NE(frame, jpeg.end());
    for (int i : {5, 7}) // height, then width, big-endian
        frame[i] = 0x3E, frame[i + 1] = 0x80;

    Bytes webp = readFixture("alpha.webp");
    // Offset 20 follows the 12-byte RIFF header and the 8-byte chunk header, and 0x2F is the
    // signature of lossless WebP. The bit patch below fits only that layout, so another kind of
    // fixture must stop the test.
    ASSERT_EQ(webp[20], 0x2F);
    // Lossless WebP packs width - 1 and height - 1 into 14 bits each, then the alpha flag in bit
    // 28. For 16000 both fields hold 15999.
    putLE32(webp, 21, (16000u - 1) | ((16000u - 1) << 14) | (1u << 28));

    // One strip of RGBA bytes, far fewer than the header's size asks for.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // Must equal the number of tag() calls below, since the strip offset is computed from it.
    const std::uint16_t tagCount = 8;
    append(tiff, {tagCount & 0xFF, 0});
    // Appends one 12-byte directory entry: id, type, a count of 1, and the value. Type 3 is 16-bit
    // and type 4 is 32-bit; little-endian order lets putLE32 serve both. TIFF wants the entries
    // sorted by ascending id, so keep the calls in order.
    auto tag = [&tiff](std::uint16_t id, std::uint16_t type, std::uint32_t value) {
        Bytes entry(12, 0);
        entry[0] = static_cast<unsigned char>(id), entry[1] = static_cast<unsigned char>(id >> 8);
        entry[2] = static_cast<unsigned char>(type);
        entry[4] = 1;
        putLE32(entry, 8, value);
        append(tiff, entry);
    };
    // File header, entry count, entries and the next-directory field: 8 + 2 + 96 + 4 = 110, where
    // the 64 strip bytes begin.
    const std::uint32_t stripOffset = 8 + 2 + tagCount * 12 + 4;
    tag(256, 4, 16000);      // width
    tag(257, 4, 16000);      // height
    tag(258, 3, 8);          // bits per sample
    tag(262, 3, 1);          // grey, black is zero
    tag(273, 4, stripOffset);
    tag(277, 3, 1);          // samples per pixel
    tag(278, 4, 16000);      // rows per strip
    // One 8-bit sample per pixel asks for 256,000,000 bytes in this strip; 64 are there.
    tag(279, 4, 64);         // strip byte count
    append(tiff, Bytes(4, 0)); // no next directory
    append(tiff, Bytes(64, 0x80));

    // One run packet of a 16384 x 16384 and a 65535 x 65535 image; level sizes beyond any texture.
    const Bytes rle16k = tga(10, 16384, 16384, 32, false, {0xFF});
    // 65535 * 65535 * 4 is 17,179,344,900, which no longer fits in 32 bits, so a size computed
    // that narrowly would wrap to something plausible.
    const Bytes rle64k = tga(10, 65535, 65535, 32, false, {0xFF, 1, 2, 3, 4});
    // This one does have enough data: 2048 bytes make 512 run packets of 4 bytes, each 128 pixels
    // long, so 65,536 pixels for a width of 65,535. The refusal must therefore come from the
    // width, not from missing packets.
    const Bytes rleWide = tga(10, 65535, 1, 24, false, Bytes(2048, 0xFF));
    const Bytes ddsHuge = dds("DXT1", 65536, 65536, 1, kRedDXT1);
    const Bytes ktxHuge = ktx(0x8C92, 65536, 4, 1, {Bytes(8, 0)});

    for (const auto& [name, file] : {std::pair<const char*, const Bytes&>{"JPEG", jpeg}, {"WebP", webp}, {"TIFF", tiff},
                                     {"TGA 16384", rle16k}, {"TGA 65535", rle64k}, {"TGA wide", rleWide},
                                     {"DDS", ddsHuge}, {"KTX", ktxHuge}})
    {
        SCOPED_TRACE(name);
        bool ok = true;
        decode(file, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(Image, ShortOrEmptyInputIsNotDecoded)
{
    ImagePtr image = makeImage();
    // A null pointer with a non-zero length, then a valid pointer with length zero: each half of
    // the input check is tested by itself.
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    const Bytes jpegStart = {0xFF, 0xD8, 0xFF, 0xE0};
    EXPECT_FALSE(image->initWithImageData(jpegStart.data(), 0));
    // Four bytes are too few for JPEG: they are tried as TGA, which needs 18.
    EXPECT_EQ(Image::detectFormat(jpegStart.data(), 4), Image::Format::UNRECOGNIZED);
    EXPECT_FALSE(image->initWithImageData(jpegStart.data(), 4));
    EXPECT_NE(image->getFileType(), Image::Format::JPG);
    EXPECT_FALSE(image->initWithImageFile(fixture("no-such-file.png")));
}

TEST(Image, RawDataIsCopiedOnlyWhenTheBufferHoldsIt)
{
    const Bytes pixels(2 * 3 * 4, 7);
    ImagePtr image = makeImage();
    // 2 x 3 pixels of 4 bytes need 24, so 23 is one short. The next call has enough bytes but a
    // width of zero.
    EXPECT_FALSE(image->initWithRawData(pixels.data(), 23, 2, 3, 8, false));
    EXPECT_FALSE(image->initWithRawData(pixels.data(), 24, 0, 3, 8, false));
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 24, 2, 3, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image->getDataLen(), 24);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    // The last byte of the buffer, which shows that the copy is complete.
    EXPECT_EQ(image->getData()[23], 7);
}

TEST(Image, PVRVersion2)
{
    // Each value is its offset plus one, so a pixel read back tells where in the data it came
    // from.
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    bool ok = false;
    // 2 x 2 RGBA8888 (16 bytes) and a 1 x 1 level, which counts as 2 x 2 and is cut to 4 bytes.
    ImagePtr image = decode(pvr2(0x12, 2, 2, pixels, 20), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    // Version 2 does not say whether its alpha is premultiplied, unlike the version 3 flag tested
    // further down.
    EXPECT_FALSE(image->isPremultipliedAlphaStateKnown());
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(image->getMipmaps()[0].len, 16);
    EXPECT_EQ(image->getMipmaps()[1].len, 4);
    // Level 1 follows the 16 bytes of level 0, so it begins at offset 16, whose value is 17.
    EXPECT_EQ(image->getMipmaps()[1].address[0], 17);

    struct Refused
    {
        const char* name;
        Bytes file;
    };
    // Each file is meant to have one reason to fail. The 3 x 2 case, for instance, supplies its
    // full 3 * 2 * 4 = 24 bytes, leaving the width as the cause, while the 4 x 4 case needs 64
    // bytes and has 20.
    const Refused refused[] = {
        {"pixel type 0x14", pvr2(0x14, 2, 2, pixels, 16)},
        {"PVRTC without GPU support", pvr2(0x19, 8, 8, Bytes(64, 0), 64)},
        {"levels past the file", pvr2(0x12, 2, 2, pixels, 1000)},
        {"not a power of two before NPOT is known", pvr2(0x12, 3, 2, Bytes(24, 0), 24)},
        {"truncated level", pvr2(0x12, 4, 4, pixels, 20)},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.name);
        decode(r.file, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(Image, SecondDecodeReplacesTheFirst)
{
    // The PVR goes first because it leaves behind a mipmap and an unknown alpha state. The PNG has
    // neither, so any leftovers would show in the checks below.
    const Bytes pvr = pvr2(0x12, 1, 1, {1, 2, 3, 4}, 4);
    const Bytes png = readFixture("rgb.png");
    ImagePtr image = makeImage();
    ASSERT_TRUE(image->initWithImageData(pvr.data(), static_cast<std::int64_t>(pvr.size())));
    ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<std::int64_t>(png.size())));
    EXPECT_TRUE(image->isPremultipliedAlphaStateKnown());
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGB888);
}

TEST(Image, PVRVersion3)
{
    bool ok = false;
    // Flag 2 marks premultiplied alpha. Metadata is filled with 0xEE and pixels with 9, so a
    // decoder that failed to skip the five metadata bytes would show 0xEE in level 0.
    ImagePtr image = decode(pvr3(kPVR3RGBA8888, 2, 2, 1, 2, Bytes(5, 0xEE), Bytes(20, 9)), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_TRUE(image->isPremultipliedAlphaStateKnown());
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(image->getMipmaps()[0].address[0], 9); // after the metadata
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);

    image = decode(pvr3({'l', 0, 0, 0, 8, 0, 0, 0}, 0, 4, 4, 1, {}, Bytes(16, 3)), &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::I8);

    // The channel letters are right but alpha has 0 bits, so matching the letters alone is not
    // enough.
    decode(pvr3({'r', 'g', 'b', 'a', 8, 8, 8, 0}, 0, 2, 2, 1, {}, Bytes(16, 0)), &ok);
    EXPECT_FALSE(ok);
    // Metadata and pixels add up to 5 + 11 = 16 bytes, exactly what a 2 x 2 level needs. A length
    // check that forgot to subtract the metadata would accept this file.
    decode(pvr3(kPVR3RGBA8888, 0, 2, 2, 1, Bytes(5, 0), Bytes(11, 0)), &ok);
    EXPECT_FALSE(ok) << "the level ends past the file";
    Bytes metadataPastEnd = pvr3(kPVR3RGBA8888, 0, 2, 2, 1, {}, Bytes(16, 0));
    // Offset 48 is the metadata length; 1000 points far beyond the 68-byte file.
    putLE32(metadataPastEnd, 48, 1000);
    decode(metadataPastEnd, &ok);
    EXPECT_FALSE(ok);
}

TEST(Image, PKMIsDecodedToRGB888)
{
    // Sizes are big-endian and come twice: first padded to whole blocks (4 x 4), then the real 3 x
    // 2.
    Bytes file = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, 3, 0, 2};
    // Individual mode, both halves white (0xF), table 0, every index 0.
    append(file, {0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0});
    bool ok = false;
    ImagePtr image = decode(file, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGB888);
    // The output is cropped to the real size, 18 bytes, not the 48 of the padded block.
    EXPECT_EQ(image->getDataLen(), 3 * 2 * 3);
    EXPECT_EQ(pixelAt(*image, 2, 1), (std::vector<int>{255, 255, 255}));

    // Leaves the 16-byte header and half of the only 8-byte block.
    file.resize(20);
    decode(file, &ok);
    EXPECT_FALSE(ok) << "blocks end early";
}

TEST(Image, DDSIsDecodedInSoftwareWithoutGPUSupport)
{
    // 4 x 4 and its 2 x 2 and 1 x 1 levels: one block each.
    Bytes blocks;
    for (int i = 0; i < 3; ++i)
        append(blocks, kRedDXT1);
    bool ok = false;
    ImagePtr image = decode(dds("DXT1", 4, 4, 3, blocks), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->getFileType(), Image::Format::S3TC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 3);
    // Lengths are those of decoded RGBA, not of the blocks: 4 * 4 * 4, then 2 * 2 * 4, then 1 * 1
    // * 4.
    EXPECT_EQ(image->getMipmaps()[0].len, 64);
    EXPECT_EQ(image->getMipmaps()[1].len, 16);
    EXPECT_EQ(image->getMipmaps()[2].len, 4);
    // Red is 31 in five bits and is widened by a shift alone, 31 << 3 = 248, so full red does not
    // reach 255.
    EXPECT_EQ(pixelAt(*image, 3, 3), (std::vector<int>{248, 0, 0, 255}));
    // Levels below 4 pixels get no output and stay transparent black.
    EXPECT_EQ(std::vector<int>(image->getMipmaps()[1].address, image->getMipmaps()[1].address + 4),
              (std::vector<int>{0, 0, 0, 0}));

    decode(dds("ABCD", 4, 4, 1, kRedDXT1), &ok);
    EXPECT_FALSE(ok) << "an unknown code is no picture";
    decode(dds("DXT1", 0, 0, 1, kRedDXT1), &ok);
    EXPECT_FALSE(ok) << "0 x 0";

    decode(dds("DXT5", 4, 4, 1, Bytes(15, 0)), &ok);
    EXPECT_FALSE(ok) << "blocks end early";
    decode(dds("DXT1", 4, 4, 2, kRedDXT1), &ok);
    EXPECT_FALSE(ok) << "the second level is missing";
    // One byte short of the 128-byte header.
    Bytes header = dds("DXT1", 4, 4, 1, {});
    header.resize(127);
    decode(header, &ok);
    EXPECT_FALSE(ok);
}

TEST(Image, KTXIsDecodedInSoftwareWithoutGPUSupport)
{
    // An ATC RGB block of one colour (c0 red 31), every index 0.
    const Bytes red = {0x00, 0x7C, 0x00, 0x00, 0, 0, 0, 0};
    bool ok = false;
    ImagePtr image = decode(ktx(0x8C92, 4, 4, 2, {red, red}), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(pixelAt(*image, 2, 3), (std::vector<int>{248, 0, 0, 255}));

    // A level count of zero still decodes the one picture present, but no mipmap is recorded for
    // it.
    image = decode(ktx(0x8C92, 4, 4, 0, {red}), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);

    decode(ktx(0x87EE, 4, 4, 1, {red}), &ok);
    EXPECT_FALSE(ok) << "16-byte blocks end early";
    decode(ktx(0x1234, 4, 4, 1, {red}), &ok);
    EXPECT_FALSE(ok) << "an unknown format is no picture";
    decode(ktx(0x8C92, 0, 0, 1, {red}), &ok);
    EXPECT_FALSE(ok) << "0 x 0";
    // The file stops at offset 64, exactly where the level's size field should be.
    Bytes noSizeField = ktx(0x8C92, 4, 4, 1, {});
    decode(noSizeField, &ok);
    EXPECT_FALSE(ok);
}

TEST(Image, TGA)
{
    struct Case
    {
        const char* name;
        Bytes file;
        PixelFormat format;
        std::vector<int> firstPixel;
    };
    // Stored blue-green-red; two rows of one pixel each.
    const Bytes bgr = {0, 0, 255, 0, 255, 0};
    // In the run-length row, 0x82 has the top bit set and means a run of 0x02 + 1 = 3 pixels; 0x00
    // means 0 + 1 = 1 raw pixel. Together they fill the 2 x 2 image.
    const Case cases[] = {
        {"true colour swaps blue and red", tga(2, 1, 2, 24, false, bgr), PixelFormat::RGB888, {255, 0, 0}},
        {"top first rows are reversed", tga(2, 1, 2, 24, true, bgr), PixelFormat::RGB888, {0, 255, 0}},
        {"grey", tga(3, 2, 1, 8, false, {9, 10}), PixelFormat::I8, {9}},
        {"32 bits", tga(2, 1, 1, 32, false, {1, 2, 3, 4}), PixelFormat::RGBA8888, {3, 2, 1, 4}},
        // A run of 3 then a raw packet of 1.
        {"run length", tga(10, 2, 2, 24, false, {0x82, 0, 0, 255, 0x00, 255, 0, 0}), PixelFormat::RGB888, {255, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool ok = false;
        ImagePtr image = decode(c.file, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(image->getFileType(), Image::Format::TGA);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(pixelAt(*image, 0, 0), c.firstPixel);
    }

    bool ok = false;
    ImagePtr rle = decode(tga(10, 2, 2, 24, false, {0x82, 0, 0, 255, 0x00, 255, 0, 0}), &ok);
    // The fourth pixel comes from the raw packet, stored as 255, 0, 0 and swapped to blue.
    EXPECT_EQ(pixelAt(*rle, 1, 1), (std::vector<int>{0, 0, 255}));
    // The last run asks for 100 pixels of a 4-pixel image: output stops at the image.
    rle = decode(tga(10, 2, 2, 24, false, {0x00, 255, 0, 0, 0xE3, 0, 255, 0}), &ok);
    // 0xE3 is a run of 0x63 + 1 = 100. One pixel is already written, so three of the hundred are
    // used, and the file still counts as valid.
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixelAt(*rle, 1, 1), (std::vector<int>{0, 255, 0}));
    // Packets that run out before the image is complete describe no image.
    decode(tga(10, 2, 2, 24, false, {0x81, 0, 0, 255, 0x01, 255}), &ok);
    EXPECT_FALSE(ok);
    // Here the packets end cleanly, but after three of four pixels.
    decode(tga(10, 2, 2, 24, false, {0x82, 0, 0, 255}), &ok);
    EXPECT_FALSE(ok);

    // In order: an unsupported type, 6 bytes where 2 x 2 pixels need 12, true colour at 8 bits,
    // grey at 16 bits, and a header one byte short.
    for (const Bytes& bad : {tga(1, 1, 1, 8, false, {0}), tga(2, 2, 2, 24, false, bgr), tga(2, 1, 1, 8, false, {0}),
                             tga(3, 1, 1, 16, false, {0, 0}), Bytes(17, 0)})
    {
        decode(bad, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(Image, ContainerFilesCutShortFailAndCorruptOnesStayInBounds)
{
    // Small valid files with several levels, so that cuts land in headers, metadata and levels.
    Bytes dxt5Blocks;
    for (int i = 0; i < 6; ++i) // 8 x 8: four blocks, then one for 4 x 4 and one for 2 x 2
        append(dxt5Blocks, withAlphaBlock());
    // The files have no spare bytes at the end, which the cutting loop depends on. The PVR2 data,
    // for example, is 64 + 16 + 16 = 96 bytes, since its 1 x 1 level counts as 2 x 2. A file added
    // here needs the same property.
    const std::pair<const char*, Bytes> files[] = {
        {"PVR2", pvr2(0x12, 4, 4, Bytes(96, 1), 96)},
        // One level: a version-3 file cut after a whole level keeps the levels it holds.
        {"PVR3", pvr3(kPVR3RGBA8888, 2, 4, 4, 1, Bytes(6, 0), Bytes(64, 2))},
        {"DDS", dds("DXT5", 8, 8, 3, dxt5Blocks)},
        {"KTX", ktx(0x8C92, 8, 8, 2, {Bytes(32, 3), Bytes(8, 3)})},
        {"PKM", [] {
             // Padded to 8 x 8, which is four blocks of 8 bytes, with a real size of 7 x 6.
             Bytes file = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 7, 0, 6};
             append(file, Bytes(32, 0x55));
             return file;
         }()},
        {"TGA", tga(2, 2, 2, 32, true, Bytes(16, 4))},
    };
    for (const auto& [name, whole] : files)
    {
        SCOPED_TRACE(name);
        bool ok = false;
        decode(whole, &ok);
        ASSERT_TRUE(ok);
        // Covers every length from empty up to one byte short, so each header field and level
        // boundary is cut once.
        for (std::size_t length = 0; length < whole.size(); ++length)
        {
            decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), &ok);
            EXPECT_FALSE(ok) << "cut to " << length;
        }
        // Whatever a flipped byte makes of the header, reads stay inside the buffer (ASan).
        for (std::size_t position = 0; position < whole.size(); ++position)
        {
            // Lowest bit, highest bit and all bits: small shifts of a value, sudden huge or
            // negative ones, and a complete inversion.
            for (unsigned char mask : {0x01, 0x80, 0xFF})
            {
                Bytes corrupt = whole;
                corrupt[position] ^= mask;
                decode(corrupt, &ok);
            }
        }
    }
}

// Points the shared writable path at a temporary folder, so that the bare names given to
// saveToFile() land there. The folder is a member: it exists before SetUp and is destroyed only
// after TearDown has taken the path away again.
class ImageSaveTest : public ::testing::Test
{
protected:
    void SetUp() override { FileUtilsApple::getInstance()->setWritablePath(_documents.path()); }
    void TearDown() override { FileUtilsApple::getInstance()->setWritablePath(""); }

    // The format and size that libpng or libjpeg read from the file: "PNG 2x1", "JPEG 2x1".
    static std::string identify(const std::string& path)
    {
        png_image png{};
        // libpng refuses the read if the version is not set first.
        png.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&png, path.c_str()))
        {
            // Frees libpng's internal state only; width and height stay readable in the struct.
            png_image_free(&png);
            return "PNG " + std::to_string(png.width) + "x" + std::to_string(png.height);
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return "";
        jpeg_decompress_struct info{};
        JpegFailure failure{};
        info.err = jpeg_std_error(&failure.manager);
        // The default handler ends the process, which would take the whole test run with it.
        // Jumping back turns a file that is not a JPEG into an empty result.
        failure.manager.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
        };
        // Declared outside the guarded block so that a jump does not skip its destructor; after an
        // error it is still empty.
        std::string found;
        if (setjmp(failure.jump) == 0)
        {
            jpeg_create_decompress(&info);
            jpeg_stdio_src(&info, file);
            if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
                found = "JPEG " + std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
        }
        // Reached both normally and after a jump, so the decoder and the file are released either
        // way.
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return found;
    }

    struct JpegFailure
    {
        jpeg_error_mgr manager; // first, so libjpeg's pointer is this
        std::jmp_buf jump;
    };

    testsupport::TempDir _documents;
};

TEST_F(ImageSaveTest, NameDecidesBetweenPngAndJpeg)
{
    // Premultiplied red at half alpha, then opaque green.
    const Bytes pixels = {128, 0, 0, 128, 0, 255, 0, 255};
    ImagePtr image = makeImage();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 8, 2, 1, 8, true));

    struct Case
    {
        const char* name;
        bool toRGB;
        const char* identified;
        PixelFormat format;
    };
    // The name is searched for a lower-case ".png" anywhere, not just at its end: "my.png.bak"
    // becomes a PNG and "shot.PNG" a JPEG. JPEG has no alpha, so those rows come back as RGB888
    // even without toRGB.
    const Case cases[] = {
        {"shot.png", false, "PNG 2x1", PixelFormat::RGBA8888},
        {"shot.png", true, "PNG 2x1", PixelFormat::RGB888},
        {"shot.PNG", false, "JPEG 2x1", PixelFormat::RGB888},
        {"shot.jpg", false, "JPEG 2x1", PixelFormat::RGB888},
        {"my.png.bak", false, "PNG 2x1", PixelFormat::RGBA8888},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " toRGB " << c.toRGB);
        ASSERT_TRUE(image->saveToFile(c.name, c.toRGB));
        const std::string path = _documents.file(c.name);
        EXPECT_EQ(identify(path), c.identified);
        ImagePtr back = makeImage();
        ASSERT_TRUE(back->initWithImageFile(path));
        EXPECT_EQ(back->getRenderFormat(), c.format);
        if (c.format == PixelFormat::RGBA8888)
        {
            // Red was stored multiplied by alpha; dividing it out gives 128 * 255 / 128 = 255.
            EXPECT_EQ(pixelAt(*back, 0, 0), (std::vector<int>{255, 0, 0, 128})) << "written with straight alpha";
        }
        // Two rows use the name shot.png, so a leftover file could let the second pass without
        // writing anything.
        std::remove(path.c_str());
    }
}

TEST_F(ImageSaveTest, StraightAlphaIsWrittenAsItIs)
{
    // Dividing by alpha here would turn 100 into about 199, so the unchanged 100 shows that the
    // premultiplied flag decides.
    const Bytes pixels = {100, 0, 0, 128};
    ImagePtr image = makeImage();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 4, 1, 1, 8, false));
    ASSERT_TRUE(image->saveToFile("straight.png", false));
    ImagePtr back = makeImage();
    ASSERT_TRUE(back->initWithImageFile(_documents.file("straight.png")));
    EXPECT_EQ(pixelAt(*back, 0, 0), (std::vector<int>{100, 0, 0, 128}));
}

TEST_F(ImageSaveTest, OnlyEightBitColourImagesAreSaved)
{
    ImagePtr grey = makeImage();
    // Decodes to I8, which loads fine but is not a format that can be saved.
    ASSERT_TRUE(grey->initWithImageFile(fixture("grey16.png")));
    EXPECT_FALSE(grey->saveToFile("grey.png", false));
    // An image that was never filled has no pixels to write.
    EXPECT_FALSE(makeImage()->saveToFile("empty.png", false));

    ImagePtr rgb = makeImage();
    ASSERT_TRUE(rgb->initWithImageFile(fixture("rgb.png")));
    // Saving does not create folders, so an otherwise valid image fails on the path alone.
    EXPECT_FALSE(rgb->saveToFile("missing-folder/rgb.png", false));
}
