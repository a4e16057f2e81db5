/*
 * Pins down how CloudSaveManager lays out its files and which copy it picks when it loads. The
 * tests build containers and bare archives by hand, put them into the fixture's folder and compare
 * what the manager reads, logs or leaves on disk. A restart is played by replacing the manager
 * with a new one, which has to load from the files; dumping must be enabled on each new manager
 * whose saves should reach the disk. The cache and the settings are covered too, since damage to
 * them is handled differently from damage to the save.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Lowest byte first, as in the container header: 1400 is 0x0578 and becomes 78 05 00 00.
std::string le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Starts each test with a new manager on the fixture's folder and with dumping not yet enabled, so
// tests that only read need no further set-up.
class SaveFilesTest : public SaveStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _manager;

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        _manager = makeManager();
    }

    // A bare archive holding one entry "profile.mrw" with `text`.
    static std::string archiveWith(const std::string& text)
    {
        // The buffer has the full capacity because the size of the result is not known beforehand.
        // The call returns the bytes used, and only those are kept.
        std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
        const char none = 0;
        const std::int64_t used = CloudSaveManager::writeMemoryArchive(
            &none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity, "profile.mrw", text.c_str(), -1);
        return std::string(buffer.data(), static_cast<std::size_t>(used));
    }

    // Builds the 13-byte header and puts the archive behind it: "mrw", version, "$", checksum,
    // "$".
    static std::string container(std::uint32_t version, const std::string& archive, bool goodChecksum = true)
    {
        const std::uint32_t crc = Crc32(archive.data(), archive.size());
        // Flipping the lowest bit gives a checksum that is certain to differ from the right one,
        // whatever the archive holds.
        return "mrw" + le32(version) + "$" + le32(goodChecksum ? crc : crc ^ 1u) + "$" + archive;
    }

    // The new manager is built before the assignment destroys the old one, so for a moment both
    // exist. Afterwards _manager is the new one, and dumping has to be enabled again before a test
    // writes through it.
    std::string profileAfterFreshStart()
    {
        _manager = makeManager();
        return _manager->readSave("profile.mrw");
    }
};

} // namespace

TEST_F(SaveFilesTest, WrittenSaveStartsWithVersion1522AndTheChecksumOfTheArchive)
{
    _manager->enableSaveDumping();
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "{}", -1));

    const std::string file = fileBytes("kv2.mrwsave");
    // The header alone is 13 bytes, so anything longer has an archive behind it for the
    // comparisons below.
    ASSERT_GT(file.size(), 13u);
    const std::string archive = file.substr(13);
    // The length 8 is given because the version contains zero bytes, at which a plain literal
    // would end. F2 05 00 00 is 0x05F2, or 1522.
    EXPECT_EQ(file.substr(0, 8), std::string("mrw\xF2\x05\x00\x00$", 8));
    EXPECT_EQ(file.substr(8, 5), le32(Crc32(archive.data(), archive.size())) + "$");
    // The dump must write the archive exactly as it is in memory; header and body are checked
    // separately.
    EXPECT_EQ(archive, std::string(_manager->getSaveMemoryArchive(),
                                   static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed())));
    EXPECT_EQ(_manager->getMRWFileVersion(doc("kv2.mrwsave")), 1522);
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));
}

// The answer is the version from the header, 0 when there is no usable header, or -1 when the file
// is missing, too big or fails its checksum.
TEST_F(SaveFilesTest, FileVersionIsCheckedAgainstHeaderAndChecksum)
{
    const std::string archive = archiveWith("{}");
    std::string noDollar = container(1522, archive);
    // Byte 7 is the first "$", after 3 bytes of "mrw" and 4 of version.
    noDollar[7] = '#';
    std::string zeroChecksum1521 = container(1521, archive);
    std::string zeroChecksum1522 = container(1522, archive);
    // Bytes 8 to 11 are the checksum. Zero there is accepted for version 1521 but not for 1522, so
    // the pair marks the boundary of that exception; a wrong checksum other than zero fails for
    // both.
    for (std::string* file : {&zeroChecksum1521, &zeroChecksum1522})
        file->replace(8, 4, std::string(4, '\0'));
    const std::string tooBig = container(1522, archive + std::string(CloudSaveManager::kArchiveCapacity, 'x'));

    struct Case
    {
        const char* what;
        std::string bytes;
        std::int32_t version;
    };
    const Case cases[] = {
        {"bare archive", archive, 0},
        {"version field 0", container(0, archive), 0},
        {"byte 7 not $", noDollar, 0},
        {"shorter than a header", "mrw\x01", 0},
        {"1521 with zero checksum", zeroChecksum1521, 1521},
        {"1522 with zero checksum", zeroChecksum1522, -1},
        {"1522 good", container(1522, archive), 1522},
        {"1522 bad checksum", container(1522, archive, false), -1},
        {"1521 bad checksum", container(1521, archive, false), -1},
        {"above 1 MiB and a header", tooBig, -1},
    };
    EXPECT_EQ(_manager->getMRWFileVersion(doc("missing")), -1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same name is used again, so each case replaces the file of the one before.
        EXPECT_EQ(_manager->getMRWFileVersion(_documents.write("f", c.bytes)), c.version);
    }
}

// Each case lists the files that exist, the profile expected and the log line that tells which
// copy was taken. An empty profile stands for a start that finds no save.
TEST_F(SaveFilesTest, LoadingFallsBackToBackup0ThenBackup1)
{
    const std::string bad = container(1522, archiveWith("main"), false);
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        std::string profile;
        const char* logLine;
    };
    // The older header carries a wrong checksum on purpose: at version 1400 that does not stop the
    // load. "garbage" is the opposite case, with a fitting checksum around bytes that are no
    // archive.
    const Case cases[] = {
        {"bare archive", {{"kv2.mrwsave", archiveWith("bare")}}, "bare", "CloudSaveManager::readSave isValid=1 mrwversion=0"},
        {"older header", {{"kv2.mrwsave", container(1400, archiveWith("old"), false)}}, "old", "CloudSaveManager::readSave isValid=1 mrwversion=1400"},
        {"bad checksum", {{"kv2.mrwsave", bad}, {"kv2.mrwsave.bk0", container(1522, archiveWith("bk0"))}}, "bk0", "  using backup index 0."},
        {"bad backup 0", {{"kv2.mrwsave", bad}, {"kv2.mrwsave.bk0", bad}, {"kv2.mrwsave.bk1", container(1522, archiveWith("bk1"))}}, "bk1", "  using backup index 1."},
        {"not an archive", {{"kv2.mrwsave", container(1522, "garbage")}, {"kv2.mrwsave.bk0", container(1522, archiveWith("bk0"))}}, "bk0", "  using backup index 0."},
        {"nothing on disk", {}, "", "CloudSaveManager::readSave no save yet: a fresh start"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Backup 5 is on the list because a load that finds a backup 1 creates it, so it could be
        // left over from the case before.
        for (const char* name : {"kv2.mrwsave", "kv2.mrwsave.bk0", "kv2.mrwsave.bk1", "kv2.mrwsave.bk5"})
            std::remove(doc(name).c_str());
        for (const auto& [name, bytes] : c.files)
            _documents.write(name, bytes);
        LogRecorder log;
        EXPECT_EQ(profileAfterFreshStart(), c.profile.empty() ? "" : withZero(c.profile));
        EXPECT_TRUE(log.has(c.logLine));
    }
}

// The save fails its checksum and backup 0 does not exist, so the version comes from backup 1.
// 1600 is reported although it is above 1522, and the version the manager writes stays the same.
TEST_F(SaveFilesTest, SaveVersionFallsBackToTheBackups)
{
    EXPECT_EQ(_manager->getSaveMRWFileVersion(), -1);
    _documents.write("kv2.mrwsave", container(1522, archiveWith("x"), false));
    _documents.write("kv2.mrwsave.bk1", container(1600, archiveWith("x")));
    EXPECT_EQ(_manager->getSaveMRWFileVersion(), 1600);
    EXPECT_EQ(_manager->getCurrentSaveVersion(), 1522);
}

TEST_F(SaveFilesTest, CacheWithABadChecksumLosesOnlyTheEntryBeingRead)
{
    std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
    std::vector<char> other(CloudSaveManager::kArchiveCapacity);
    const char none = 0;
    std::int64_t used = CloudSaveManager::writeMemoryArchive(&none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity,
                                                             "giftManager.mrw", "gifts", -1);
    used = CloudSaveManager::writeMemoryArchive(buffer.data(), used, other.data(), CloudSaveManager::kArchiveCapacity,
                                                "royalQuests.mrw", "quests", -1);
    // Both entries are intact; only the checksum in the header is wrong.
    _documents.write("cache.mrwsave", container(1522, std::string(other.data(), static_cast<std::size_t>(used)), false));

    // The order of the reads matters: the entry asked for first is the one that is given up, and
    // the other can still be read afterwards.
    EXPECT_EQ(_manager->readCache("royalQuests.mrw"), "");
    EXPECT_EQ(_manager->readCache("giftManager.mrw"), withZero("gifts"));
    EXPECT_FALSE(_manager->doesCacheExist("royalQuests.mrw"));
}

// Four dumps leave round 3 in the save, round 2 in backup 0 and round 1 in backup 1, while round 0
// is gone. Backup 5 is not part of this rotation.
TEST_F(SaveFilesTest, DumpsRotateTwoBackupsAndBackup5IsMadeOnceFromTheFirstBackup1)
{
    _manager->enableSaveDumping();
    std::vector<std::string> written;
    for (int round = 0; round < 4; ++round)
    {
        _manager->writeSave("profile.mrw", std::to_string(round).c_str(), -1);
        // Keeps the bytes of each dump, so the backups can be compared with the exact file they
        // came from.
        written.push_back(fileBytes("kv2.mrwsave"));
    }
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), written[2]);
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk1"), written[1]);
    EXPECT_FALSE(exists("kv2.mrwsave.bk2"));
    EXPECT_FALSE(exists("kv2.mrwsave.bk5")) << "no load found a backup 1 yet";

    // This load finds backup 1, which holds round 1, and copies it to backup 5.
    EXPECT_EQ(profileAfterFreshStart(), withZero("3"));
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk5"), written[1]);

    _manager->enableSaveDumping();
    _manager->writeSave("profile.mrw", "4", -1);
    EXPECT_EQ(profileAfterFreshStart(), withZero("4"));
    // The dump of "4" moved round 2 into backup 1, but backup 5 already existed and keeps round 1
    // through another load.
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk5"), written[1]);
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk1"), written[2]);
}

TEST_F(SaveFilesTest, FailedDumpKeepsTheArchiveDirtyAndTheOldFile)
{
    _manager->enableSaveDumping();
    _manager->writeSave("profile.mrw", "old", -1);
    const std::string before = fileBytes("kv2.mrwsave");
    // A directory with the name of the temporary file makes opening it for writing fail, whatever
    // rights the test runs with.
    std::filesystem::create_directory(doc("mrwtmp.mrwsave")); // the temporary file cannot be made

    EXPECT_TRUE(_manager->writeSave("profile.mrw", "new", -1)) << "handed to the writer";
    _manager->finishBackgroundWrites();
    EXPECT_TRUE(_manager->isSaveArchiveDirty());
    EXPECT_EQ(fileBytes("kv2.mrwsave"), before);

    // With the obstacle gone, the same archive can be dumped from memory without writing the entry
    // again.
    std::filesystem::remove(doc("mrwtmp.mrwsave"));
    EXPECT_TRUE(_manager->dumpSaveContentsToFile());
    EXPECT_FALSE(_manager->isSaveArchiveDirty());
    EXPECT_EQ(profileAfterFreshStart(), withZero("new"));
}

// The second manager writes before it has read anything. It has to load the files first, or its
// dump would replace them with an archive that holds only the new entry.
TEST_F(SaveFilesTest, WriteBeforeTheFirstReadKeepsTheEntriesOnDisk)
{
    _manager->enableSaveDumping();
    _manager->writeSave("profile.mrw", "kept", -1);
    _manager->writeCache("giftManager.mrw", "gifts", -1);

    _manager = makeManager();
    _manager->enableSaveDumping();
    _manager->writeSave("achievements.mrw", "new", -1);
    _manager->writeCache("royalQuests.mrw", "quests", -1);

    _manager = makeManager();
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("kept"));
    EXPECT_EQ(_manager->readSave("achievements.mrw"), withZero("new"));
    EXPECT_EQ(_manager->readCache("giftManager.mrw"), withZero("gifts"));
}

// Every copy that exists is damaged, and backup 0 is missing. The manager must then start empty,
// but move the save out of the way instead of letting the next dump overwrite it.
TEST_F(SaveFilesTest, WithEveryCopyDamagedTheGameStartsFreshAndKeepsTheNewestCopyAside)
{
    std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
    std::vector<char> other(CloudSaveManager::kArchiveCapacity);
    const char none = 0;
    std::int64_t used = CloudSaveManager::writeMemoryArchive(&none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity,
                                                             "A", std::string(3000, 'a').c_str(), -1);
    used = CloudSaveManager::writeMemoryArchive(buffer.data(), used, other.data(), CloudSaveManager::kArchiveCapacity,
                                                "B", std::string(3000, 'b').c_str(), -1);
    std::string damaged(other.data(), static_cast<std::size_t>(used));
    // Any XOR with a value other than zero changes the byte. The two entries are of similar size,
    // so the middle of the archive lies away from its end record.
    damaged[damaged.size() / 2] ^= 0x5A;
    // Version 1400 loads even with a wrong checksum, so it is the damaged archive and not the
    // header that rules this copy out. Backup 1 is a bare archive and has no checksum at all.
    _documents.write("kv2.mrwsave", container(1400, damaged, false));
    _documents.write("kv2.mrwsave.bk1", damaged);
    _manager->enableSaveDumping();

    LogRecorder log;
    EXPECT_EQ(_manager->readSave("A"), "");
    EXPECT_EQ(_manager->getSaveMemoryArchiveUsed(), 0);
    EXPECT_TRUE(log.has("CloudSaveManager::readSave no readable copy of the save; starting fresh"));
    EXPECT_EQ(fileBytes("kv2.mrwsave.damaged"), container(1400, damaged, false));
    // The save was moved and not copied, so the next start does not find the same damaged file
    // again.
    EXPECT_FALSE(exists("kv2.mrwsave"));

    // A second damaged start keeps its copy beside the first.
    _documents.write("kv2.mrwsave", "mrw");
    _manager = makeManager();
    EXPECT_EQ(_manager->readSave("A"), "");
    EXPECT_EQ(fileBytes("kv2.mrwsave.damaged2"), "mrw");

    _manager->enableSaveDumping();
    EXPECT_TRUE(_manager->writeSave("A", "fresh", -1));
    // Called for the restart it makes: no profile was ever written, so it answers nothing, and the
    // new manager then reads "A" from disk.
    EXPECT_EQ(profileAfterFreshStart(), "");
    EXPECT_EQ(_manager->readSave("A"), withZero("fresh"));
}

// Settings are stored without the container header, so the file begins with the zip signature and
// can be handed to readMemoryArchive as it is.
TEST_F(SaveFilesTest, SettingsGoToABareArchiveRewrittenEntryByEntry)
{
    EXPECT_EQ(_manager->readSettings("settings.mrw"), "");
    ASSERT_TRUE(_manager->writeSettings("settings.mrw", "{\"a\":1}", -1));
    const std::string file = fileBytes("stgs.mrwsave");
    EXPECT_EQ(file.substr(0, 2), "PK");
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(file.data(), static_cast<std::int64_t>(file.size()), "settings.mrw"),
              withZero("{\"a\":1}"));

    ASSERT_TRUE(_manager->writeSettings("other.mrw", "o", -1));
    // The leading slash does not make a second entry: the value is read back under the plain name,
    // and other.mrw survives the rewrite.
    ASSERT_TRUE(_manager->writeSettings("/settings.mrw", "{\"a\":2}", -1));
    EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{\"a\":2}"));
    EXPECT_EQ(_manager->readSettings("other.mrw"), withZero("o"));
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));

    // A file that is no archive reads as nothing and must not block the write that follows.
    _documents.write("stgs.mrwsave", "not an archive");
    EXPECT_EQ(_manager->readSettings("settings.mrw"), "");
    _manager->writeSettings("settings.mrw", "{\"a\":3}", -1);
    EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{\"a\":3}"));
}

// The failures come at three points: the source cannot be opened, the target cannot be opened
// because its folder is missing, and the writing itself fails.
TEST_F(SaveFilesTest, CopyFileReportsFailedOpensAndWrites)
{
    const std::string from = _documents.write("from", std::string(5000, 'c'));
    EXPECT_TRUE(_manager->copyFile(from, doc("to")));
    EXPECT_EQ(fileBytes("to"), std::string(5000, 'c'));
    EXPECT_FALSE(_manager->copyFile(doc("missing"), doc("to2")));
    EXPECT_FALSE(_manager->copyFile(from, doc("no/such/dir")));
    // On Linux /dev/full can be opened, but each write to it reports a full disk, so a copy that
    // checked only its opens would count as a success.
    EXPECT_FALSE(_manager->copyFile(from, "/dev/full"));
}

// With no files at all, three reads must give one notice between them and none of the messages
// meant for a damaged or unreadable save.
TEST_F(SaveFilesTest, AFirstStartIsNoProblemWithASaveAndIsToldOnce)
{
    // The recorder is set up before the new manager, so it also catches what is logged while the
    // manager is being built.
    LogRecorder log;
    _manager = makeManager();
    for (const char* name : {"profile.mrw", "VillageDefs/villageDefSave1.mrw", "tutorial.mrw"})
        EXPECT_EQ(_manager->readSave(name), "");
    EXPECT_EQ(std::count(LogRecorder::lines().begin(), LogRecorder::lines().end(),
                         "CloudSaveManager::readSave no save yet: a fresh start"),
              1);
    EXPECT_FALSE(log.hasPrefix("CloudSaveManager::readSave problem with save"));
    EXPECT_FALSE(log.hasPrefix("CloudSaveManager::readMRWFileToMemory file not opened"));
}
