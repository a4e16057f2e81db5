/*
 * Tests inflation of gzip and zlib streams and the unpacking of ENZ containers, plain and
 * enciphered. The helpers build the input with zlib itself, wrap it in a hand-made header where
 * needed, and check on every failure that no buffer is returned. The two entry points signal
 * failure differently: `inflateMemoryWithHint` gives 0 and `inflateENZBuffer` gives -1. The cipher
 * key and the log sink are global state, so the tests that set them also set them back.
 */
#include "data/ZipUtils.h"

#include "base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using engine::ZipUtils;

namespace {

using Bytes = std::vector<unsigned char>;

// Compressible but not trivial: a repeating text with a running counter.
std::string sampleText(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "row " + std::to_string(i) + " of the sample; ";
    text.resize(size);
    return text;
}

Bytes zlibCompress(const std::string& text)
{
    // compressBound gives the largest size the result can have. compress2 then overwrites `length`
    // with the real size, and the final resize cuts off the unused rest.
    uLongf length = compressBound(text.size());
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9), Z_OK);
    out.resize(length);
    return out;
}

// A gzip file as the gzip tool writes it (best compression, no name), through zlib's writer.
Bytes gzipFile(const std::string& text)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("sample.gz");
    gzFile file = gzopen(path.c_str(), "wb9");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return Bytes();
    EXPECT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    // Closing writes the remaining data and the gzip trailer, so the file must not be read back
    // before this.
    EXPECT_EQ(gzclose(file), Z_OK);
    const std::string gz = testsupport::readFile(path);
    return Bytes(gz.begin(), gz.end());
}

// Inflates and returns the text; a failure gives "<failed>" after checking the contract.
std::string inflate(const Bytes& in, std::int64_t hint = ZipUtils::kDefaultInflateHint)
{
    // The dummy address shows whether a failing call really sets the pointer to null.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const std::int64_t length =
        ZipUtils::inflateMemoryWithHint(in.data(), static_cast<std::int64_t>(in.size()), &out, hint);
    if (length == 0)
    {
        EXPECT_EQ(out, nullptr);
        return "<failed>";
    }
    std::string text(reinterpret_cast<char*>(out), static_cast<std::size_t>(length));
    std::free(out);
    return text;
}

Bytes enzContainer(char kind, std::uint16_t compressionType, std::uint16_t version, const std::string& text,
                   std::uint32_t declaredLength)
{
    // The header has 16 bytes: "ENZ" and the kind, then compression type and version as 16-bit
    // numbers, four zero bytes, and the unpacked length as a 32-bit number, all with the high byte
    // first. A length of 5000 is 0x1388 and is written as 00 00 13 88. The declared length is
    // independent of the text, so a test can make the two disagree.
    Bytes out = {'E', 'N', 'Z', static_cast<unsigned char>(kind),
                 static_cast<unsigned char>(compressionType >> 8), static_cast<unsigned char>(compressionType),
                 static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version), 0, 0, 0, 0,
                 static_cast<unsigned char>(declaredLength >> 24), static_cast<unsigned char>(declaredLength >> 16),
                 static_cast<unsigned char>(declaredLength >> 8), static_cast<unsigned char>(declaredLength)};
    const Bytes stream = zlibCompress(text);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// The buffer is taken by value because the function under test gets a writable pointer; the
// caller's container stays unchanged and can be unpacked again.
std::int64_t unpackENZ(Bytes buffer, std::string* text = nullptr)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const std::int64_t length =
        ZipUtils::inflateENZBuffer(buffer.data(), static_cast<std::int64_t>(buffer.size()), &out);
    if (length < 0)
        EXPECT_EQ(out, nullptr);
    else if (text)
        text->assign(reinterpret_cast<char*>(out), static_cast<std::size_t>(length));
    // After a failure the pointer is null, and free accepts that.
    std::free(out);
    return length;
}

} // namespace

TEST(ZipUtils, InflatesSystemGzipAndZlibStreamsLargerThanTheFirstBuffer)
{
    const std::string text = sampleText(1'000'000);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a million
    // characters.
    EXPECT_TRUE(inflate(gzipFile(text)) == text);
    EXPECT_TRUE(inflate(zlibCompress(text)) == text);
    // A tiny hint grows by doubling to the same result.
    EXPECT_TRUE(inflate(zlibCompress(text), 1) == text);
}

TEST(ZipUtils, TruncatedOrCorruptStreamsGiveZeroAndNoBuffer)
{
    const std::string text = sampleText(400'000);
    for (Bytes stream : {gzipFile(text), zlibCompress(text)})
    {
        Bytes truncated(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
        EXPECT_EQ(inflate(truncated), "<failed>");
        // The last byte belongs to the trailer, the checksum in zlib and the size in gzip. All the
        // text could already be decoded at that point, so this catches code that accepts output
        // before the stream has reported its end.
        Bytes lastByteMissing(stream.begin(), stream.end() - 1);
        EXPECT_EQ(inflate(lastByteMissing), "<failed>");
        // XOR with a non-zero value is certain to change both bytes. Even if the damaged data
        // still inflates, the checksum at the end no longer matches.
        stream[stream.size() / 2] ^= 0x55;
        stream[stream.size() / 2 + 1] ^= 0xAA;
        EXPECT_EQ(inflate(stream), "<failed>");
    }
    EXPECT_EQ(inflate(Bytes{'n', 'o', 't', ' ', 'z'}), "<failed>");
    // A first buffer that cannot be had is a failure too (DataTest lets asan return null).
    EXPECT_EQ(inflate(zlibCompress(text), std::int64_t(1) << 62), "<failed>");
    EXPECT_EQ(inflate(Bytes{}), "<failed>");
}

TEST(ZipUtils, RecognisesGzipAndENZHeaders)
{
    const Bytes gzip = gzipFile("x");
    // Two bytes are enough to recognise gzip, and the size passed in counts, not what lies behind
    // it in memory.
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gzip.data(), 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gzip.data(), 1));

    const Bytes enz = enzContainer('!', 0, 0, "x", 1);
    EXPECT_TRUE(ZipUtils::isENZBuffer(enz.data(), 16));
    // A buffer shorter than the 16-byte header is refused even though its first four bytes match.
    EXPECT_FALSE(ZipUtils::isENZBuffer(enz.data(), 15));
    Bytes other = enz;
    other[3] = '?';
    EXPECT_FALSE(ZipUtils::isENZBuffer(other.data(), 16));
}

TEST(ZipUtils, UnpacksPlainENZUpToVersionTwo)
{
    const std::string text = sampleText(5000);
    for (std::uint16_t version : {0, 1, 2})
    {
        std::string unpacked;
        EXPECT_EQ(unpackENZ(enzContainer('!', 0, version, text, 5000), &unpacked), 5000);
        EXPECT_TRUE(unpacked == text);
    }
}

TEST(ZipUtils, RejectsBadENZContainers)
{
    const std::string text = sampleText(100);
    const Bytes good = enzContainer('!', 0, 0, text, 100);
    struct Case { const char* what; Bytes buffer; };
    // Each row spoils one thing in an otherwise valid container. The declared length must match
    // exactly, so both 99 and 101 fail for a text of 100 bytes. The "header only" row passes the
    // size check for the header but has no stream to inflate.
    const Case cases[] = {
        {"plain version 3", enzContainer('!', 0, 3, text, 100)},
        {"plain compression type 1", enzContainer('!', 1, 0, text, 100)},
        {"enciphered version 1", enzContainer('p', 0, 1, text, 100)},
        {"declared length above the stream's", enzContainer('!', 0, 0, text, 101)},
        {"declared length below the stream's", enzContainer('!', 0, 0, text, 99)},
        {"declared length 0", enzContainer('!', 0, 0, text, 0)},
        {"15 bytes", Bytes(good.begin(), good.begin() + 15)},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unpackENZ(c.buffer), -1);
    }
    // The unspoilt container still unpacks, so the refusals above come from the changes and not
    // from the way the helper builds it.
    EXPECT_EQ(unpackENZ(good), 100);
}

// Refused before anything is allocated for it, which only the log line can show.
TEST(ZipUtils, ENZDeclaringMoreThanItsStreamCanHoldIsRefusedUpFront)
{
    // The sink is a plain function pointer, so the lambda cannot capture anything; a static vector
    // is reachable without a capture. It is cleared first because it keeps its contents when the
    // test is repeated in one process.
    static std::vector<std::string> logged;
    logged.clear();
    engine::setLogSink([](const char* text) { logged.emplace_back(text); });
    const std::string text = sampleText(100);
    // The header claims 4294967295 bytes, while deflate expands data by a factor of about 1032 at
    // most, so a stream made from 100 characters cannot come near that.
    const Bytes container = enzContainer('!', 0, 0, text, 0xFFFFFFFFu);
    EXPECT_EQ(unpackENZ(container), -1);
    // The sink is removed before the assertions, since a failing ASSERT leaves the test at once
    // and would keep it installed.
    engine::setLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot hold"), std::string::npos);
}

TEST(ZipUtils, EncipheredENZOpensOnlyWithTheKeyItWasMadeWith)
{
    const std::string text = sampleText(20000);
    ZipUtils::setENZKey(0x01234567u, 0x89ABCDEFu, 0xDEADBEEFu, 0x0BADF00Du);
    // The container is first built in readable form with the kind 'p' and is then enciphered in
    // place. The key must be set before that step, and the same key must still be set when
    // unpacking.
    Bytes packed = enzContainer('p', 0, 0, text, 20000);
    packed.push_back(0x42);  // a trailing partial word stays as it is
    ZipUtils::cipherENZBuffer(packed.data(), static_cast<std::int64_t>(packed.size()));
    EXPECT_EQ(packed[packed.size() - 1], 0x42);

    std::string unpacked;
    // The extra byte behind the zlib stream must not disturb unpacking; inflation ends where the
    // stream ends.
    EXPECT_EQ(unpackENZ(packed, &unpacked), 20000);
    EXPECT_TRUE(unpacked == text);

    ZipUtils::setENZKey(1, 2, 3, 4);
    // With another key the contents no longer form a valid stream, and the result has to be a
    // clean -1 without a buffer.
    EXPECT_EQ(unpackENZ(packed), -1);
    // The key belongs to the class and not to a single call, so it would otherwise stay in force
    // for tests that run later.
    ZipUtils::setENZKey(0, 0, 0, 0);
}
