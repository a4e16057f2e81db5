/*
 * Tests path lookup, directory handling and property lists in temporary directories, one acting as
 * the resource bundle and the other taking scripts and written files. Property lists are made and
 * read back by Python's plistlib, so reader and writer are measured against an independent
 * implementation and not just against each other. The file utilities are one shared instance,
 * which the fixture destroys before and after a test so that paths set in one do not reach the
 * next. Reading keeps the kinds a Variant can hold, drops the others, and answers a file it cannot
 * use with an empty result.
 */
#include "platform/FileUtilsApple.h"

#include "base/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using engine::FileUtils;
using engine::FileUtilsApple;
using engine::Variant;
using engine::VariantMap;
using engine::VariantVector;
using Type = engine::Variant::Type;

namespace {

class FileUtilsAppleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        _files = FileUtilsApple::getInstance();
        _files->setBundlePath(_bundle.path());
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Runs a Python script with plistlib imported and returns what it prints.
    std::string python(const std::string& body)
    {
        // The script goes through a file, so quotes in the body need to suit Python but not the
        // shell. A failing script marks the test as failed, yet whatever it printed is still
        // returned.
        const std::string script = _work.write("script.py", "import plistlib, json, datetime\n" + body);
        const std::string output = _work.file("output.txt");
        const int status = std::system(("python3 '" + script + "' > '" + output + "'").c_str());
        EXPECT_EQ(status, 0) << body;
        return testsupport::readFile(output);
    }

    testsupport::TempDir _bundle;
    testsupport::TempDir _work;
    FileUtilsApple* _files = nullptr;
};

// This is Python source in a raw string: the escapes reach Python untouched and are expanded
// there.
const char* kSampleDict = R"(sample = {
    "text": "caf\u00e9 <&>", "yes": True, "no": False, "negative": -5,
    "wide": 2**32 + 7, "over": 2**31, "minusOneWide": -1, "real": 0.25,
    "date": datetime.datetime(2020, 1, 2), "raw": b"\x00\x01",
    "nested": {"list": [1, "x", {"deep": 2.5}, datetime.datetime(2021, 5, 6), b"z"]},
}
)";

void expectSampleDict(const VariantMap& map)
{
    // Eleven entries go in; the date and the raw bytes are dropped, which leaves nine.
    EXPECT_EQ(map.size(), 9u);
    EXPECT_EQ(map.count("date"), 0u);
    EXPECT_EQ(map.count("raw"), 0u);
    // The accented letter comes back as the UTF-8 bytes C3 A9, and the XML form has its escaped
    // <&> undone.
    EXPECT_EQ(map.at("text").asString(), "caf\xc3\xa9 <&>");
    EXPECT_EQ(map.at("yes").getType(), Type::BOOLEAN);
    EXPECT_TRUE(map.at("yes").asBool());
    EXPECT_FALSE(map.at("no").asBool());
    EXPECT_EQ(map.at("negative").asInt(), -5);
    // Integers keep their low 32 bits: 2^32 + 7 becomes 7, and 2^31 becomes the smallest int. That
    // value is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(map.at("wide").asInt(), 7);
    EXPECT_EQ(map.at("over").asInt(), -2147483647 - 1);
    EXPECT_EQ(map.at("minusOneWide").asInt(), -1);
    EXPECT_EQ(map.at("real").getType(), Type::DOUBLE);
    EXPECT_DOUBLE_EQ(map.at("real").asDouble(), 0.25);

    ASSERT_EQ(map.at("nested").getType(), Type::MAP);
    const Variant& list = map.at("nested").asVariantMap().at("list");
    ASSERT_EQ(list.getType(), Type::VECTOR);
    // Five elements go in; the date and the bytes vanish without leaving gaps, so the dictionary
    // is still at index 2.
    ASSERT_EQ(list.asVariantVector().size(), 3u);
    EXPECT_EQ(list.asVariantVector()[0].getType(), Type::INTEGER);
    EXPECT_EQ(list.asVariantVector()[1].asString(), "x");
    EXPECT_DOUBLE_EQ(list.asVariantVector()[2].asVariantMap().at("deep").asDouble(), 2.5);
}

} // namespace

TEST_F(FileUtilsAppleTest, BundleResourcesAreFoundInsideTheirDirectory)
{
    const std::string config = _bundle.write("Config/puzzle_def.csv", "1,2");
    const std::string root = _bundle.write("stringdb.csv", "a");
    EXPECT_EQ(_files->fullPathForFilename("Config/puzzle_def.csv"), config);
    EXPECT_EQ(_files->fullPathForFilename("stringdb.csv"), root);
    EXPECT_TRUE(_files->isFileExist("Config/puzzle_def.csv"));
    // A bare name is not searched for in subdirectories.
    EXPECT_FALSE(_files->isFileExist("puzzle_def.csv"));
    EXPECT_FALSE(_files->isFileExist(""));
    // Absolute paths are taken as they are, and a directory counts as existing.
    EXPECT_TRUE(_files->isFileExist(_bundle.path() + "/Config"));
    EXPECT_FALSE(_files->isFileExist(_bundle.path() + "/Nope"));
}

TEST_F(FileUtilsAppleTest, RelativeBundlePathBecomesAFullPath)
{
    _files->setBundlePath("some/dir//");
    const std::string expected = (std::filesystem::current_path() / "some/dir/").string();
    EXPECT_EQ(_files->getBundlePath(), expected);
    // An empty path brings back the default, Resources/ under the working directory.
    _files->setBundlePath("");
    EXPECT_EQ(_files->getBundlePath(), (std::filesystem::current_path() / "Resources/").string());
}

TEST_F(FileUtilsAppleTest, WritablePathEndsInExactlyOneSlashAndExists)
{
    _files->setWritablePath(_work.path() + "/docs//");
    EXPECT_EQ(_files->getWritablePath(), _work.path() + "/docs/");
    EXPECT_TRUE(std::filesystem::is_directory(_work.path() + "/docs"));

    // An empty path hands the choice to the environment: KV2_DATA_DIR is used as given, while
    // XDG_DATA_HOME gets a korvalle2 folder of its own. The first has to be unset before the
    // second can be seen to work.
    _files->setWritablePath("");
    setenv("KV2_DATA_DIR", (_work.path() + "/env").c_str(), 1);
    EXPECT_EQ(_files->getWritablePath(), _work.path() + "/env/");
    unsetenv("KV2_DATA_DIR");
    const char* oldDataHome = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text getenv points to. Later the pointer
    // is only compared with null, to tell an unset variable from an empty one.
    const std::string saved = oldDataHome ? oldDataHome : "";
    setenv("XDG_DATA_HOME", (_work.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(_files->getWritablePath(), _work.path() + "/xdg/korvalle2/");
    if (oldDataHome)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(FileUtilsAppleTest, CreateAndRemoveAnswerWhetherTheyDidIt)
{
    const std::string nested = _work.file("a/b/c");
    EXPECT_TRUE(_files->createDirectory(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // False means nothing was created, be it that the directory is already there or, as below,
    // that a file has the name.
    EXPECT_FALSE(_files->createDirectory(nested));
    EXPECT_FALSE(_files->createDirectory(_work.write("file", "x")));

    EXPECT_TRUE(_files->removeDirectory(_work.file("a")));
    EXPECT_FALSE(std::filesystem::exists(_work.file("a")));
    EXPECT_FALSE(_files->removeDirectory(_work.file("a")));
    // Plain files can be removed this way too.
    EXPECT_TRUE(_files->removeDirectory(_work.file("file")));
}

TEST_F(FileUtilsAppleTest, ReadsXmlAndBinaryPropertyListsMadeByPlistlib)
{
    python(std::string(kSampleDict) +
           "open('" + _bundle.file("sample.plist") + "', 'wb').write(plistlib.dumps(sample))\n"
           "open('" + _bundle.file("sample.bin.plist") + "', 'wb').write(plistlib.dumps(sample, fmt=plistlib.FMT_BINARY))\n");
    {
        SCOPED_TRACE("xml");
        expectSampleDict(_files->getVariantMapFromFile("sample.plist"));
    }
    {
        SCOPED_TRACE("binary");
        expectSampleDict(_files->getVariantMapFromFile("sample.bin.plist"));
    }
}

TEST_F(FileUtilsAppleTest, ArrayRootReadsAsAVectorInOrder)
{
    // The date at index 3 is dropped, so True moves from index 4 to 3.
    python("open('" + _bundle.file("list.plist") + "', 'wb').write(plistlib.dumps([3, 'two', [1.5], datetime.datetime(2020, 1, 1), True]))\n");
    const VariantVector list = _files->getVariantVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), 3);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_DOUBLE_EQ(list[2].asVariantVector()[0].asDouble(), 1.5);
    EXPECT_TRUE(list[3].asBool());
    // Asking for the wrong kind of root gives an empty result, not a converted one.
    EXPECT_TRUE(_files->getVariantMapFromFile("list.plist").empty());
}

TEST_F(FileUtilsAppleTest, UnreadablePropertyListsGiveEmptyResults)
{
    _bundle.write("garbage.plist", "not a property list at all");
    _bundle.write("truncated.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1");
    // Only the header is right: eight letters and four 0xFF bytes. The length is given so that
    // exactly 12 bytes are written.
    _bundle.write("badbinary.plist", std::string("bplist00\xff\xff\xff\xff", 12));
    _bundle.write("dict.plist", "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>");
    // Static, so that the lambda can reach it without a capture.
    static int logLines = 0;
    engine::setLogSink([](const char*) { ++logLines; });
    for (const char* name : {"missing.plist", "garbage.plist", "truncated.plist", "badbinary.plist", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(_files->getVariantMapFromFile(name).empty());
        EXPECT_TRUE(_files->getVariantVectorFromFile(name).empty());
    }
    EXPECT_TRUE(_files->getVariantVectorFromFile("dict.plist").empty());
    EXPECT_EQ(_files->getVariantMapFromFile("dict.plist").at("a").asInt(), 1);
    engine::setLogSink(nullptr);
    EXPECT_EQ(logLines, 0);
}

// The property-list library aborts on a string or key holding U+0000; such files are refused.
TEST_F(FileUtilsAppleTest, ZeroCharactersInStringsOrKeysRefuseTheFileWithoutAborting)
{
    // The doubled backslashes leave the escapes for Python to expand, so no zero byte sits in the
    // script itself. The files cover keys, nested values, ASCII and 16-bit strings, and a string
    // of 41 characters, too long for its length to fit in the binary format's marker byte.
    python("def save(name, value, fmt=plistlib.FMT_BINARY):\n"
           "    open('" + _bundle.path() + "/' + name, 'wb').write(plistlib.dumps(value, fmt=fmt))\n"
           "save('key.plist', {'\\u00e9\\x00b': 1})\n"
           "save('value.plist', {'k': ['\\u00e9\\x00y']})\n"
           "save('ascii.plist', {'k': 'x\\x00y'})\n"
           "save('long.plist', {'k': '\\u00e9' * 40 + '\\x00'})\n"
           // Units with zero bytes, and a zero pair across two units, are not U+0000.
           "save('fine.plist', {'\\u0100\\u0001': '\\u4e00\\u0100\\u0001' * 20})\n");
    const char xml[] = "<plist version=\"1.0\"><dict><key>k</key><string>a\0b</string></dict></plist>";
    // sizeof counts past the zero inside the text, where a plain C string would end; the 1 taken
    // off is the terminator.
    _bundle.write("xml.plist", std::string(xml, sizeof(xml) - 1));

    static int logLines = 0;
    // The initialiser runs once per process, so a repeated run of this test would otherwise start
    // from the old count.
    logLines = 0;
    engine::setLogSink([](const char*) { ++logLines; });
    for (const char* name : {"key.plist", "value.plist", "ascii.plist", "long.plist", "xml.plist"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(_files->getVariantMapFromFile(name).empty());
    }
    // In big-endian units U+0100 U+0001 is 01 00 00 01: two zero bytes in a row, but belonging to
    // different characters. A search that ignored unit boundaries would refuse this file.
    const VariantMap fine = _files->getVariantMapFromFile("fine.plist");
    engine::setLogSink(nullptr);
    // One line for each of the five refused files, and none for the good one.
    EXPECT_EQ(logLines, 5);

    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += "\u4e00\u0100\u0001";
    ASSERT_EQ(fine.count("\u0100\u0001"), 1u);
    EXPECT_EQ(fine.at("\u0100\u0001").asString(), expected);
}

TEST_F(FileUtilsAppleTest, WrittenPropertyListReadsBackInPlistlibWithoutTheUnwritableKinds)
{
    Variant intKeyed;
    intKeyed.reset(Type::INT_KEY_MAP);
    intKeyed.asIntKeyMap()[1] = Variant(1);
    // Nine entries, of which byte, none and intKeyed cannot be written; the list likewise loses
    // its middle element.
    const VariantMap map = {
        {"int", Variant(-42)}, {"float", Variant(1.5f)}, {"double", Variant(0.1)}, {"bool", Variant(true)},
        {"text", Variant("caf\xc3\xa9 <&>")}, {"byte", Variant::fromByte(7)}, {"none", Variant()},
        {"intKeyed", intKeyed},
        {"list", Variant(VariantVector{Variant(1), Variant::fromByte(2), Variant(VariantMap{{"k", Variant("v")}})})},
    };
    const std::string path = _work.file("out.plist");
    ASSERT_TRUE(_files->writeToFile(map, path));

    // Sorted keys make the printed text independent of the map's order.
    const std::string json = python("print(json.dumps(plistlib.load(open('" + path + "', 'rb')), sort_keys=True))\n");
    EXPECT_EQ(json, "{\"bool\": true, \"double\": 0.1, \"float\": 1.5, \"int\": -42, "
                    "\"list\": [1, {\"k\": \"v\"}], \"text\": \"caf\\u00e9 <&>\"}\n");

    const VariantMap back = _files->getVariantMapFromFile(path);
    EXPECT_EQ(back.size(), 6u);
    EXPECT_EQ(back.at("int").asInt(), -42);
    EXPECT_EQ(back.at("text").asString(), "caf\xc3\xa9 <&>");
}

TEST_F(FileUtilsAppleTest, FailedWriteReportsFalseAndLeavesNoTemporaryFile)
{
    // Missing parent directories are not created for the caller.
    EXPECT_FALSE(_files->writeToFile({{"a", Variant(1)}}, _work.file("missing/dir/out.plist")));
    EXPECT_FALSE(_files->writeToFile({{"a", Variant(1)}}, ""));

    std::filesystem::create_directories(_work.file("target"));
    // The path names a directory, so the file cannot take its place.
    EXPECT_FALSE(_files->writeToFile({{"a", Variant(1)}}, _work.file("target")));
    int entries = 0;
    // Anything besides target would be a leftover of a failed write. python() must not be used in
    // this test, as its script and output would be counted here.
    for (const auto& entry : std::filesystem::directory_iterator(_work.path()))
        entries += entry.path().filename() != "target";
    EXPECT_EQ(entries, 0);
}

TEST_F(FileUtilsAppleTest, RewriteReplacesTheWholeFile)
{
    const std::string path = _work.file("save.plist");
    // The first content is far longer than the second, so writing over it without cutting the file
    // would leave old bytes at the end.
    ASSERT_TRUE(_files->writeToFile({{"long", Variant(std::string(5000, 'x'))}}, path));
    ASSERT_TRUE(_files->writeToFile({{"short", Variant(1)}}, path));
    const VariantMap back = _files->getVariantMapFromFile(path);
    EXPECT_EQ(back.size(), 1u);
    EXPECT_EQ(back.at("short").asInt(), 1);
}
