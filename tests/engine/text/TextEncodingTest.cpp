/*
 * Checks the conversions between UTF-8 and wider units, the classing of spaces and CJK characters,
 * trimming, and the repair of ill-formed UTF-8. The functions return success as a bool and write
 * through a reference, and they differ in what a failure leaves there: UTF8ToUTF16 keeps the old
 * output, UTF16ToUTF8 empties it, and convertUTF8toWide leaves the cursor in place.
 */
#include "text/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

TEST(TextEncoding, UTF8ToUTF16ConvertsAndStopsAtAnEmbeddedZero)
{
    std::u16string out = u"old";
    ASSERT_TRUE(UTF8ToUTF16("\xF0\x9F\x98\x80", out));
    // U+1F600 less 0x10000 is 0xF600: the upper ten bits give 0xD83D, the lower ten 0xDE00.
    EXPECT_EQ(out, (std::u16string{0xD83D, 0xDE00}));

    // The explicit length of 5 keeps the zero inside the string; a bare literal would end there.
    ASSERT_TRUE(UTF8ToUTF16(std::string("ab\0cd", 5), out));
    EXPECT_EQ(out, u"ab");

    ASSERT_TRUE(UTF8ToUTF16("", out));
    EXPECT_TRUE(out.empty());
}

TEST(TextEncoding, UTF8ToUTF16FailureLeavesTheOutputAsItWas)
{
    // In order: a wrong continuation byte, a sequence cut short, an encoded surrogate and an
    // overlong '/'.
    for (const char* bad : {"a\xC3\x28", "a\xC3", "\xED\xA0\x80", "\xC0\xAF"})
    {
        SCOPED_TRACE(bad);
        std::u16string out = u"kept";
        EXPECT_FALSE(UTF8ToUTF16(bad, out));
        EXPECT_EQ(out, u"kept");
    }
}

TEST(TextEncoding, UTF16ToUTF8HonoursByteOrderMarks)
{
    struct Case { std::u16string units; std::string utf8; };
    // A leading 0xFFFE means swapped bytes, so 0x6100 is read as 0x0061. The mark itself is
    // dropped, and without one the units are taken as they are.
    const Case cases[] = {
        {{0xFFFE, 0x6100}, "a"},
        {{0xFEFF, 0x0061}, "a"},
        {{0xFFFE, 0x3DD8, 0x00DE}, "\xF0\x9F\x98\x80"},
        {u"\u20AC\u00E9", "\xE2\x82\xAC\xC3\xA9"},
        {{0xFEFF}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        std::string out = "old";
        ASSERT_TRUE(UTF16ToUTF8(c.units, out));
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(TextEncoding, UTF16ToUTF8FailureEmptiesTheOutput)
{
    // A high surrogate at the end, a low one alone, and a high one followed by a letter.
    for (const std::u16string& bad :
         {std::u16string{0x61, 0xD83D}, std::u16string{0xDE00}, std::u16string{0xD83D, 0x61}})
    {
        std::string out = "old";
        EXPECT_FALSE(UTF16ToUTF8(bad, out));
        EXPECT_TRUE(out.empty());
    }
    std::string out = "old";
    EXPECT_TRUE(UTF16ToUTF8(u"", out));
    EXPECT_TRUE(out.empty());
}

TEST(TextEncoding, ConvertUTF8toWideByUnitWidth)
{
    const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";

    // One unit per input byte is enough room at each width: the 8 bytes here become 4 UTF-16 units
    // or 3 code points.
    std::vector<char> bytes(text.size());
    char* cursor = bytes.data();
    const char* error = nullptr;
    ASSERT_TRUE(convertUTF8toWide(1, text, cursor, error));
    // The cursor is moved to the end of the output, which gives the length.
    EXPECT_EQ(std::string(bytes.data(), cursor), text);

    std::vector<char16_t> units(text.size());
    cursor = reinterpret_cast<char*>(units.data());
    ASSERT_TRUE(convertUTF8toWide(2, text, cursor, error));
    EXPECT_EQ(std::u16string(units.data(), reinterpret_cast<char16_t*>(cursor)),
              (std::u16string{0x61, 0x20AC, 0xD83D, 0xDE00}));

    std::vector<char32_t> points(text.size());
    cursor = reinterpret_cast<char*>(points.data());
    ASSERT_TRUE(convertUTF8toWide(4, text, cursor, error));
    EXPECT_EQ(std::u32string(points.data(), reinterpret_cast<char32_t*>(cursor)),
              U"a\u20AC\U0001F600");

    char* untouched = bytes.data();
    // A width of 3 reports success but writes nothing.
    EXPECT_TRUE(convertUTF8toWide(3, text, untouched, error));
    EXPECT_EQ(untouched, bytes.data());
}

TEST(TextEncoding, ConvertUTF8toWideReportsWhereItStopped)
{
    const std::string text = "ab\xC3\x28";
    for (int width : {1, 2, 4})
    {
        SCOPED_TRACE(width);
        // Elements of four bytes give room and alignment for each of the three widths.
        std::vector<char32_t> buffer(text.size());
        char* cursor = reinterpret_cast<char*>(buffer.data());
        char* const start = cursor;
        const char* error = nullptr;
        EXPECT_FALSE(convertUTF8toWide(width, text, cursor, error));
        // Offset 2 is the lead byte of the bad sequence, not the byte that broke it.
        EXPECT_EQ(error, text.data() + 2);
        EXPECT_EQ(cursor, start);
    }
}

TEST(TextEncoding, SpaceAndCJKClassesIncludeTheirBoundaries)
{
    for (char16_t unit : {0x0009, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x200A, 0x2028,
                          0x2029, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(isUnicodeSpace(unit)) << std::hex << int(unit);
    // Neighbours just outside the ranges, such as 0x200B after 0x200A.
    for (char16_t unit : {0x0008, 0x000E, 0x0061, 0x200B, 0x2030, 0xFEFF})
        EXPECT_FALSE(isUnicodeSpace(unit)) << std::hex << int(unit);

    for (char16_t unit : {0x2E80, 0x2FDF, 0x2FF0, 0x4E2D, 0x9FBF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF,
                          0xFE30, 0xFE4F})
        EXPECT_TRUE(isCJKUnicode(unit)) << std::hex << int(unit);
    for (char16_t unit : {0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0, 0xFB00, 0xFE50, 0x0041})
        EXPECT_FALSE(isCJKUnicode(unit)) << std::hex << int(unit);
}

TEST(TextEncoding, TrimAndLastNotChar)
{
    // 0x00A0, the no-break space, is trimmed like an ordinary one.
    std::vector<char16_t> text = {u'a', u'b', u' ', 0x00A0};
    trimUTF16Vector(text);
    EXPECT_EQ(text, (std::vector<char16_t>{u'a', u'b'}));

    std::vector<char16_t> spaces = {u' ', u' ', u' '};
    trimUTF16Vector(spaces);
    EXPECT_TRUE(spaces.empty());

    EXPECT_EQ(getIndexOfLastNotChar16({u'a', u' ', u' '}, u' '), 0);
    EXPECT_EQ(getIndexOfLastNotChar16({u' ', u' '}, u' '), -1);
    EXPECT_EQ(getIndexOfLastNotChar16({}, u' '), -1);
}

TEST(TextEncoding, ReplaceInvalidUTF8MarksEachIllFormedSequenceOnce)
{
    const std::string mark = "\xEF\xBF\xBD";
    // A cut-off but valid start such as E2 82 gets one mark. After ED or F4 the next byte has a
    // narrower range, so A0 and 90 cannot follow them and each byte is marked by itself.
    const struct
    {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"well formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"lone continuation", "a\x9c", "a" + mark},
        {"overlong lead", "\xC0\xAF", mark + mark},
        {"cut off at the end", "a\xE2\x82", "a" + mark},
        {"cut off by ASCII", "\xE2\x82(", mark + "("},
        {"surrogate", "\xED\xA0\x80", mark + mark + mark},
        {"past U+10FFFF", "\xF4\x90\x80\x80", mark + mark + mark + mark},
        {"bad byte", "\xFF\xFE", mark + mark},
        {"embedded zero kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
    {
        const std::string replaced = engine::replaceInvalidUTF8(c.in);
        EXPECT_EQ(replaced, c.out) << c.name;
        std::u16string utf16;
        // Whatever came in, the repaired text must convert.
        EXPECT_TRUE(engine::UTF8ToUTF16(replaced, utf16)) << c.name;
    }
}
