/*
 * Checks the XML parser through the events it sends to a delegator. `Recorder` turns each callback
 * into a line of text, and `parse` runs a fresh parser over a string with a recorder attached, so
 * a test can compare the complete sequence in one step. The delegator must be set before parsing
 * and must outlive the call.
 */
#include "data/FileUtils.h"
#include "data/SAXDelegator.h"
#include "data/SAXParser.h"
#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using engine::SAXParser;

namespace {

// Writes every event as one line, so a test compares the whole walk at once.
class Recorder : public engine::SAXDelegator
{
public:
    std::vector<std::string> events;
    void* lastContext = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        lastContext = ctx;
        std::string line = std::string("start ") + name;
        // Attributes arrive as alternating name and value pointers closed by a null, hence the
        // step of two. For width="3" the entries are "width", "3", null.
        for (; *atts != nullptr; atts += 2)
            line += std::string(" ") + atts[0] + "=" + atts[1];
        events.push_back(line);
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void*, const char* s, int len) override
    {
        // The length is passed on explicitly because the text is not promised to end with a zero
        // byte.
        events.push_back("text [" + std::string(s, static_cast<std::size_t>(len)) + "]");
    }
};

bool parse(const std::string& xml, Recorder& recorder)
{
    SAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&recorder);
    const bool ok = parser.parse(xml.data(), xml.size());
    if (!recorder.events.empty())
    {
        // The context handed to the delegator is the parser itself. Without events it was never
        // set, so the check applies only when something was recorded.
        EXPECT_EQ(recorder.lastContext, &parser);
    }
    return ok;
}

} // namespace

TEST(SAXParser, ReportsElementsAttributesAndTextInDocumentOrder)
{
    Recorder recorder;
    // The line break and the comment before <map> cause no events, the &amp; arrives already
    // decoded as '&', and the self-closing <empty/> reports both a start and an end. Blanks inside
    // <data> are kept.
    const std::string xml = "<?xml version=\"1.0\"?>\n<!-- map --><map version=\"1.0\" width=\"3\">"
                            "<layer name=\"a &amp; b\"><data> 1, 2 </data></layer><empty/></map>";
    EXPECT_TRUE(parse(xml, recorder));
    const std::vector<std::string> expected = {
        "start map version=1.0 width=3", "start layer name=a & b", "start data", "text [ 1, 2 ]",
        "end data", "end layer", "start empty", "end empty", "end map",
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST(SAXParser, ElementWithoutAttributesGetsOnlyTheNullEntry)
{
    struct NullOnly : engine::SAXDelegator
    {
        bool isNullOnly = false;
        void startElement(void*, const char*, const char** atts) override { isNullOnly = atts[0] == nullptr; }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
    } delegator;
    SAXParser parser;
    // Here init is not called first, so parsing must also work without it.
    parser.setDelegator(&delegator);
    EXPECT_TRUE(parser.parse("<a/>", 4));
    EXPECT_TRUE(delegator.isNullOnly);
}

TEST(SAXParser, BrokenDocumentFailsWithoutEvents)
{
    // In the first document <map> and <layer> open correctly before the mismatch, yet no event may
    // arrive. The whole text therefore has to be checked before the first callback, and a parser
    // that reports while it reads would fail here.
    for (const std::string xml : {"<map><layer></map>", "<map", "", "just text"})
    {
        SCOPED_TRACE(xml);
        Recorder recorder;
        EXPECT_FALSE(parse(xml, recorder));
        EXPECT_TRUE(recorder.events.empty());
    }
}

TEST(SAXParser, ParsesAResourceFileByName)
{
    testsupport::TempDir bundle;
    bundle.write("Maps/one.tmx", "<map><tile gid=\"4\"/></map>");
    // A leftover instance could carry another bundle path or cached lookups, so it is dropped
    // before this bundle is set.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());

    Recorder recorder;
    SAXParser parser;
    parser.setDelegator(&recorder);
    // The std::string argument selects the overload that takes a file name, while `parse` above
    // passes a pointer and a size for text in memory.
    EXPECT_TRUE(parser.parse(std::string("Maps/one.tmx")));
    // Two elements, map and tile, give a start and an end each.
    EXPECT_EQ(recorder.events.size(), 4u);
    EXPECT_FALSE(parser.parse(std::string("Maps/missing.tmx")));
    engine::FileUtils::destroyInstance();
}
