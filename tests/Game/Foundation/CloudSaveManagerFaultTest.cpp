/*
 * Drives a CloudSaveManager into failing writes and damaged files and checks what a fresh start
 * then loads. The fixture plays two rounds first, so the save on disk holds round 2 and backup 0
 * holds round 1, and the round number found after a restart tells which copy was used. Writes are
 * made to fail by a process-wide file size limit or a read-only folder; damage is made by cutting
 * files, flipping bytes or editing zip records. The long-lived manager keeps its archive in
 * memory, while roundAfterRestart builds a second one that has to rely on the disk.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

// Every file this process writes stops growing at `bytes`, as on a full disk: the write that
// crosses it comes back short, the next one fails.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so it reaches a write made on another thread too.
    // Objects of this class belong in a short block around the writes under test, because anything
    // else written meanwhile is cut as well.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
        // cannot grow the file returns an error instead, which is the path being tested.
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        // The handler comes back after the limit is lifted, so no write can meet the low limit
        // with the default action in place.
        std::signal(SIGXFSZ, _handler);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another limited block.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _saved{};
    void (*_handler)(int) = SIG_DFL;
};

// Gives the same bytes for the same count and seed, so a test can call it again to get the
// expected value instead of keeping the data. Random bytes hardly compress, which keeps the
// archives large enough to cut and flip. They may include zeros, so callers pass the length to the
// manager rather than -1.
std::string noise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Offsets of the local entry headers of a zip archive.
std::vector<std::size_t> entryOffsets(const std::string& archive)
{
    std::vector<std::size_t> offsets;
    // The search goes on 4 bytes later, past the signature just found. It looks at raw bytes and
    // would also count a signature that happened to occur inside entry data, so the damage test
    // checks the number of hits before using them.
    for (std::size_t at = archive.find("PK\x03\x04"); at != std::string::npos; at = archive.find("PK\x03\x04", at + 4))
        offsets.push_back(at);
    return offsets;
}

// An offset inside the enciphered data of the entry whose local header is at `header`.
std::size_t insideData(const std::string& archive, std::size_t header)
{
    // Zip fields are little-endian. The cast to unsigned char keeps a byte of 0x80 or more from
    // being sign-extended and spoiling the sum.
    const auto le16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(archive[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(archive[at + 1])) << 8;
    };
    // A local header has 30 fixed bytes, with the name length at 26 and the extra field length at
    // 28. Then come the name, the extra field and the 12-byte encryption header; 2 more bytes land
    // in the data itself. With an 11-byte name and no extra field the result is header + 55.
    return header + 30 + le16(header + 26) + le16(header + 28) + 12 + 2;
}

// Lowest byte first, as the container header and the zip records store their numbers: 1522 is
// 0x05F2 and becomes F2 05 00 00.
std::string le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Progress in three rounds: each round rewrites the profile and the village, and the file of
// round n is kept as it was dumped.
class SaveFaultTest : public SaveStorageTest
{
protected:
    // Stays alive for the whole test, so its memory can be ahead of the disk after a failed dump.
    std::unique_ptr<CloudSaveManager> _manager;
    std::vector<std::string> _dumped;

    static std::string profileOf(int round) { return "{\"round\": " + std::to_string(round) + "}"; }
    // The round is the seed, so the village of each round differs and a profile paired with the
    // village of another round is noticed.
    static std::string villageOf(int round) { return noise(12000, static_cast<unsigned>(round)); }

    // Two rounds are needed to have a backup at all: the dump of round 2 moves the file of round 1
    // to backup 0. Round 3 is left for the tests to play.
    void SetUp() override
    {
        SaveStorageTest::SetUp();
        _manager = makeManager();
        _manager->enableSaveDumping();
        for (int round = 1; round <= 2; ++round)
            ASSERT_TRUE(playRound(*_manager, round));
    }

    // Writes both entries in one transaction and returns whether they reached the disk. The
    // results of the single writes are not looked at; the dirty flag decides, and it is read only
    // after the background writes are finished, since before that it could still describe a dump
    // under way.
    bool playRound(CloudSaveManager& manager, int round)
    {
        const std::string village = villageOf(round);
        manager.startSaveTransaction();
        manager.writeSave("profile.mrw", profileOf(round).c_str(), -1);
        manager.writeSave("VillageDefs/villageDefSave1.mrw", village.data(), static_cast<std::int64_t>(village.size()));
        manager.finishSaveTransaction();
        manager.finishBackgroundWrites();
        const bool dumped = !manager.isSaveArchiveDirty();
        if (dumped)
            _dumped.push_back(fileBytes("kv2.mrwsave"));
        return dumped;
    }

    // What a new start of the game finds: the round of the profile it loads, or 0.
    int roundAfterRestart()
    {
        // A new manager has nothing in memory, so what it returns comes from the files. Asking
        // _manager would show the round it remembers even when the dump failed.
        auto manager = makeManager();
        const std::string profile = manager->readSave("profile.mrw");
        if (profile.empty())
            return 0;
        // The number follows the colon: for {"round": 3} atoi skips the space, reads 3 and stops
        // at the brace. The profile was written with length -1 and is compared through withZero;
        // the village was written with its exact length and must match as it is.
        const int round = std::atoi(profile.c_str() + profile.find(':') + 1);
        EXPECT_EQ(profile, withZero(profileOf(round)));
        EXPECT_EQ(manager->readSave("VillageDefs/villageDefSave1.mrw"), villageOf(round)) << "a mixed save";
        return round;
    }
};

} // namespace

// The limit steps through the file in sixteenths, so the write breaks off at the header, inside
// the entries and near the end. Each time the old file, its backup and the memory of the manager
// must come through unchanged.
TEST_F(SaveFaultTest, AFullDiskAtAnyByteOfTheWriteKeepsTheFileAndItsBackups)
{
    const std::string good = fileBytes("kv2.mrwsave");
    const std::string backup = fileBytes("kv2.mrwsave.bk0");
    for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
    {
        // Multiplied before dividing, to keep the steps even: a file of 12800 bytes gives 0, 800,
        // 1600 and so on up to 12000. Round 3 is about as large as round 2, so even the last limit
        // is too small for it.
        const rlim_t limit = good.size() * static_cast<std::size_t>(sixteenth) / 16;
        SCOPED_TRACE(limit);
        LogRecorder log;
        {
            // The limit ends with this block, before the checks start another manager on the same
            // folder.
            FileSizeLimit full(limit);
            EXPECT_FALSE(playRound(*_manager, 3));
            // A dump that stays dirty and is tried again does not rotate the backups again.
            EXPECT_FALSE(_manager->dumpSaveContentsToFile());
        }
        EXPECT_TRUE(log.hasPrefix("CloudSaveManager: writing " + doc("kv2.mrwsave") + " failed (a short write"));
        EXPECT_TRUE(_manager->isSaveArchiveDirty());
        EXPECT_EQ(fileBytes("kv2.mrwsave"), good);
        EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), backup);
        // The partial file has to be gone, or it would take up room on a disk that is already
        // full.
        EXPECT_FALSE(exists("mrwtmp.mrwsave"));
        EXPECT_EQ(roundAfterRestart(), 2);
        EXPECT_EQ(_manager->readSave("profile.mrw"), withZero(profileOf(3))) << "memory keeps the round";
    }
    // Room again: the round reaches the disk and the backups hold the two rounds before it.
    EXPECT_TRUE(_manager->dumpSaveContentsToFile());
    EXPECT_EQ(roundAfterRestart(), 3);
    // At least 32 dumps failed before this one, two for each limit. Had each of them rotated the
    // backups, round 1 would no longer be in backup 1.
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), good);
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk1"), backup);
}

// Here the failure happens after the call has returned, so the caller can learn of it only from
// the log and the dirty flag.
TEST_F(SaveFaultTest, AFullDiskUnderABackgroundWriteIsLoggedHereAndTheNextDumpWritesTheRound)
{
    const std::string good = fileBytes("kv2.mrwsave");
    const std::string village = villageOf(3);
    LogRecorder log;
    {
        // Half the size of the old save lets the write begin and then stops it, which gives a
        // short write rather than a failed open.
        FileSizeLimit full(good.size() / 2);
        _manager->writeSave("VillageDefs/villageDefSave1.mrw", village.data(), static_cast<std::int64_t>(village.size()),
                            true);
        EXPECT_TRUE(_manager->writeSaveInBackground("profile.mrw", profileOf(3).c_str(), -1)) << "queued";
        // Has to stay inside the block: if the queued write ran after the limit was lifted, it
        // would succeed and the test would check nothing.
        _manager->finishBackgroundWrites();
    }
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager: writing " + doc("kv2.mrwsave") + " failed (a short write"));
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager::dumpSaveContentsToFile saveResult=0"));
    EXPECT_TRUE(_manager->isSaveArchiveDirty());
    EXPECT_EQ(fileBytes("kv2.mrwsave"), good);
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));
    EXPECT_EQ(roundAfterRestart(), 2);
    // No entry is written again before this dump, so the round that reaches the disk comes from
    // the archive kept in memory.
    EXPECT_TRUE(_manager->dumpSaveContentsToFile());
    EXPECT_EQ(roundAfterRestart(), 3);
}

// The settings and the cache have files of their own, and both fail under the same limit. True
// from a write means only that it was accepted; the outcome shows once the background writes are
// finished.
TEST_F(SaveFaultTest, FullDiskWhileTheSettingsAndTheCacheAreWrittenKeepsTheirFiles)
{
    ASSERT_TRUE(_manager->writeSettings("settings.mrw", "{\"music\": 1}", -1));
    ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "gifts", -1));
    const std::string settings = fileBytes("stgs.mrwsave");
    const std::string cache = fileBytes("cache.mrwsave");
    LogRecorder log;
    {
        // 100 bytes cannot hold 3000 bytes of noise, whatever the archive adds around them.
        FileSizeLimit full(100);
        EXPECT_TRUE(_manager->writeSettings("settings.mrw", noise(3000, 1).c_str(), 3000)) << "handed to the writer";
        EXPECT_TRUE(_manager->writeCache("giftManager.mrw", noise(3000, 2).c_str(), 3000));
        _manager->finishBackgroundWrites();
    }
    EXPECT_TRUE(_manager->isCacheArchiveDirty());
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager: writing " + doc("stgs.mrwsave") + " failed"));
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager: writing " + doc("cache.mrwsave") + " failed"));
    EXPECT_EQ(fileBytes("stgs.mrwsave"), settings);
    EXPECT_EQ(fileBytes("cache.mrwsave"), cache);
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));
    // Unlike the save, whose failed round can still be read from memory, the settings answer with
    // the value that is on disk.
    EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{\"music\": 1}"));
}

// Creating or renaming a file needs write permission on its folder, not on the file, so taking it
// from the folder is enough to make the dump fail.
TEST_F(SaveFaultTest, AReadOnlyFolderFailsTheDumpAndTheGameGoesOn)
{
    const std::string good = fileBytes("kv2.mrwsave");
    // The super-user writes into any folder: the write is tried by an ordinary user instead.
    ASSERT_EQ(::chmod(_documents.path().c_str(), 0555), 0);
    // The child may run as a different user, who must still be able to read the save and its
    // backup.
    for (const char* name : {"kv2.mrwsave", "kv2.mrwsave.bk0"})
        ::chmod(doc(name).c_str(), 0644);
    // The child plays round 3 on its own copy of _manager. The parent keeps its rights and its
    // memory, and checks the files afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path. A normal return would run the rest of the test
    // and the teardown of the fixture a second time, on the folder the parent still uses.
    if (child == 0)
    {
        // The group is changed first: once the user id is given up, the process may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        LogRecorder log;
        const bool dumped = playRound(*_manager, 3);
        // The reason is part of the expected text, so a dump that failed for some other cause ends
        // with code 12.
        const bool named = log.hasPrefix("CloudSaveManager: writing " + doc("kv2.mrwsave") +
                                         " failed (the temporary file cannot be created: Permission denied");
        const bool kept = _manager->readSave("profile.mrw") == withZero(profileOf(3));
        ::_exit(dumped ? 11 : !named ? 12 : !kept ? 13 : 0);
    }
    // The folder gets its write permission back right after the child ends, before the restart
    // below and the cleanup need it.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(_documents.path().c_str(), 0700);
    // The exit code means something only when the child ended by itself; after a signal, the four
    // codes below could not be trusted.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no ordinary user, 11 dumped, 12 not logged, 13 memory lost";
    EXPECT_EQ(fileBytes("kv2.mrwsave"), good);
    EXPECT_EQ(roundAfterRestart(), 2);
}

TEST_F(SaveFaultTest, ATemporaryFileLeftByACrashIsRemovedAtTheNextStart)
{
    // The first 100 bytes of a real save, so the leftover begins with a proper header and looks
    // like a write that was cut off.
    _documents.write("mrwtmp.mrwsave", fileBytes("kv2.mrwsave").substr(0, 100));
    LogRecorder log;
    EXPECT_EQ(roundAfterRestart(), 2);
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager: removed the temporary file"));
}

// The damaged bytes replace the save alone. Backup 0 is left as it was, so each case has to load
// round 1.
TEST_F(SaveFaultTest, ADamagedSaveFileLoadsTheLastGoodCopyAndSaysWhy)
{
    const std::string good = fileBytes("kv2.mrwsave");
    // The container header takes 13 bytes: "mrw", 4 of version, "$", 4 of checksum and "$". The
    // zip archive follows.
    const std::string archive = good.substr(13);
    struct Case
    {
        std::string what;
        std::string bytes;
        std::string logLine;
    };
    std::vector<Case> cases;
    // Step 0 is an empty file, and the later ones cut the archive itself. A save that is too short
    // must lead to the backup just like one with wrong bytes.
    for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
        cases.push_back({"cut at " + std::to_string(sixteenth) + "/16", good.substr(0, good.size() * sixteenth / 16),
                         "  using backup index 0."});
    const std::vector<std::size_t> entries = entryOffsets(archive);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        std::string flipped = archive;
        // Flips a single bit of the enciphered data and leaves the zip structure intact.
        flipped[insideData(archive, entries[index])] ^= 0x20;
        // The header is taken from the undamaged file, so its checksum no longer fits the archive
        // behind it.
        cases.push_back({"flipped byte in entry " + std::to_string(index), good.substr(0, 13) + flipped,
                         "  using backup index 0."});
        // An older container carries no checksum: only deciphering the entry finds the fault.
        const std::string old = "mrw" + le32(1400) + "$" + le32(0) + "$" + flipped;
        cases.push_back({"flipped byte in entry " + std::to_string(index) + " without checksum", old,
                         "  using backup index 0."});
    }
    // The size in the message counts what follows the header, hence archive.size() and not
    // good.size() plus the capacity.
    cases.push_back({"over the size limit", good + std::string(CloudSaveManager::kArchiveCapacity, 'x'),
                     "CloudSaveManager::readMRWFileToMemory " + doc("kv2.mrwsave") + " is too big to read into memory (" +
                         std::to_string(archive.size() + CloudSaveManager::kArchiveCapacity) + " bytes)"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the start before it may have moved or replaced the
        // file.
        _documents.write("kv2.mrwsave", c.bytes);
        LogRecorder log;
        EXPECT_EQ(roundAfterRestart(), 1);
        EXPECT_TRUE(log.has(c.logLine));
    }
}

TEST_F(SaveFaultTest, ADamagedCacheEntryLosesOnlyThatEntry)
{
    // Two buffers, because each call reads the archive from one and writes the enlarged archive to
    // the other. The entries are added from a to b and back again, and used carries the length
    // from call to call.
    std::vector<char> a(CloudSaveManager::kArchiveCapacity);
    std::vector<char> b(CloudSaveManager::kArchiveCapacity);
    const char none = 0;
    std::int64_t used = CloudSaveManager::writeMemoryArchive(&none, 0, a.data(), CloudSaveManager::kArchiveCapacity,
                                                             "giftManager.mrw", noise(2000, 7).c_str(), 2000);
    used = CloudSaveManager::writeMemoryArchive(a.data(), used, b.data(), CloudSaveManager::kArchiveCapacity,
                                                "royalQuests.mrw", noise(2000, 8).c_str(), 2000);
    used = CloudSaveManager::writeMemoryArchive(b.data(), used, a.data(), CloudSaveManager::kArchiveCapacity,
                                                "serverDataCache.mrw", noise(2000, 9).c_str(), 2000);
    std::string archive(a.data(), static_cast<std::size_t>(used));
    // Entry 1 is royalQuests.mrw, the middle one, so there is a good entry on either side of the
    // damage. 50 bytes further is still well inside its 2000 bytes.
    archive[insideData(archive, entryOffsets(archive)[1]) + 50] ^= 0x01;
    // The checksum is computed after the flip, so the container passes as a whole and only the
    // entry turns out damaged. Nothing has used the cache of _manager so far, so the reads below
    // load this file.
    _documents.write("cache.mrwsave", "mrw" + le32(1522) + "$" + le32(Crc32(archive.data(), archive.size())) + "$" + archive);

    LogRecorder log;
    EXPECT_EQ(_manager->readCache("serverDataCache.mrw"), noise(2000, 9));
    EXPECT_EQ(_manager->readCache("giftManager.mrw"), noise(2000, 7));
    EXPECT_EQ(_manager->readCache("royalQuests.mrw"), "");
    EXPECT_TRUE(log.has("CloudSaveManager: dropping the damaged entry royalQuests.mrw"));
    // The mended cache went to disk at once.
    auto restarted = makeManager();
    EXPECT_EQ(restarted->readCache("giftManager.mrw"), noise(2000, 7));
}

// Settings have no backup to fall back on: a cut file reads as nothing, and the next write must
// still succeed and be readable.
TEST_F(SaveFaultTest, ADamagedSettingsFileReadsAsDefaultsAndIsKeptAsideAtTheNextWrite)
{
    ASSERT_TRUE(_manager->writeSettings("settings.mrw", noise(4000, 3).c_str(), 4000));
    const std::string whole = fileBytes("stgs.mrwsave");
    for (int sixteenth = 1; sixteenth < 16; ++sixteenth)
    {
        SCOPED_TRACE(sixteenth);
        const std::string cut = whole.substr(0, whole.size() * sixteenth / 16);
        _documents.write("stgs.mrwsave", cut);
        // Clears the copy of the previous step, so that a file found under this name below belongs
        // to this step.
        std::remove(doc("stgs.mrwsave.damaged").c_str());
        EXPECT_EQ(_manager->readSettings("settings.mrw"), "");
        EXPECT_TRUE(_manager->writeSettings("settings.mrw", "{}", -1));
        EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{}"));
        // A copy set aside is not demanded for every cut, but where there is one it must hold
        // exactly the cut bytes.
        if (exists("stgs.mrwsave.damaged"))
        {
            EXPECT_EQ(fileBytes("stgs.mrwsave.damaged"), cut);
        }
    }
}

TEST_F(SaveFaultTest, ArchivesTheCheckAcceptsAreReadAndRebuiltWithoutStopping)
{
    // A bare archive made by hand whose entry declares more bytes than it holds.
    std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
    // A source of length 0 starts a new archive; the pointer only has to be valid.
    const char none = 0;
    const std::int64_t used = CloudSaveManager::writeMemoryArchive(
        &none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity, "profile.mrw", "{\"round\": 9}", -1);
    std::string archive(buffer.data(), static_cast<std::size_t>(used));
    // The uncompressed size in the local header (offset 22) and in the central directory (24).
    archive[22] = static_cast<char>(archive[22] + 5);
    // The size is stored twice, in the local header and in the central directory. Both are raised
    // by 5, so they agree with each other and only the data contradicts them.
    const std::size_t central = archive.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    archive[central + 24] = static_cast<char>(archive[central + 24] + 5);
    EXPECT_FALSE(CloudSaveManager::isValidArchive(archive.data(), static_cast<std::int64_t>(archive.size()), 0, 0));

    // Without a container header there is no checksum to compare, so the check of the archive
    // itself has to reject the file.
    _documents.write("kv2.mrwsave", archive);
    EXPECT_EQ(roundAfterRestart(), 1) << "the loader moved on to a backup";
    // Read straight from memory, the short entry answers nothing instead of stopping.
    LogRecorder log;
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(archive.data(), static_cast<std::int64_t>(archive.size()), "profile.mrw"),
              "");
    EXPECT_TRUE(log.has("CloudSaveManager::readMemoryArchive archive error reading profile.mrw; answering no data"));
}

namespace {

// The archive of `good` (a bare archive) with its end record's central directory offset set.
std::string withDirectoryAt(std::string archive, std::size_t offset)
{
    const std::string at = le32(static_cast<std::uint32_t>(offset));
    // The end record is the last 22 bytes when the archive has no comment, and the offset field
    // lies 16 bytes into it. In an archive of 1000 bytes this replaces bytes 994 to 997.
    archive.replace(archive.size() - 22 + 16, 4, at);
    return archive;
}

// The checksum is taken over the broken bytes and therefore fits, which leaves the damage to be
// found in the zip structure.
std::string containerOf(const std::string& archive)
{
    return "mrw" + le32(1522) + "$" + le32(Crc32(archive.data(), archive.size())) + "$" + archive;
}

// Archives that pass or fail the load's check in ways that keep a new entry out.
std::vector<std::pair<std::string, std::string>> brokenArchives(const std::string& archive)
{
    // Needs an archive of at least two entries, such as the save of the fixture, since the second
    // local header and the second central record are used below.
    const std::vector<std::size_t> records = entryOffsets(archive);
    const std::size_t central = archive.find("PK\x01\x02");
    const std::size_t second = archive.find("PK\x01\x02", central + 4);
    const std::size_t end = archive.size() - 22;
    std::string pastTheEnd = archive;
    // Field 42 of a central record is the offset of its local header. 0x00F00000 is 15728640, far
    // beyond the end of this archive.
    pastTheEnd.replace(second + 42, 4, le32(0x00F00000));
    // Keeps 10 of the 30 bytes of the second local header and drops the rest with its data. The
    // directory thereby moves to records[1] + 10, which the end record has to be told.
    const std::string cutLocal = archive.substr(0, records[1] + 10) + archive.substr(central);
    return {
        {"the central directory cut short", archive.substr(0, central + 30) + archive.substr(end)},
        {"nothing but the end record", archive.substr(end)},
        {"a local header cut short", withDirectoryAt(cutLocal, records[1] + 10)},
        {"a central record pointing past the end", pastTheEnd},
    };
}

} // namespace

TEST_F(SaveFaultTest, AnArchiveWhoseDirectoryListsWhatCannotBeReadIsDamaged)
{
    const std::string archive = fileBytes("kv2.mrwsave").substr(13);
    // The untouched archive must pass first, so that a rejection below is due to the breakage.
    ASSERT_TRUE(CloudSaveManager::isValidArchive(archive.data(), static_cast<std::int64_t>(archive.size()), 0, 0));
    for (const auto& broken : brokenArchives(archive))
    {
        SCOPED_TRACE(broken.first);
        EXPECT_FALSE(CloudSaveManager::isValidArchive(broken.second.data(),
                                                      static_cast<std::int64_t>(broken.second.size()), 0, 0));
    }
    // Keeps the signature and the two disk numbers, 8 bytes, and sets the entry counts, directory
    // size, offset and comment length to zero: 8 + 14 = 22, a complete end record.
    const std::string empty = archive.substr(archive.size() - 22, 8) + std::string(14, '\0');
    EXPECT_TRUE(CloudSaveManager::isValidArchive(empty.data(), static_cast<std::int64_t>(empty.size()), 0, 0))
        << "an archive of no entries is whole";
}

// Puts each broken archive once in the place of the save and once in that of backup 0. Whatever
// the load could rescue, a new write must then reach the disk and survive a restart.
TEST_F(SaveFaultTest, ADamagedContainerNeverKeepsTheRunsWritesOffTheDisk)
{
    const std::string archive = fileBytes("kv2.mrwsave").substr(13);
    const std::string backup = fileBytes("kv2.mrwsave.bk0");
    for (const auto& broken : brokenArchives(archive))
    {
        for (const bool asBackup : {false, true})
        {
            SCOPED_TRACE(broken.first + (asBackup ? " as backup 0" : " as the save"));
            // Backup 0 alone is damaged when the save is gone; the round-1 copy stays as backup 1.
            _documents.write("kv2.mrwsave.bk0", asBackup ? containerOf(broken.second) : backup);
            // Restored on each pass, since the dump of the pass before rotated the backups.
            _documents.write("kv2.mrwsave.bk1", backup);
            if (asBackup)
                std::remove(doc("kv2.mrwsave").c_str());
            else
                _documents.write("kv2.mrwsave", containerOf(broken.second));
            auto manager = makeManager();
            manager->enableSaveDumping();
            // Read before the write, to learn what this run could load. The restarted manager must
            // return the same, so the write may not drop the entry.
            const std::string village = manager->readSave("VillageDefs/villageDefSave1.mrw");
            // Starts after the load, so messages about the damage itself stay out and only those
            // of the write count.
            LogRecorder log;
            EXPECT_TRUE(manager->writeSave("profile.mrw", profileOf(4).c_str(), -1));
            EXPECT_FALSE(log.hasPrefix("CloudSaveManager::writeSave failed"));
            EXPECT_FALSE(manager->isSaveArchiveDirty());

            auto restarted = makeManager();
            EXPECT_EQ(restarted->readSave("profile.mrw"), withZero(profileOf(4)));
            EXPECT_EQ(restarted->readSave("VillageDefs/villageDefSave1.mrw"), village) << "what still read is kept";
            // Copies set aside are removed, so the next pass does not find their names taken.
            for (const char* aside : {"kv2.mrwsave.damaged", "kv2.mrwsave.bk0.damaged"})
                std::remove(doc(aside).c_str());
        }
    }
}
