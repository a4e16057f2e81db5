/*
 * Pins down the text helpers with tables of inputs and expected results: splitting, trimming,
 * character removal, stepping through UTF-8 and reading a bundle file into a string. Each table
 * row is traced by name, so a failure shows the input that caused it. The file test also swaps the
 * FileUtils singleton, which the other tests leave alone.
 */
#include "Foundation/Text.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Fields = std::vector<std::string>;

TEST(SplitString, FieldsFollowTheDelimitersQuotesAndTableRules)
{
    struct Case
    {
        std::string text;
        std::string delimiter;
        bool handleQuotes;
        Fields expected;
    };
    // Empty fields between or after commas are kept, and empty text gives one empty field. A quote
    // that is never closed counts as ordinary text, so its comma still splits. With the line-break
    // delimiter, an empty row and a row that begins with a comma disappear, yet a final break
    // still leaves an empty last field.
    const Case cases[] = {
        {"a,b", ",", false, {"a", "b"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,b,", ",", false, {"a", "b", ""}},
        {"", ",", false, {""}},
        {"ab", ",", false, {"ab"}},
        {"a::b:", "::", false, {"a", "b:", ""}}, // one character of the delimiter is enough
        {"\"x,y\",z", ",", true, {"x,y", "z"}},
        {"\"x,y\",z", ",", false, {"\"x", "y\"", "z"}},
        {"\"ab,c", ",", true, {"\"ab", "c"}},
        {"\"ab\"", ",", true, {"ab"}},
        {"\"\",b", ",", true, {"", "b"}},
        {"h\r\n\r\nd\r\n", "\r\n", false, {"h", "d", ""}},
        {"h\r\n,x\r\nd", "\r\n", false, {"h", "d"}},
        {"h,1\r\nd,2", "\r\n", false, {"h,1", "d,2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" by \"" << c.delimiter << "\""
                                        << (c.handleQuotes ? " with quotes" : ""));
        EXPECT_EQ(SplitString(c.text, c.delimiter, c.handleQuotes), c.expected);
    }
}

TEST(SplitStringDeathTest, EmptyDelimiterStops)
{
    // The statement runs in a child process, and the pattern is matched against what that process
    // writes to stderr before it dies.
    EXPECT_DEATH(SplitString("a,b", ""), "SplitString.*delimiter");
}

TEST(TrimAndRemove, WhiteSpaceAndCharactersGo)
{
    struct Case
    {
        std::string text, leading, trailing, both;
    };
    const Case cases[] = {
        {" \t\r\n", "", "", ""},
        {"", "", "", ""},
        {"\v a b\f ", "a b\f ", "\v a b", "a b"},
        {"ab", "ab", "ab", "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        std::string leading = c.text, trailing = c.text, both = c.text;
        // Comparing addresses shows that the function edits its argument in place and returns a
        // reference to it.
        EXPECT_EQ(&TrimLeadingWhiteSpace(leading), &leading);
        EXPECT_EQ(leading, c.leading);
        EXPECT_EQ(TrimTrailingWhiteSpace(trailing), c.trailing);
        EXPECT_EQ(TrimWhiteSpace(both), c.both);
    }
    EXPECT_EQ(RemoveCharacter("\"a\"b\"", '"'), "ab");
    EXPECT_EQ(RemoveCharacter("", '"'), "");
}

TEST(AdvanceUtf8Position, StepsOverOneCharacterWithinTheLimit)
{
    struct Case
    {
        std::string text;
        std::size_t position, limit, expected;
    };
    // From a lead byte the position moves past the continuation bytes that follow, but not beyond
    // the limit. At or past the limit it still moves by one, 3 to 4 or 5 to 6, so the result can
    // lie outside the text.
    const Case cases[] = {
        {"a", 0, 1, 1},
        {"\xC3\xA9", 0, 2, 2},                 // é
        {"\xE2\x82\xAC", 0, 3, 3},             // €
        {"\xF0\x9F\x98\x80", 0, 4, 4},         // 😀
        {"a\xE2\x82\xAC", 1, 4, 4},
        {"\xE2\x82\xAC", 0, 2, 2},             // stops at the limit inside the character
        {"\x80\x80\x80\x80\x80", 0, 5, 4},     // at most three continuation bytes
        {"\xE2\x82\xAC", 3, 3, 4},             // at the limit
        {"\xE2\x82\xAC", 1, 1, 2},
        {"ab", 5, 2, 6},                       // beyond it
        {"\xE2\x82\xAC", 0, 9, 3},             // a limit past the end is the end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.position << " limit " << c.limit << " in " << c.text.size()
                                        << " bytes");
        std::size_t position = c.position;
        AdvanceUtf8Position(c.text, position, c.limit);
        EXPECT_EQ(position, c.expected);
    }
}

TEST(ReadFileToString, ReadsWholeBundleFilesAndNothingForMissingOnes)
{
    testsupport::TempDir bundle;
    // The length is given because the text holds a NUL: 5 bytes, the NUL, then 5 more. Without it
    // the string would end after the first row, and a reader that stops at NUL would go unnoticed.
    const std::string contents("h,1\r\n\0d,2\r\n", 11);
    bundle.write("Config/table.csv", contents);
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());

    EXPECT_EQ(ReadFileToString("Config/table.csv"), contents);
    EXPECT_EQ(ReadFileToString("Config/missing.csv"), "");

    // Dropping the instance keeps this test's bundle path from reaching later tests.
    engine::FileUtils::destroyInstance();
}
