/*
 * Tests file lookup and reading against real temporary directories: search paths, resolution
 * directories, the path cache, the filename dictionary, whole-file reads and zip members. The
 * fixture rebuilds the shared instance around every test and points its bundle at `_bundle`, while
 * `_other` holds files outside the bundle. Several tests delete a file after its first lookup, so
 * that a later answer can only have come from the cache. Buffers returned as raw pointers belong
 * to the caller and are freed with free.
 */
#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::FileUtils;
using engine::FileUtilsApple;
using engine::Variant;
using engine::VariantMap;
using Strings = std::vector<std::string>;

namespace {

// An archive of one member, written by minizip at the given level (0 stores it).
bool writeZip(const std::string& path, const std::string& member, const std::string& contents, int level)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    // Method 0 stores the bytes as they are, so a test can find and change the contents inside the
    // archive.
    bool ok = zipOpenNewFileInZip(zip, member.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                  level == 0 ? 0 : Z_DEFLATED, level) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    // zipClose stands on the left of && so that it runs even when an earlier step failed; swapping
    // the operands would leave the archive open in that case.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A fresh instance whose bundle is a temporary directory.
class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old instance has to go first, otherwise search paths, cached answers and dictionary
        // entries of an earlier test would leak into this one. `_files` is fetched last and is not
        // owned by the fixture, so TearDown destroys it through the class.
        FileUtils::destroyInstance();
        FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        _files = FileUtils::getInstance();
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    std::string bundleFile(const std::string& name, const std::string& contents = "x")
    {
        return _bundle.write(name, contents);
    }

    testsupport::TempDir _bundle;
    testsupport::TempDir _other;
    FileUtils* _files = nullptr;
};

// The text begins right after the opening parenthesis because an XML declaration must be the very
// first thing in a document. The %d is filled in by `lookupPlist`, so any other percent sign added
// here would have to be doubled.
const char* kLookupPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>metadata</key><dict><key>version</key><integer>%d</integer></dict>
<key>filenames</key><dict><key>old.png</key><string>new.png</string></dict>
</dict></plist>)";

std::string lookupPlist(int version)
{
    // The template and any int fit well within 512 bytes; if the template grows past that,
    // snprintf cuts it off and the plist becomes invalid.
    char text[512];
    std::snprintf(text, sizeof(text), kLookupPlist, version);
    return text;
}

} // namespace

TEST_F(FileUtilsTest, InstanceStartsWithTheRootSearchPathAndTheEmptyResolution)
{
    EXPECT_EQ(_files, FileUtils::getInstance());
    // This is a list with one empty string, not an empty list; the empty entry stands for the
    // bundle root itself.
    EXPECT_EQ(_files->getSearchPaths(), Strings{""});
    EXPECT_EQ(_files->getResolutionDirectories(), Strings{""});
    EXPECT_TRUE(_files->isPopupNotify());
}

TEST_F(FileUtilsTest, FullPathOfEmptyAbsoluteAndMissingNames)
{
    EXPECT_EQ(_files->fullPathForFilename(""), "");
    // An absolute name comes back unchanged without having to exist, and a relative name that is
    // not found comes back as given. The returned path alone therefore does not prove that there
    // is a file.
    EXPECT_EQ(_files->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_EQ(_files->fullPathForFilename("nowhere.png"), "nowhere.png");
    const std::string path = bundleFile("Config/puzzle_def.csv");
    EXPECT_EQ(_files->fullPathForFilename("Config/puzzle_def.csv"), path);
}

TEST_F(FileUtilsTest, CachedPathSurvivesDeletionUntilThePurge)
{
    const std::string path = bundleFile("a.txt");
    ASSERT_EQ(_files->fullPathForFilename("a.txt"), path);
    std::filesystem::remove(path);

    EXPECT_EQ(_files->fullPathForFilename("a.txt"), path);
    EXPECT_TRUE(_files->isFileExist("a.txt"));
    _files->purgeFullPathCache();
    // With the cache gone the lookup goes to the disk, finds nothing and falls back to the plain
    // name.
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), "a.txt");
    EXPECT_FALSE(_files->isFileExist("a.txt"));
}

TEST_F(FileUtilsTest, SearchPathsGetSlashesAndTheDefaultRootLast)
{
    _files->setSearchPaths({"a", "b/"});
    EXPECT_EQ(_files->getSearchPaths(), (Strings{"a/", "b/", ""}));
    // The default root is appended only when the list lacks it, so {""} stays at one entry, while
    // an empty list still ends up with the root.
    _files->setSearchPaths({""});
    EXPECT_EQ(_files->getSearchPaths(), Strings{""});
    _files->setSearchPaths({});
    EXPECT_EQ(_files->getSearchPaths(), Strings{""});
}

TEST_F(FileUtilsTest, ResolutionDirectoriesGetSlashesAndOneEmptyEntry)
{
    _files->setResolutionDirectories({"hd"});
    EXPECT_EQ(_files->getResolutionDirectories(), (Strings{"hd/", ""}));
    _files->setResolutionDirectories({"", "hd"});
    // An empty entry given by the caller keeps its place and no second one is added. A directory
    // added later goes to the very end, even behind the empty entry.
    EXPECT_EQ(_files->getResolutionDirectories(), (Strings{"", "hd/"}));
    _files->addResolutionDirectory("sd");
    EXPECT_EQ(_files->getResolutionDirectories(), (Strings{"", "hd/", "sd/"}));
}

TEST_F(FileUtilsTest, SearchTriesEachPathThenEachResolutionInsideTheNamesDirectory)
{
    const std::string absolute = _other.path();
    _other.write("ui/icon.png", "plain");
    const std::string hd = _other.write("ui/hd/icon.png", "hd");
    const std::string bundled = bundleFile("extra/ui/icon.png");
    // The resolution directory is put between the directory part and the file name, so
    // "ui/icon.png" is tried as "ui/hd/icon.png" and then, for the empty entry, as "ui/icon.png".
    _files->setResolutionDirectories({"hd"});

    _files->setSearchPaths({absolute, "extra"});
    EXPECT_EQ(_files->fullPathForFilename("ui/icon.png"), hd);
    // "extra" has no hd version, yet its plain file wins over the hd file in the second path,
    // because all resolutions of one search path are tried before the next path. The same name was
    // resolved just above, so setting the paths must also discard the cached answer.
    _files->setSearchPaths({"extra", absolute});
    EXPECT_EQ(_files->fullPathForFilename("ui/icon.png"), bundled);
    EXPECT_EQ(_files->getStringFromFile("ui/icon.png"), "x");
}

TEST_F(FileUtilsTest, AddedResolutionDirectoryLeavesEarlierAnswersCached)
{
    const std::string plain = bundleFile("img.png");
    bundleFile("hd/img.png");
    ASSERT_EQ(_files->fullPathForFilename("img.png"), plain);
    std::filesystem::remove(plain);

    _files->addResolutionDirectory("hd");
    // The file is already deleted and an hd version exists, so this answer can only come from the
    // cache, which adding a directory does not clear.
    EXPECT_EQ(_files->fullPathForFilename("img.png"), plain);
    _files->purgeFullPathCache();
    EXPECT_EQ(_files->fullPathForFilename("img.png"), _bundle.file("hd/img.png"));
}

TEST_F(FileUtilsTest, LookupDictionarySearchesForTheOtherNameAndCachesUnderTheFirst)
{
    const std::string target = bundleFile("new.png");
    _files->setFilenameLookupDictionary({{"old.png", Variant("new.png")}});
    EXPECT_EQ(_files->fullPathForFilename("old.png"), target);
    std::filesystem::remove(target);
    // The target no longer exists, so the path must have been stored under the requested name
    // "old.png".
    EXPECT_EQ(_files->fullPathForFilename("old.png"), target);
    // The dictionary also applies here: the directory of the plist is kept and the file name
    // becomes "new.png", without a check that the file exists. A plist name without a slash has no
    // directory to contribute, so only the file name remains.
    EXPECT_EQ(_files->fullPathFromRelativeFile("old.png", "/data/sheets/a.plist"), "/data/sheets/new.png");
    EXPECT_EQ(_files->fullPathFromRelativeFile("x.png", "a.plist"), "x.png");
}

TEST_F(FileUtilsTest, LookupFileIsTakenOnlyAtVersionOne)
{
    const std::string target = bundleFile("new.png");
    for (int version : {0, 2})
    {
        bundleFile("lookup.plist", lookupPlist(version));
        _files->loadFilenameLookupFile("lookup.plist");
        // These failed lookups must not be remembered, or "old.png" would still be unresolved once
        // the version 1 file has been loaded.
        EXPECT_EQ(_files->fullPathForFilename("old.png"), "old.png") << "version " << version;
    }
    bundleFile("lookup.plist", lookupPlist(1));
    _files->loadFilenameLookupFile("lookup.plist");
    EXPECT_EQ(_files->fullPathForFilename("old.png"), target);

    // A broken file later leaves the dictionary as it was.
    bundleFile("broken.plist", "<plist><dict><key>metadata</key>");
    _files->loadFilenameLookupFile("broken.plist");
    _files->loadFilenameLookupFile("missing.plist");
    EXPECT_EQ(_files->fullPathForFilename("old.png"), target);
}

TEST_F(FileUtilsTest, WholeFileReads)
{
    // The explicit length of 5 is needed because a string built from the literal alone would end
    // at the embedded zero byte.
    bundleFile("zero.bin", std::string("ab\0cd", 5));
    bundleFile("empty.txt", "");
    std::filesystem::create_directories(_bundle.file("folder"));

    // Reading as a string stops at the first zero byte and gives "ab", whereas the Data and raw
    // reads below give all 5 bytes.
    EXPECT_EQ(_files->getStringFromFile("zero.bin"), "ab");
    EXPECT_EQ(_files->getStringFromFile("empty.txt"), "");
    EXPECT_EQ(_files->getStringFromFile("missing.txt"), "");
    EXPECT_EQ(_files->getStringFromFile(""), "");

    const engine::Data bytes = _files->getDataFromFile("zero.bin");
    ASSERT_EQ(bytes.getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.getBytes()), 5), std::string("ab\0cd", 5));
    EXPECT_TRUE(_files->getDataFromFile("empty.txt").isNull());
    // On some systems fopen succeeds on a directory, so a reader that checks only the open call
    // could still return a buffer here.
    EXPECT_TRUE(_files->getDataFromFile("folder").isNull());

    std::int64_t size = -1;
    unsigned char* buffer = _files->getFileData("zero.bin", "rb", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 5);
    std::free(buffer);
    // Setting -1 again makes sure that the 0 expected below was written by the failing call.
    size = -1;
    EXPECT_EQ(_files->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(_files->getFileData("folder", "rb", &size), nullptr);
}

TEST_F(FileUtilsTest, ZipMembersAreFoundByExactName)
{
    const std::string zip = _other.file("pack.zip");
    ASSERT_TRUE(writeZip(zip, "Data/Levels.txt", "level one", Z_DEFAULT_COMPRESSION));

    std::int64_t size = -1;
    unsigned char* member = _files->getFileDataFromZip(zip, "Data/Levels.txt", &size);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(member), static_cast<std::size_t>(size)), "level one");
    std::free(member);

    // Each row must give null and size 0. The first row differs from the stored member only in
    // letter case, which shows that names are compared exactly.
    const struct { const char* what; std::string archive; const char* name; } failures[] = {
        {"other case", zip, "data/levels.txt"},
        {"missing member", zip, "Data/Other.txt"},
        {"empty zip path", "", "Data/Levels.txt"},
        {"not an archive", _other.write("fake.zip", "PK not really"), "Data/Levels.txt"},
        {"missing archive", _other.file("none.zip"), "Data/Levels.txt"},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.what);
        size = -1;
        EXPECT_EQ(_files->getFileDataFromZip(f.archive, f.name, &size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(FileUtilsTest, CorruptZipMemberIsNotHandedOut)
{
    const std::string zip = _other.file("pack.zip");
    // Stored without compression so the flipped byte passes inflation and only the CRC catches it.
    ASSERT_TRUE(writeZip(zip, "big.txt", std::string(20000, 'q') + "tail", 0));
    std::string archive = testsupport::readFile(zip);
    const std::size_t at = archive.find("tail");
    ASSERT_NE(at, std::string::npos);
    // Replacing one letter keeps every length and offset in the archive valid, so the member is
    // still found and read to its end. The filler is all 'q', so the search can only have hit the
    // end of the contents.
    archive[at] = 'T';
    _other.write("pack.zip", archive);

    std::int64_t size = -1;
    EXPECT_EQ(_files->getFileDataFromZip(zip, "big.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
}
