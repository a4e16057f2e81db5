/*
 * Feeds whole, wrong-shaped, cut-short and very deep JSON texts to JsonFile::read and checks both
 * the state it returns and the document it leaves, which must be an object that JsonFile::write
 * accepts.
 */
#include "JsonFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonFileTest, ReadsAnObjectAndCallsAnythingElseMalformed)
{
    testsupport::TempDir documents;
    const std::string deep = "{\"a\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    const struct
    {
        std::string content;
        JsonFile::State state;
    } cases[] = {
        {"{\"player\": \"p1\", \"list\": [1, [2, {\"b\": 3}]]}", JsonFile::State::Read},
        {"[1, 2]", JsonFile::State::Malformed},
        {"{\"player\": ", JsonFile::State::Malformed},
        // A million deep: refused without recursing, so neither the read nor a later write
        // of the document overflows the stack.
        {deep, JsonFile::State::Malformed},
    };
    for (const auto& c : cases)
    {
        // Cut to 60 characters, since the deep case alone runs to two million brackets.
        SCOPED_TRACE(c.content.substr(0, 60));
        rapidjson::Document document;
        EXPECT_EQ(JsonFile::read(documents.write("file.json", c.content), &document), c.state);
        EXPECT_TRUE(document.IsObject()) << "a malformed file reads as an empty object";
        EXPECT_TRUE(JsonFile::write(documents.file("again.json"), document));
    }
    rapidjson::Document document;
    // An absent file has a state of its own, so a caller can tell it from a damaged one.
    EXPECT_EQ(JsonFile::read(documents.file("none.json"), &document), JsonFile::State::Missing);
}

} // namespace
