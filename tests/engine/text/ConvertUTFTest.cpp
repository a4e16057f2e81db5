/*
 * Exercises the UTF-8, UTF-16 and UTF-32 converters at the edges of what is legal. The converters
 * move the caller's source and target pointers, so the tests check the result code together with
 * how far each pointer got. On failure both must rest just after the last complete code point,
 * which lets a caller keep the good prefix and locate the bad sequence.
 */
#include "text/ConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One conversion's outcome: the result code, the units actually written, and the number of source
// bytes the converter moved past.
struct Utf8Run
{
    ConversionResult result;
    std::u16string units;
    std::size_t consumed;
};

// Runs the converter over the bytes with space for the given number of units. Source and target
// start at the buffer fronts and are moved by the call, so the text is taken up to the moved
// target and the consumed count is a pointer difference.
Utf8Run toUTF16(const std::vector<UTF8>& bytes, std::size_t room = 16,
                ConversionFlags flags = strictConversion)
{
    std::vector<UTF16> out(room);
    const UTF8* source = bytes.data();
    UTF16* target = out.data();
    const ConversionResult result =
        ConvertUTF8toUTF16(&source, bytes.data() + bytes.size(), &target, target + room, flags);
    return {result, std::u16string(out.data(), target),
            static_cast<std::size_t>(source - bytes.data())};
}

} // namespace

TEST(ConvertUTF, WellFormedUTF8BecomesUTF16WithSurrogatePairs)
{
    struct Case { std::vector<UTF8> bytes; std::u16string units; };
    // The samples sit on the borders between encoded lengths: U+0080 and U+07FF are the first and
    // last two-byte values, U+0800 the first of three bytes, and U+D7FF the last before the
    // surrogates. F4 8F BF BF is U+10FFFF, the highest code point, and gives the pair DBFF DFFF.
    const Case cases[] = {
        {{0x61}, u"a"},
        {{0xC2, 0x80}, u"\u0080"},
        {{0xDF, 0xBF}, u"\u07FF"},
        {{0xE0, 0xA0, 0x80}, u"\u0800"},
        {{0xED, 0x9F, 0xBF}, u"\uD7FF"},
        {{0xEF, 0xBF, 0xBF}, u"\uFFFF"},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lead 0x" << std::hex << int(c.bytes[0]));
        const Utf8Run run = toUTF16(c.bytes);
        EXPECT_EQ(run.result, conversionOK);
        EXPECT_EQ(run.units, c.units);
        EXPECT_EQ(run.consumed, c.bytes.size());
    }
}

TEST(ConvertUTF, IllFormedUTF8FailsAtTheBadSequence)
{
    struct Case { const char* what; std::vector<UTF8> bytes; ConversionResult result; };
    // Each input opens with a good "a", so a correct stop has consumed one byte and written one
    // unit. A sequence that is merely cut off counts as exhausted, but E2 28 is illegal although
    // its third byte is absent, because the second byte can already not continue it.
    const Case cases[] = {
        {"bad continuation", {0x61, 0xC3, 0x28}, sourceIllegal},
        {"lone continuation", {0x61, 0x80}, sourceIllegal},
        {"overlong two bytes", {0x61, 0xC0, 0xAF}, sourceIllegal},
        {"overlong C1", {0x61, 0xC1, 0xBF}, sourceIllegal},
        {"overlong three bytes", {0x61, 0xE0, 0x9F, 0xBF}, sourceIllegal},
        {"overlong four bytes", {0x61, 0xF0, 0x8F, 0xBF, 0xBF}, sourceIllegal},
        {"encoded surrogate", {0x61, 0xED, 0xA0, 0x80}, sourceIllegal},
        {"above U+10FFFF", {0x61, 0xF4, 0x90, 0x80, 0x80}, sourceIllegal},
        {"lead F5", {0x61, 0xF5, 0x80, 0x80, 0x80}, sourceIllegal},
        {"lead FF", {0x61, 0xFF}, sourceIllegal},
        {"cut off two-byte", {0x61, 0xC3}, sourceExhausted},
        {"cut off four-byte", {0x61, 0xF0, 0x9F, 0x98}, sourceExhausted},
        {"bad byte before the end", {0x61, 0xE2, 0x28}, sourceIllegal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Utf8Run run = toUTF16(c.bytes);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.consumed, 1u);
        EXPECT_EQ(run.units, u"a");

        // The validity check moves its cursor the same way and must stop at the same byte as the
        // converter.
        const UTF8* cursor = c.bytes.data();
        EXPECT_FALSE(isLegalUTF8String(&cursor, c.bytes.data() + c.bytes.size()));
        EXPECT_EQ(cursor, c.bytes.data() + 1);
    }
}

TEST(ConvertUTF, FullOutputStopsBeforeTheCodePointThatDoesNotFit)
{
    // "a" then U+1F600: the pair needs two units and only one is left.
    const Utf8Run run = toUTF16({0x61, 0xF0, 0x9F, 0x98, 0x80}, 2);
    // The source also stays in front of the emoji, so a caller can go on from there with a fresh
    // buffer. Half a pair is not written.
    EXPECT_EQ(run.result, targetExhausted);
    EXPECT_EQ(run.units, u"a");
    EXPECT_EQ(run.consumed, 1u);
}

TEST(ConvertUTF, LenientModeReplacesEncodedSurrogates)
{
    // The three bytes encode U+D800 as one unit of bad input and yield a single U+FFFD; conversion
    // then carries on with the "b".
    const Utf8Run run = toUTF16({0xED, 0xA0, 0x80, 0x62}, 16, lenientConversion);
    EXPECT_EQ(run.result, conversionOK);
    EXPECT_EQ(run.units, u"\uFFFDb");
}

TEST(ConvertUTF, UTF8ToUTF32GivesOneUnitPerCodePoint)
{
    // Code points of one, three and four bytes, eight bytes in all, which become three units.
    const std::vector<UTF8> bytes = {0x61, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
    std::vector<UTF32> out(8);
    const UTF8* source = bytes.data();
    UTF32* target = out.data();
    EXPECT_EQ(ConvertUTF8toUTF32(&source, bytes.data() + bytes.size(), &target, target + 8,
                                 strictConversion),
              conversionOK);
    EXPECT_EQ(std::u32string(out.data(), target), U"a\u20AC\U0001F600");
}

TEST(ConvertUTF, UTF16ToUTF8EncodesOneToFourBytesAndRejectsUnpairedSurrogates)
{
    struct Case { std::u16string units; ConversionResult result; std::string bytes; std::size_t consumed; };
    // A high surrogate at the very end is exhausted input, since its partner could still follow.
    // With another character after it, or with a low surrogate standing alone, the input is
    // illegal. In these failures the source stays before the surrogate, with one unit consumed.
    const Case cases[] = {
        {u"a\u00E9\u20AC", conversionOK, "a\xC3\xA9\xE2\x82\xAC", 3},
        {{0xD83D, 0xDE00}, conversionOK, "\xF0\x9F\x98\x80", 2},
        {{0x61, 0xD83D}, sourceExhausted, "a", 1},
        {{0x61, 0xD83D, 0x62}, sourceIllegal, "a", 1},
        {{0x61, 0xDE00, 0x62}, sourceIllegal, "a", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        std::vector<UTF8> out(16);
        const UTF16* source = c.units.data();
        UTF8* target = out.data();
        EXPECT_EQ(ConvertUTF16toUTF8(&source, c.units.data() + c.units.size(), &target,
                                     target + out.size(), strictConversion),
                  c.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()),
                              reinterpret_cast<char*>(target)),
                  c.bytes);
        EXPECT_EQ(static_cast<std::size_t>(source - c.units.data()), c.consumed);
    }
}

TEST(ConvertUTF, UTF16ToUTF8StopsWhenTheOutputIsFull)
{
    // The "a" takes one of the three bytes and the euro sign needs three, so two free bytes are
    // not enough. Neither pointer may move into the unfinished character.
    const std::u16string units = u"a\u20AC";
    std::vector<UTF8> out(3);
    const UTF16* source = units.data();
    UTF8* target = out.data();
    EXPECT_EQ(ConvertUTF16toUTF8(&source, units.data() + units.size(), &target, target + 3,
                                 strictConversion),
              targetExhausted);
    EXPECT_EQ(target, out.data() + 1);
    EXPECT_EQ(source, units.data() + 1);
}
