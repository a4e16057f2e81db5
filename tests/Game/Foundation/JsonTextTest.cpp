/*
 * Parses one small document and checks that JsonToString writes it back exactly, in compact and in
 * pretty form, with the reported length equal to the size of the text.
 */
#include "Foundation/JsonText.h"

#include <gtest/gtest.h>

#include <string>

TEST(JsonToString, CompactAndPrettyFormsAreExactAndTheLengthIsTheirSize)
{
    rapidjson::Document document;
    document.Parse(R"({"a":1,"b":[true,"x"],"c":{}})");
    ASSERT_FALSE(document.HasParseError());

    struct Case
    {
        bool pretty;
        std::string expected;
    };
    const Case cases[] = {
        {false, R"({"a":1,"b":[true,"x"],"c":{}})"},
        {true, "{\n    \"a\": 1,\n    \"b\": [\n        true,\n        \"x\"\n    ],\n    \"c\": {}\n}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pretty ? "pretty" : "compact");
        std::size_t length = 0;
        const std::string text = JsonToString(document, &length, c.pretty);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(length, c.expected.size());
        // The length pointer is optional: null must give the same text.
        EXPECT_EQ(JsonToString(document, nullptr, c.pretty), c.expected);
    }
}
