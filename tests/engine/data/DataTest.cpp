/*
 * Checks the byte buffer class `Data` and the Base64 decoder, mainly for who owns memory and what
 * is left after a failure. `bufferOf` builds a filled buffer from text, and `decode` wraps the
 * C-style decoder, checks its failure contract and frees the result. Buffers handed in or out come
 * from malloc, so they are released with free and not with delete.
 */
#include "data/Base64.h"
#include "data/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using engine::Data;

// Impossible allocations must come back as failures, under the sanitizer's allocator too.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer finds this hook by its C name and otherwise aborts on an oversized malloc,
    // so the 1 << 62 copy below would end the run instead of returning.
    return "allocator_may_return_null=1";
}

namespace {

Data bufferOf(const std::string& text)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::int64_t>(text.size()));
    return data;
}

// Decodes and returns the bytes; `ok` tells whether a buffer came back.
std::string decode(const std::string& text, bool* ok = nullptr)
{
    // A non-null dummy address proves that a failing decode writes null itself; starting from null
    // would hide a decoder that leaves the pointer alone.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const unsigned int length = engine::base64Decode(
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()), &out);
    if (ok)
        *ok = out != nullptr;
    if (out == nullptr)
    {
        EXPECT_EQ(length, 0u);
        return {};
    }
    std::string bytes(reinterpret_cast<char*>(out), length);
    std::free(out);
    return bytes;
}

} // namespace

TEST(Data, CopyOfEmptyOwnsNothing)
{
    const Data empty;
    const Data copy(empty);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(copy.getBytes(), nullptr);
    EXPECT_TRUE(Data(Data::Null).isNull());
}

TEST(Data, CopyWithSizeZeroOrBelowLeavesItEmpty)
{
    // Starting with content shows that a copy of size 0 or less also drops the old bytes.
    Data data = bufferOf("abc");
    const unsigned char byte = 1;
    data.copy(&byte, 0);
    EXPECT_EQ(data.getBytes(), nullptr);
    data.copy(&byte, -5);
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
}

TEST(Data, CopyThatCannotAllocateLeavesItEmpty)
{
    Data data = bufferOf("abc");
    const unsigned char byte = 1;
    data.copy(&byte, std::int64_t(1) << 62);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
}

TEST(Data, CopyFromItsOwnBytesKeepsThem)
{
    Data whole = bufferOf("hello, world");
    whole.copy(whole.getBytes(), whole.getSize());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.getBytes()), 12), "hello, world");

    Data tail = bufferOf("hello, world");
    // The source lies inside the buffer being replaced: offset 7 skips "hello, " and leaves the 5
    // bytes of "world". Releasing the old buffer before copying would read freed memory.
    tail.copy(tail.getBytes() + 7, 5);
    ASSERT_EQ(tail.getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.getBytes()), 5), "world");
}

TEST(Data, CopiesAreIndependentAndMovesHandOverThePointer)
{
    Data original = bufferOf("hello");
    Data copy(original);
    ASSERT_NE(copy.getBytes(), original.getBytes());
    copy.getBytes()[0] = 'j';
    EXPECT_EQ(original.getBytes()[0], 'h');

    unsigned char* bytes = original.getBytes();
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), bytes);
    EXPECT_TRUE(original.isNull());

    // The target still owns its own "jello" buffer here, which the assignment has to release
    // before it takes the pointer over.
    copy = std::move(moved);
    EXPECT_EQ(copy.getBytes(), bytes);
    EXPECT_EQ(copy.getSize(), 5);
    EXPECT_TRUE(moved.isNull());
}

TEST(Data, FastSetTakesOverAMallocBuffer)
{
    Data data = bufferOf("old");
    auto* bytes = static_cast<unsigned char*>(std::malloc(4));
    std::memcpy(bytes, "new!", 4);
    // Ownership passes to `data` with this call, so the test must not free `bytes` itself.
    data.fastSet(bytes, 4);
    EXPECT_EQ(data.getBytes(), bytes);
    EXPECT_EQ(data.getSize(), 4);
}

TEST(Base64, DecodesGroupsAndPadding)
{
    // In "TWFuTQ" the two symbols left over without padding are dropped, which leaves "Man". In
    // "TWFu=TQ==" decoding ends at the first '=', so the second group adds nothing.
    const struct { const char* text; const char* bytes; } cases[] = {
        {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TQ==", "M"}, {"TWFuTQ", "Man"},
        {"+/+/", "\xfb\xff\xbf"}, {"TWFu=TQ==", "Man"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.text), c.bytes);
    }
}

TEST(Base64, IgnoresLineBreaksAndBlanks)
{
    EXPECT_EQ(decode("SGVs\nbG8s\r\nIHdv cmxk\tIQ==\n"), "Hello, world!");
}

TEST(Base64, FailsOnALoneSymbolBeforePadding)
{
    bool ok = true;
    // After the full group "TWFu" a single 'T' carries only 6 bits, too few for a byte. The whole
    // input then fails, and the "Man" already decoded is not returned.
    EXPECT_EQ(decode("TWFuT=", &ok), "");
    EXPECT_FALSE(ok);
    decode("T===", &ok);
    EXPECT_FALSE(ok);
}

TEST(Base64, NothingToDecodeGivesNoBuffer)
{
    bool ok = true;
    decode("", &ok);
    EXPECT_FALSE(ok);
    decode("\n\n==", &ok);
    EXPECT_FALSE(ok);
}

TEST(Base64, OutputOfFullGroupsFillsTheBufferExactly)
{
    // 4096 symbols decode to 3072 bytes; the buffer must hold all of them (asan checks).
    const std::string text(4096, 'A');
    EXPECT_EQ(decode(text), std::string(3072, '\0'));
}

TEST(Base64, LargeInputGetsRoomForEveryDecodedByte)
{
    // The smallest length whose size computed in single precision falls one byte short.
    const std::string text(22369628, 'A');
    bool ok = false;
    const std::string bytes = decode(text, &ok);
    ASSERT_TRUE(ok);
    // 22369628 / 4 * 3 = 16777221, which lies above 2^24, where a float holds only even integers.
    EXPECT_EQ(bytes.size(), 16777221u);
    EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos);
}
