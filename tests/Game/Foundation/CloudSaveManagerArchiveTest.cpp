/*
 * Checks how entries are kept in an in-memory zip archive: names are normalized, contents
 * enciphered, and a write or removal rebuilds the archive in a spare buffer that then changes
 * places with the old one. Some tests work through a manager instance; others call the static
 * archive functions on their own buffers, handing the used size returned by one call to the next.
 * The command-line zip tools give a second opinion on the same bytes, so zip, unzip and zipinfo
 * must be installed. The passphrase belongs to the whole process, so its tests mind the bundle
 * path and the process they run in.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Standard output of a shell command.
std::string run(const std::string& command)
{
    std::string output;
    // popen passes on standard output alone: error text is not in the result, and the exit status
    // is dropped at pclose. A command that fails can look like one that printed nothing, so an
    // empty result does not tell why.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char block[4096];
    std::size_t got = 0;
    // Appends by the count from fread, so zero bytes inside an extracted entry survive. Treating
    // the block as a C string would cut the entry at its first zero.
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0)
        output.append(block, got);
    pclose(pipe);
    return output;
}

// Draws from std::rand, so a test that wants a chosen sequence calls std::srand first. Zero bytes
// can occur anywhere in the result, which is why callers pass it on with an explicit length.
std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(std::rand() & 0xFF);
    return bytes;
}

// Each test gets its own manager, made after the base fixture's set-up has run.
class SaveArchiveTest : public SaveStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _manager;

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        _manager = makeManager();
    }

    // The save archive as a plain zip file, for the zip tools.
    std::string saveArchiveAsZip()
    {
        // Copies just the used part of the buffer. Zip readers look for the directory's end record
        // near the end of the file, and the unused capacity would push it far away from there.
        const std::string bytes(_manager->getSaveMemoryArchive(),
                                static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed()));
        return _documents.write("save.zip", bytes);
    }
};

} // namespace

TEST(Crc32, MatchesTheStandardCheckValueAndZlib)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    // Empty input gives 0, which is also the starting value handed to zlib's crc32 below.
    EXPECT_EQ(Crc32("", 0), 0u);
    // A fixed seed, so a mismatch comes back on the next run with the same 5000 bytes.
    std::srand(11);
    const std::string bytes = randomBytes(5000);
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()),
              crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(EntryNames, LeadingSlashesAndDotSlashesAreRemovedUnlessNothingElseIsLeft)
{
    struct Case
    {
        const char* name;
        const char* normalized;
    };
    // Prefixes are stripped repeatedly: "//.//Board/a.mrw" loses "/", "/", "./" and "/" in turn. A
    // name made of nothing but such prefixes, like "/./", stays whole, so it does not collapse
    // into the empty name. "../x.mrw" and ".profile" start with a dot but not with "./", and the
    // "./" in the middle of "Board/./a.mrw" is not leading, so these stay as they are.
    const Case cases[] = {
        {"profile.mrw", "profile.mrw"},   {"/profile.mrw", "profile.mrw"},   {"./profile.mrw", "profile.mrw"},
        {"/./profile.mrw", "profile.mrw"}, {"//.//Board/a.mrw", "Board/a.mrw"}, {"/", "/"},
        {"./", "./"},                      {"/./", "/./"},                    {"", ""},
        {"../x.mrw", "../x.mrw"},          {"Board/./a.mrw", "Board/./a.mrw"}, {".profile", ".profile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudSaveManager::normalizeEntryName(c.name), c.normalized);
    }
}

TEST_F(SaveArchiveTest, ReplacedEntryKeepsItsPlaceAndTheZipToolsAgree)
{
    // A length of -1 means text that ends at its zero byte, and that zero is stored with the
    // entry; hence the reads below expect withZero.
    _manager->writeSave("A", "first", -1, true);
    _manager->writeSave("B", "bee", -1, true);
    // "/A" normalizes to "A", so this replaces the first entry. Stored under the raw name it would
    // show up as a third line in the zipinfo listing.
    _manager->writeSave("/A", "second", -1, true);

    EXPECT_EQ(_manager->readSave("./A"), withZero("second"));
    EXPECT_EQ(_manager->readSave("B"), withZero("bee"));

    const std::string zip = saveArchiveAsZip();
    // The order matters here: an implementation that removed the old "A" and appended the new one
    // would list B first.
    EXPECT_EQ(run("zipinfo -1 " + zip), "A\nB\n");
    const std::string listing = run("zipinfo " + zip);
    // The long listing also carries sizes and times, so only stable fragments are looked for. The
    // space before the name and the newline after it pin the whole name at the end of its line.
    for (const char* line : {"-r--r--r--", " A\n", " B\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << " in\n" << listing;
    const std::string pass = CloudSaveManager::getArchivePassphrase();
    // With -p the entry's bytes go to standard output without any file names, so the output can be
    // compared with the content directly, stored zero included.
    EXPECT_EQ(run("unzip -p -P '" + pass + "' " + zip + " A"), withZero("second"));
    EXPECT_EQ(run("unzip -p -P wrong-passphrase " + zip + " A 2>/dev/null"), "");
}

TEST_F(SaveArchiveTest, BinaryEntriesKeepTheirExactLength)
{
    // The five bytes are 0, 1, 0xFF, 0 and 'x': the octal escape ends before the letter. The
    // length must be given to the constructor, which would otherwise stop at the leading zero and
    // yield an empty string.
    const std::string binary("\0\x01\xFF\0x", 5);
    _manager->writeSave("bin", binary.data(), static_cast<std::int64_t>(binary.size()), true);
    // Length 0 stores an entry without content. It reads back as "", exactly like a missing one,
    // so doesSaveExist is what tells the two apart.
    _manager->writeSave("empty", "", 0, true);

    EXPECT_EQ(_manager->readSave("bin"), binary);
    EXPECT_EQ(_manager->readSave("empty"), "");
    EXPECT_TRUE(_manager->doesSaveExist("empty"));
    EXPECT_FALSE(_manager->doesSaveExist("missing"));
    EXPECT_EQ(_manager->readSave("missing"), "");
}

TEST_F(SaveArchiveTest, RemovingAMissingEntryKeepsTheOthersAndRemovingOneDropsOnlyIt)
{
    _manager->writeSave("A", "alpha", -1, true);
    _manager->writeSave("B", "beta", -1, true);
    _manager->writeSave("C", "gamma", -1, true);

    // Removing something that is not there counts as success, so true does not mean an entry was
    // dropped.
    EXPECT_TRUE(_manager->removeSave("missing", true));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(_manager->doesSaveExist(name)) << name;
    EXPECT_EQ(_manager->readSave("B"), withZero("beta"));

    // Removal normalizes names as writing does: "/B" drops the entry stored as "B".
    EXPECT_TRUE(_manager->removeSave("/B", true));
    EXPECT_FALSE(_manager->doesSaveExist("B"));
    EXPECT_EQ(_manager->readSave("A"), withZero("alpha"));
    EXPECT_EQ(_manager->readSave("C"), withZero("gamma"));
    EXPECT_EQ(run("zipinfo -1 " + saveArchiveAsZip()), "A\nC\n");
}

// A used size of 0 or -1 stands for an archive without entries, whatever bytes the buffer holds,
// so callers may pass on such a size without testing it first.
TEST(MemoryArchive, UsedSizeBelowOneReadsNothingWithoutOpeningTheBuffer)
{
    const char garbage[] = "not an archive";
    for (std::int64_t used : {0, -1})
    {
        EXPECT_EQ(CloudSaveManager::readMemoryArchive(garbage, used, "profile.mrw"), "");
        EXPECT_FALSE(CloudSaveManager::doesMemoryArchiveContain(garbage, used, "profile.mrw"));
    }
}

TEST_F(SaveArchiveTest, EveryRebuildSwapsBuffersAndZeroesTheOldOneSoAllThirdsTakeTurns)
{
    // The three archives are parts of one block, so the lowest address is where the block starts,
    // whichever archive lies there at the moment.
    const char* block = std::min({_manager->getSaveMemoryArchive(), _manager->getCacheMemoryArchive(),
                                  _manager->getTempMemoryArchive()});
    // Scans the full capacity rather than the used part, since remains of an older, longer archive
    // could lie beyond the current end.
    const auto isZero = [](const char* buffer) {
        return std::all_of(buffer, buffer + CloudSaveManager::kArchiveCapacity, [](char c) { return c == 0; });
    };
    std::set<const char*> savedIn;
    for (int step = 0; step < 3; ++step)
    {
        // The pointers are taken before the write because a rebuild changes which buffer each
        // getter returns. Code that holds such a pointer across a write would be looking at
        // another archive's memory.
        const char* saveBefore = _manager->getSaveMemoryArchive();
        const char* cacheBefore = _manager->getCacheMemoryArchive();
        const char* tempBefore = _manager->getTempMemoryArchive();
        const bool cacheStep = step == 1;
        if (cacheStep)
            _manager->writeCache("c", "cache", -1, true);
        else
            _manager->writeSave("s", "save", -1, true);

        SCOPED_TRACE(step);
        // Call the starting buffers S, C and T for save, cache and temp. Step 0 puts the save in T
        // and frees S, step 1 puts the cache in S and frees C, and step 2 puts the save in C and
        // frees T.
        EXPECT_EQ(cacheStep ? _manager->getCacheMemoryArchive() : _manager->getSaveMemoryArchive(), tempBefore);
        EXPECT_EQ(_manager->getTempMemoryArchive(), cacheStep ? cacheBefore : saveBefore);
        EXPECT_TRUE(isZero(_manager->getTempMemoryArchive()));
        savedIn.insert(_manager->getSaveMemoryArchive());
        const std::set<const char*> thirds = {_manager->getSaveMemoryArchive(), _manager->getCacheMemoryArchive(),
                                              _manager->getTempMemoryArchive()};
        // Comparing sets checks two things at once: no two archives share a buffer, and the
        // buffers sit exactly 0x100000 bytes apart, whatever the order.
        EXPECT_EQ(thirds, (std::set<const char*>{block, block + 0x100000, block + 0x200000}));
    }
    // The set is filled after each step, so it holds T and C; the save's first buffer was never
    // recorded.
    EXPECT_EQ(savedIn.size(), 2u);
    EXPECT_EQ(_manager->getSaveMemoryArchive(), block + 0x100000); // the cache's old third
    EXPECT_EQ(_manager->readSave("s"), withZero("save"));
    EXPECT_EQ(_manager->readCache("c"), withZero("cache"));
}

TEST_F(SaveArchiveTest, TheThreeArchivesKeepResidentOnlyThePagesTheirEntriesFill)
{
    // Each rebuild clears a whole megabyte; written with zeros, all three would stay resident.
    for (int step = 0; step < 6; ++step)
    {
        // Six rounds of two writes make twelve rebuilds, so each buffer has been filled and
        // cleared several times before memory is measured.
        _manager->writeSave("s" + std::to_string(step), "save", -1, true);
        _manager->writeCache("c", "cache", -1, true);
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t resident = 0;
    for (const char* archive : {_manager->getSaveMemoryArchive(), _manager->getCacheMemoryArchive(),
                                _manager->getTempMemoryArchive()})
    {
        // mincore accepts only an address on a page boundary, so the alignment is checked before
        // the call.
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(archive) % page, 0u);
        // One status byte per page: a megabyte in 4 KiB pages needs 256 of them.
        std::vector<unsigned char> pages(CloudSaveManager::kArchiveCapacity / page);
        ASSERT_EQ(::mincore(const_cast<char*>(archive), CloudSaveManager::kArchiveCapacity, pages.data()), 0);
        // The lowest bit of a status byte says whether the page is in memory; the other bits carry
        // no promise and are masked off.
        resident += static_cast<std::size_t>(
            std::count_if(pages.begin(), pages.end(), [](unsigned char state) { return (state & 1) != 0; }));
    }
    // The limit covers all three archives together. With 4 KiB pages, three buffers cleared by
    // writing zeros would count 3 * 256 = 768 pages.
    EXPECT_LE(resident, 8u);
    EXPECT_EQ(_manager->readSave("s5"), withZero("save"));
}

TEST_F(SaveArchiveTest, WriteThatWouldOutgrowTheBufferFailsAndKeepsArchiveAndFile)
{
    _manager->enableSaveDumping();
    std::srand(5);
    // One block is 614,400 bytes and fits; two are 1,228,800, more than the 1,048,576 bytes
    // between one archive's start and the next.
    const std::string big = randomBytes(600 * 1024); // random bytes do not compress
    ASSERT_TRUE(_manager->writeSave("first", big.data(), static_cast<std::int64_t>(big.size())));
    const std::string before = fileBytes("kv2.mrwsave");
    // Without this check, the comparison after the failed write could pass with two empty strings.
    ASSERT_FALSE(before.empty());

    LogRecorder log;
    EXPECT_FALSE(_manager->writeSave("second", big.data(), static_cast<std::int64_t>(big.size())));
    EXPECT_TRUE(log.has("CloudSaveManager::writeSave failed for second; the archive is kept as it was"));
    // The cache has a capacity of its own, so the same block fits there although the save archive
    // is nearly full. The last argument keeps this write in memory, which is why no cache file may
    // exist afterwards; the failed write below must not create one either.
    EXPECT_TRUE(_manager->writeCache("first", big.data(), static_cast<std::int64_t>(big.size()), true));
    EXPECT_FALSE(_manager->writeCache("second", big.data(), static_cast<std::int64_t>(big.size())));
    EXPECT_TRUE(log.has("CloudSaveManager::writeCache failed for second; the archive is kept as it was"));

    EXPECT_EQ(fileBytes("kv2.mrwsave"), before);
    EXPECT_FALSE(exists("cache.mrwsave"));
    EXPECT_EQ(_manager->readSave("first"), big);
    EXPECT_EQ(_manager->readSave("second"), "");
    EXPECT_EQ(_manager->readCache("first"), big);
}

TEST_F(SaveArchiveTest, SaveOperationsBeforeTheSaveStageStopButCacheAndSettingsWork)
{
    // Puts the fixture back to the stage before the save is loaded. Each operation is wrapped in a
    // function so that it can die separately.
    _saveInitialized = false;
    const std::function<void()> saveOperations[] = {
        [this] { _manager->writeSave("a", "x", -1, true); },
        [this] { _manager->readSave("a"); },
        [this] { _manager->removeSave("a", true); },
        [this] { _manager->doesSaveExist("a"); },
        [this] { _manager->deleteWholeSave(); },
    };
    // EXPECT_DEATH runs the operation in a child process, so this process and its manager go on
    // unharmed to the checks below. The backslashes make the parentheses literal in the pattern.
    for (const auto& operation : saveOperations)
        EXPECT_DEATH(operation(), "Loading::IsSaveInitialized\\(\\)");
    // Quitting during the start-up stages goes through the background step: it writes nothing.
    _manager->enableSaveDumping();
    _manager->appDidEnterBackground();
    EXPECT_FALSE(exists("kv2.mrwsave"));

    // The cache and the settings do not depend on the save stage, so they can be used while the
    // flag is still false.
    EXPECT_TRUE(_manager->writeCache("c", "cached", -1, true));
    EXPECT_EQ(_manager->readCache("c"), withZero("cached"));
    EXPECT_TRUE(_manager->writeSettings("settings.mrw", "{}", -1));
    EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{}"));
}

TEST_F(SaveArchiveTest, ArchiveMadeByTheZipToolReadsBack)
{
    const std::string pass = CloudSaveManager::getArchivePassphrase();
    _documents.write("in/profile.mrw", "{\"made\": \"by zip\"}");
    // Changing into the folder first makes zip store the bare name "profile.mrw" instead of a
    // path. run returns once the tool has closed its output, and the archive then lies beside the
    // "in" folder.
    run("cd " + _documents.path() + "/in && zip -q -P '" + pass + "' ../made.zip profile.mrw");
    const std::string zip = fileBytes("made.zip");
    // run drops the exit status, so a zip tool that failed is caught here.
    ASSERT_FALSE(zip.empty());

    const auto used = static_cast<std::int64_t>(zip.size());
    EXPECT_TRUE(CloudSaveManager::isValidArchive(zip.data(), used, 0, 0));
    // There is no withZero here: zip stored the file's exact bytes, without a closing zero.
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(zip.data(), used, "/profile.mrw"), "{\"made\": \"by zip\"}");

    // A rebuild carries the tool's entry over unchanged.
    std::vector<char> target(CloudSaveManager::kArchiveCapacity);
    const std::int64_t rebuilt = CloudSaveManager::writeMemoryArchive(zip.data(), used, target.data(),
                                                                      CloudSaveManager::kArchiveCapacity, "new", "n", -1);
    // The result is the used size of the new archive, and the next call needs it to find the
    // entries in target.
    ASSERT_GT(rebuilt, 0);
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(target.data(), rebuilt, "profile.mrw"), "{\"made\": \"by zip\"}");
}

TEST_F(SaveArchiveTest, RebuildOfADamagedArchiveCarriesEveryEntryOverAsItWas)
{
    for (const char* name : {"A", "B", "C"})
        _manager->writeSave(name, std::string(3000, *name).c_str(), -1, true);
    std::string damaged(_manager->getSaveMemoryArchive(), static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed()));
    // XOR with a nonzero value is certain to change the byte, whatever it was.
    damaged[damaged.size() / 2] ^= 0x5A; // inside B's enciphered data
    const auto used = static_cast<std::int64_t>(damaged.size());
    std::vector<char> target(CloudSaveManager::kArchiveCapacity);
    // Two outputs are needed because each rebuild reads one buffer and writes another: damaged
    // goes into target, and target into second.
    std::vector<char> second(CloudSaveManager::kArchiveCapacity);

    EXPECT_FALSE(CloudSaveManager::isValidArchive(damaged.data(), used, 0, 0));
    // The source has just been found invalid, yet the write must succeed: a rebuild does not
    // require its source to pass isValidArchive.
    const std::int64_t written = CloudSaveManager::writeMemoryArchive(damaged.data(), used, target.data(),
                                                                      CloudSaveManager::kArchiveCapacity, "D", "d", -1);
    ASSERT_GT(written, 0);
    const std::int64_t removed = CloudSaveManager::deleteFromMemoryArchive(target.data(), written, second.data(),
                                                                           CloudSaveManager::kArchiveCapacity, "A");
    ASSERT_GT(removed, 0);
    // Nothing after the damaged byte is dropped, and the damage is neither spread nor hidden:
    // every entry reads as it read before.
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(second.data(), removed, "A"), "");
    EXPECT_FALSE(CloudSaveManager::doesMemoryArchiveContain(second.data(), removed, "A"));
    for (const char* name : {"B", "C"})
    {
        EXPECT_TRUE(CloudSaveManager::doesMemoryArchiveContain(second.data(), removed, name)) << name;
        // The expected value is read from the damaged archive, not taken from the 3000 letters, so
        // the check holds for broken and whole entries alike.
        EXPECT_EQ(CloudSaveManager::readMemoryArchive(second.data(), removed, name),
                  CloudSaveManager::readMemoryArchive(damaged.data(), used, name))
            << name;
    }
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(second.data(), removed, "D"), withZero("d"));
    // Looks for the 16 raw bytes around the changed one, which sits at index 8 of the piece.
    // Finding them shows that the data was copied as it stood, not unpacked and packed again.
    EXPECT_NE(std::string(second.data(), static_cast<std::size_t>(removed)).find(damaged.substr(damaged.size() / 2 - 8, 16)),
              std::string::npos);
}

TEST_F(SaveArchiveTest, AnEntryWriteMovesTheOtherEntriesUnchangedAndReadsBackWithTheZipTool)
{
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i)
    {
        names.push_back("Entries/e" + std::to_string(i) + ".mrw");
        const std::string bytes = randomBytes(4000);
        _manager->writeSave(names.back(), bytes.data(), static_cast<std::int64_t>(bytes.size()), true);
    }
    // A copy is needed, since the writes below swap the buffers and clear the one this pointer
    // refers to.
    const std::string before(_manager->getSaveMemoryArchive(), static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed()));
    const std::string kept = _manager->readSave(names[4]);
    // The new content takes 9 bytes instead of 4000, so the entries behind it must move, and their
    // recorded positions with them.
    _manager->writeSave(names[1], "replaced", -1, true);
    _manager->writeSave("appended.mrw", "new", -1, true);
    ASSERT_TRUE(_manager->removeSave(names[3], true));
    const std::string after(_manager->getSaveMemoryArchive(), static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed()));

    // The first entry's record is where it was, byte for byte.
    const std::size_t second = before.find("PK\x03\x04", 4);
    // The search began at offset 4, past the signature that opens the first record, so it stopped
    // at the next local header. That offset is therefore the length of the first record.
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(after.substr(0, second), before.substr(0, second));
    EXPECT_TRUE(CloudSaveManager::isValidArchive(after.data(), static_cast<std::int64_t>(after.size()), 0, 0));
    EXPECT_EQ(_manager->readSave(names[1]), withZero("replaced"));
    EXPECT_EQ(_manager->readSave(names[4]), kept);
    EXPECT_FALSE(_manager->doesSaveExist(names[3]));

    // The zip tools list the entries in order and extract them with the passphrase.
    const std::string zip = _documents.write("spliced.zip", after);
    // e1 was replaced in place, e3 is gone, and the new entry comes last.
    EXPECT_EQ(run("zipinfo -1 " + zip), "Entries/e0.mrw\nEntries/e1.mrw\nEntries/e2.mrw\nEntries/e4.mrw\nappended.mrw\n");
    const std::string pass = CloudSaveManager::getArchivePassphrase();
    EXPECT_EQ(run("unzip -p -P '" + pass + "' " + zip + " Entries/e1.mrw"), withZero("replaced"));
    EXPECT_EQ(run("unzip -p -P '" + pass + "' " + zip + " Entries/e4.mrw"), kept);
    // unzip -t unpacks each entry and checks its CRC; the status is 0 only if all of them pass.
    EXPECT_EQ(std::system(("unzip -tq -P '" + pass + "' " + zip + " >/dev/null 2>&1").c_str()), 0);
}

TEST(ArchivePassphrase, IsTwentyNonZeroBytesAndTheSameOnEveryCall)
{
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress");
    const std::string pass = CloudSaveManager::getArchivePassphrase();
    // The bundle path is shared by the whole process. Changing it here also means that the later
    // call can match only through the value kept from the first one.
    engine::FileUtilsApple::getInstance()->setBundlePath("");
    EXPECT_EQ(pass.size(), 20u);
    // strlen stops at the first zero byte, so equal lengths show there is none inside. A zero
    // would cut the passphrase short wherever it is passed as a C string, as in the shell commands
    // above.
    EXPECT_EQ(std::strlen(pass.c_str()), 20u);
    EXPECT_EQ(CloudSaveManager::getArchivePassphrase(), pass);
}

TEST(ArchivePassphrase, ResourceOfAnotherLengthStopsTheProgram)
{
    // A fresh process, so the passphrase is not built yet.
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // In the "threadsafe" style the child starts the test program anew instead of forking the
    // current state, so a passphrase built by an earlier test is absent. The statement runs in
    // that child, so its bundle path does not leak into this process. The log must go to standard
    // error, the stream the pattern is matched against, and the style is put back because it
    // applies to later death tests too.
    EXPECT_DEATH(
        {
            logToStandardError();
            engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress/badkey");
            CloudSaveManager::getArchivePassphrase();
        },
        "savekey.bin is missing or not 20 bytes long");
    ::testing::FLAGS_gtest_death_test_style = style;
}
