/*
 * Checks how the JSON getters treat absent, null, mistyped and out-of-range input, using small
 * documents parsed from literals. Each test parses its text with the local helper, borrows the
 * shared accessor and compares what comes back. The value getters run from one table whose rows
 * turn the result into text, so a single loop can compare integers, floats, booleans and strings.
 * The other tests cover presence checks and element lookup, where a failed lookup has to return
 * one shared null value, recognised by its address.
 */
#include "editor/EditorJsonAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using editor::EditorJsonAccess;

namespace {

// A syntax error is recorded as a non-fatal failure that prints the text, and the document is
// still returned. A rapidjson document can be moved but not copied, so the return hands over the
// parsed tree.
rapidjson::Document parse(const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

const EditorJsonAccess& access() { return *EditorJsonAccess::getInstance(); }

// One read of one document: what a getter returns, shown as text so the table holds every kind.
struct Read
{
    const char* json;
    // Receives the document root, since a Document is itself a Value.
    std::function<std::string(const rapidjson::Value&)> read;
    std::string expected;
};

// Building a std::string from a null pointer is undefined, so null is spelled out and shows up as
// a mismatch.
std::string text(const char* s) { return s == nullptr ? "(null)" : s; }
// std::to_string prints six decimals, so floats are compared at that precision. Expected floats
// pass through here too: 1.5f becomes 1.500000 on both sides.
std::string number(float f) { return std::to_string(f); }
std::string flag(bool b) { return b ? "true" : "false"; }

// Defaults are mostly chosen to differ from what a wrong conversion would give. For example,
// 4294967296 is 2^32 and does not fit an int, so the integer row expects its default 7, while the
// float row expects the number itself.
TEST(EditorJsonAccessTest, GettersReadTheirKindAndFallBackToTheDefault)
{
    const auto& a = access();
    const Read reads[] = {
        // Absent and null members give the default from every getter.
        {"{}", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        {R"({"k":null})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        {"{}", [&](auto& v) { return number(a.getFloatValue(v, "k", 1.5f)); }, number(1.5f)},
        {R"({"k":null})", [&](auto& v) { return number(a.getFloatValue(v, "k", 1.5f)); }, number(1.5f)},
        {"{}", [&](auto& v) { return flag(a.getBoolValue(v, "k", true)); }, "true"},
        {R"({"k":null})", [&](auto& v) { return flag(a.getBoolValue(v, "k", true)); }, "true"},
        {"{}", [&](auto& v) { return text(a.getStringValue(v, "k", "d")); }, "d"},
        {R"({"k":null})", [&](auto& v) { return text(a.getStringValue(v, "k", "d")); }, "d"},
        {"{}", [&](auto& v) { return std::to_string(a.getArrayCount(v, "k", 4)); }, "4"},
        {R"({"k":null})", [&](auto& v) { return std::to_string(a.getArrayCount(v, "k", 4)); }, "4"},
        {"{}", [&](auto& v) { return number(a.getFloatFromArray(v, "k", 0, 9.0f)); }, number(9.0f)},
        {R"({"k":null})", [&](auto& v) { return text(a.getStringFromArray(v, "k", 0, "d")); }, "d"},
        // A null object reads as absent everywhere.
        {"null", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        // Booleans are true only for JSON true.
        {R"({"k":1})", [&](auto& v) { return flag(a.getBoolValue(v, "k", true)); }, "false"},
        {R"({"k":"true"})", [&](auto& v) { return flag(a.getBoolValue(v, "k", true)); }, "false"},
        {R"({"k":false})", [&](auto& v) { return flag(a.getBoolValue(v, "k", true)); }, "false"},
        {R"({"k":true})", [&](auto& v) { return flag(a.getBoolValue(v, "k", false)); }, "true"},
        // Floats come from any stored form of a JSON number.
        {R"({"k":3})", [&](auto& v) { return number(a.getFloatValue(v, "k", 0.0f)); }, number(3.0f)},
        {R"({"k":2.0})", [&](auto& v) { return number(a.getFloatValue(v, "k", 0.0f)); }, number(2.0f)},
        {R"({"k":2e0})", [&](auto& v) { return number(a.getFloatValue(v, "k", 0.0f)); }, number(2.0f)},
        {R"({"k":-3000000000})", [&](auto& v) { return number(a.getFloatValue(v, "k", 0.0f)); },
         number(-3000000000.0f)},
        {R"({"k":4294967296})", [&](auto& v) { return number(a.getFloatValue(v, "k", 0.0f)); },
         number(4294967296.0f)},
        {R"({"k":"2"})", [&](auto& v) { return number(a.getFloatValue(v, "k", 8.0f)); }, number(8.0f)},
        {R"({"k":true})", [&](auto& v) { return number(a.getFloatValue(v, "k", 8.0f)); }, number(8.0f)},
        // Other getters make no conversion between kinds.
        {R"({"k":-5})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "-5"},
        {R"({"k":2.5})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        {R"({"k":"x"})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        {R"({"k":4294967296})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 7)); }, "7"},
        {R"({"k":5})", [&](auto& v) { return text(a.getStringValue(v, "k", "d")); }, "d"},
        {R"({"k":"s"})", [&](auto& v) { return text(a.getStringValue(v, "k", "d")); }, "s"},
        {R"({"k":{"a":1}})", [&](auto& v) { return std::to_string(a.getArrayCount(v, "k", 4)); }, "4"},
        {R"({"k":[1,2,3]})", [&](auto& v) { return std::to_string(a.getArrayCount(v, "k", 4)); }, "3"},
        // Array elements.
        {R"({"k":[1,null,2.5]})", [&](auto& v) { return number(a.getFloatFromArray(v, "k", 1, 9.0f)); },
         number(9.0f)},
        {R"({"k":[1,null,2.5]})", [&](auto& v) { return number(a.getFloatFromArray(v, "k", 2, 9.0f)); },
         number(2.5f)},
        {R"({"k":[1]})", [&](auto& v) { return number(a.getFloatFromArray(v, "k", 1, 9.0f)); }, number(9.0f)},
        {R"({"k":["a","b"]})", [&](auto& v) { return text(a.getStringFromArray(v, "k", 1, "d")); }, "b"},
        {R"({"k":["a",3]})", [&](auto& v) { return text(a.getStringFromArray(v, "k", 1, "d")); }, "d"},
        // The first of duplicate keys wins.
        {R"({"k":1,"k":2})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 0)); }, "1"},
        // Keys compare by length and bytes: a prefix is another key.
        {R"({"kk":1})", [&](auto& v) { return std::to_string(a.getIntValue(v, "k", 0)); }, "0"},
    };
    for (const Read& r : reads)
    {
        // A fresh document for each row keeps rows independent, and the JSON text printed on
        // failure tells which row it was.
        rapidjson::Document document = parse(r.json);
        EXPECT_EQ(r.read(document), r.expected) << r.json;
    }
}

// A key whose value is null counts as present by name, yet that same value passed on its own does
// not. The name form asks whether the key exists, the value form whether there is anything to
// read.
TEST(EditorJsonAccessTest, PresenceOfMembersAndIndices)
{
    const auto& a = access();
    rapidjson::Document document = parse(R"({"n":null,"arr":[0,1,2],"obj":{"x":1}})");

    EXPECT_FALSE(a.isPresent(document, "absent"));
    EXPECT_TRUE(a.isPresent(document, "n"));
    EXPECT_FALSE(a.isPresent(document["n"]));
    // A failed lookup can be passed straight into the presence check, because it yields the null
    // value.
    EXPECT_FALSE(a.isPresent(a.getSubValue(document, "absent")));
    EXPECT_FALSE(a.isPresent(a.nullValue(), "n"));

    // Held by reference because rapidjson values cannot be copied; it points into the document,
    // which must outlive it.
    const rapidjson::Value& arr = document["arr"];
    EXPECT_TRUE(a.isPresent(arr, 0));
    EXPECT_TRUE(a.isPresent(arr, 2));
    // Three elements make 0 to 2 the valid range, so -1 and 3 are the nearest indices outside it.
    EXPECT_FALSE(a.isPresent(arr, -1));
    EXPECT_FALSE(a.isPresent(arr, 3));
    EXPECT_FALSE(a.isPresent(document["obj"], 0));
    EXPECT_FALSE(a.isPresent(a.nullValue(), 0));
}

// Addresses are compared, not contents, since a null stored in the document would look the same by
// type.
TEST(EditorJsonAccessTest, IndexingOutsideAnArrayGivesTheNullValue)
{
    const auto& a = access();
    rapidjson::Document document = parse(R"({"arr":[10,[20,21]],"obj":{"x":1}})");

    EXPECT_EQ(a.getArrayElement(document["arr"], 0).GetInt(), 10);
    // The index picks the outer element only: entry 1 is [20,21], and rapidjson's own subscript
    // then picks 21.
    EXPECT_EQ(a.getSubValue(document, "arr", 1)[1].GetInt(), 21);
    EXPECT_EQ(a.getValueFromArray(document, "arr", 0).GetInt(), 10);

    EXPECT_EQ(&a.getArrayElement(document["arr"], 2), &EditorJsonAccess::nullValue());
    EXPECT_EQ(&a.getArrayElement(document["arr"], -1), &EditorJsonAccess::nullValue());
    // From here the container is of the wrong kind or missing: an object indexed directly and
    // through its key, an absent key, then a name looked up in an array.
    EXPECT_EQ(&a.getArrayElement(document["obj"], 0), &EditorJsonAccess::nullValue());
    EXPECT_EQ(&a.getSubValue(document, "obj", 0), &EditorJsonAccess::nullValue());
    EXPECT_EQ(&a.getValueFromArray(document, "absent", 0), &EditorJsonAccess::nullValue());
    EXPECT_EQ(&a.getSubValue(document["arr"], "x"), &EditorJsonAccess::nullValue());
}

} // namespace
