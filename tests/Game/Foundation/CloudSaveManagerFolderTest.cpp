#include "Foundation/CloudSaveManager.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a strange save folder holds in place of one copy of the save.
enum class Strange
{
    Directory,
    Fifo,
    Unreadable,
    LinkToCache,
    LinkToBackup,
    DanglingLink,
    CutDirectory,
    CacheCopy,
    SettingsCopy,
};

struct Row
{
    Strange strange;
    const char* name;
    bool regular; // a regular file, which the backups' rotation may drop like any old backup
};

const Row kRows[] = {
    {Strange::Directory, "Directory", false},        {Strange::Fifo, "Fifo", false},
    {Strange::Unreadable, "Unreadable", true},       {Strange::LinkToCache, "LinkToCache", false},
    {Strange::LinkToBackup, "LinkToBackup", false},  {Strange::DanglingLink, "DanglingLink", false},
    {Strange::CutDirectory, "CutDirectory", true},   {Strange::CacheCopy, "CacheCopy", true},
    {Strange::SettingsCopy, "SettingsCopy", true},
};

const char* const kSlots[] = {"kv2.mrwsave", "kv2.mrwsave.bk0", "kv2.mrwsave.bk1"};

// Runs the current test again in a process of the ordinary user "nobody"; answers its exit
// status, or -1 when no such process can be made.
int rerunAsOrdinaryUser()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(200);
        ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(201);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return 202;
    return WEXITSTATUS(status) >= 200 ? -1 : WEXITSTATUS(status);
}

std::string profileOf(int round)
{
    return "{\"round\": " + std::to_string(round) + "}";
}

class SaveFolderTest : public SaveStorageTest
{
protected:
    // The round of the profile a new start loads, or 0.
    int roundAfterRestart()
    {
        auto manager = makeManager();
        const std::string profile = manager->readSave("profile.mrw");
        return profile.empty() ? 0 : std::atoi(profile.c_str() + profile.find(':') + 1);
    }
};

// Three rounds of progress dumped by the game itself (the save holds round 3, backup 0 round 2,
// backup 1 round 1), a cache and the settings; then one copy is replaced by something strange.
class StrangeSaveFolderTest : public SaveFolderTest,
                              public ::testing::WithParamInterface<std::tuple<Row, int>>
{
protected:
    const Row& row() const { return std::get<0>(GetParam()); }
    std::string slot() const { return kSlots[std::get<1>(GetParam())]; }
    bool inMain() const { return std::get<1>(GetParam()) == 0; }

    void SetUp() override
    {
        SaveFolderTest::SetUp();
        // A read that waits on a FIFO must fail the test, not hang it.
        ::alarm(60);
        auto manager = makeManager();
        manager->enableSaveDumping();
        for (int round = 1; round <= 3; ++round)
        {
            ASSERT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
            _rounds.push_back(fileBytes("kv2.mrwsave"));
        }
        ASSERT_TRUE(manager->writeCache("giftManager.mrw", "gifts", -1));
        ASSERT_TRUE(manager->writeSettings("settings.mrw", "{\"music\": 1}", -1));
        ASSERT_EQ(fileBytes("kv2.mrwsave.bk0"), _rounds[1]);
        ASSERT_EQ(fileBytes("kv2.mrwsave.bk1"), _rounds[0]);
        _cache = fileBytes("cache.mrwsave");
        _settings = fileBytes("stgs.mrwsave");
    }

    void TearDown() override
    {
        ::alarm(0);
        // Lets the folder be removed whatever the row left in it.
        for (const auto& entry : fs::directory_iterator(_documents.path()))
            if (!entry.is_symlink())
                ::chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
        SaveFolderTest::TearDown();
    }

    // Puts the row's strange thing at the slot; answers false (with a reason) when it cannot be
    // made here.
    bool makeStrange(std::string& reason)
    {
        const std::string path = doc(slot());
        const std::string before = fileBytes(slot());
        fs::remove(path);
        switch (row().strange)
        {
        case Strange::Directory:
            fs::create_directory(path);
            _documents.write(slot() + "/inside", "kept");
            break;
        case Strange::Fifo:
            if (::mkfifo(path.c_str(), 0600) != 0)
            {
                reason = "this file system makes no FIFO";
                return false;
            }
            break;
        case Strange::Unreadable:
            _documents.write(slot(), before);
            ::chmod(path.c_str(), 0);
            _strangeBytes = before;
            break;
        case Strange::LinkToCache:
            fs::create_symlink("cache.mrwsave", path);
            break;
        case Strange::LinkToBackup:
            fs::create_symlink(slot() == "kv2.mrwsave.bk0" ? "kv2.mrwsave.bk1" : "kv2.mrwsave.bk0", path);
            break;
        case Strange::DanglingLink:
            fs::create_symlink("nothing-here", path);
            break;
        case Strange::CutDirectory:
            _strangeBytes = before.substr(0, before.find("PK\x01\x02") + 20);
            _documents.write(slot(), _strangeBytes);
            break;
        case Strange::CacheCopy:
            _strangeBytes = _cache;
            _documents.write(slot(), _cache);
            break;
        case Strange::SettingsCopy:
            _strangeBytes = _settings;
            _documents.write(slot(), _settings);
            break;
        }
        if (!row().regular)
            _linkTarget = fs::is_symlink(path) ? fs::read_symlink(path).string() : "";
        return true;
    }

    std::vector<std::string> _rounds;
    std::string _cache;
    std::string _settings;
    std::string _strangeBytes;
    std::string _linkTarget;
};

} // namespace

TEST_P(StrangeSaveFolderTest, NothingButARegularSaveIsReadAndNoGoodCopyIsLostToTwoDumps)
{
    if (row().strange == Strange::Unreadable && ::geteuid() == 0)
    {
        // The super-user reads a file of mode 000: the row runs as an ordinary user instead.
        const int status = rerunAsOrdinaryUser();
        if (status < 0)
            GTEST_SKIP() << "running as root, where a file of mode 000 still reads, and no ordinary user to run as";
        EXPECT_EQ(status, 0) << "the row failed as the ordinary user (its output is above)";
        return;
    }
    std::string reason;
    if (!makeStrange(reason))
        GTEST_SKIP() << reason;
    // In place of the save, the newest backup is the newest good copy; in place of a backup, the
    // save still is.
    const int loadedRound = inMain() ? 2 : 3;
    const std::string loadedBytes = _rounds[loadedRound - 1];

    auto manager = makeManager();
    manager->enableSaveDumping();
    EXPECT_EQ(manager->readSave("profile.mrw"), withZero(profileOf(loadedRound)));
    // Two dumps, each waited for: two that come together would be one write of the newer.
    EXPECT_TRUE(manager->writeSave("profile.mrw", profileOf(4).c_str(), -1));
    manager->finishBackgroundWrites();
    EXPECT_FALSE(manager->isSaveArchiveDirty());
    EXPECT_TRUE(manager->writeSaveInBackground("profile.mrw", profileOf(5).c_str(), -1));
    manager->finishBackgroundWrites();
    EXPECT_FALSE(manager->isSaveArchiveDirty());
    manager.reset();

    // The two dumps moved the loaded copy down to backup 1, where the oldest backup goes.
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk1"), loadedBytes);
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(fileBytes("kv2.mrwsave.bk0").data() + 13,
                                                  static_cast<std::int64_t>(fileBytes("kv2.mrwsave.bk0").size()) - 13,
                                                  "profile.mrw"),
              withZero(profileOf(4)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(doc("kv2.mrwsave.bk2"))));
    EXPECT_FALSE(exists("mrwtmp.mrwsave"));
    // What links pointed at is untouched.
    EXPECT_EQ(fileBytes("cache.mrwsave"), _cache);
    EXPECT_EQ(fileBytes("stgs.mrwsave"), _settings);

    // The strange thing is kept aside as it was, never deleted; a regular file in a backup's
    // place ages out with the backups like any other.
    const std::string aside = doc(slot() + ".damaged");
    if (row().regular && !inMain())
    {
        EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
    }
    else
    {
        const fs::file_status status = fs::symlink_status(aside);
        switch (row().strange)
        {
        case Strange::Directory:
            EXPECT_TRUE(fs::is_directory(status));
            EXPECT_EQ(testsupport::readFile(aside + "/inside"), "kept");
            break;
        case Strange::Fifo:
            EXPECT_EQ(status.type(), fs::file_type::fifo);
            break;
        case Strange::LinkToCache:
        case Strange::LinkToBackup:
        case Strange::DanglingLink:
            ASSERT_TRUE(fs::is_symlink(status));
            EXPECT_EQ(fs::read_symlink(aside).string(), _linkTarget);
            break;
        default:
            ::chmod(aside.c_str(), 0600);
            EXPECT_EQ(testsupport::readFile(aside), _strangeBytes);
            break;
        }
    }

    LogRecorder log;
    EXPECT_EQ(roundAfterRestart(), 5);
    EXPECT_FALSE(log.hasPrefix("CloudSaveManager::readSave problem with save"));
}

namespace {

std::string caseName(const ::testing::TestParamInfo<std::tuple<Row, int>>& info)
{
    static const char* const places[] = {"InPlaceOfTheSave", "InPlaceOfBackup0", "InPlaceOfBackup1"};
    return std::string(std::get<0>(info.param).name) + places[std::get<1>(info.param)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(InEveryPlace, StrangeSaveFolderTest,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Values(0, 1, 2)), caseName);

TEST_F(SaveFolderTest, ADirectoryInPlaceOfTheSaveAtEveryDumpNeverEmptiesTheBackups)
{
    auto manager = makeManager();
    manager->enableSaveDumping();
    for (int round = 1; round <= 3; ++round)
        ASSERT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
    const std::string backup0 = fileBytes("kv2.mrwsave.bk0");
    // The save turns into a directory behind the running game, again after every dump.
    for (int round = 4; round <= 6; ++round)
    {
        SCOPED_TRACE(round);
        fs::remove(doc("kv2.mrwsave"));
        fs::create_directory(doc("kv2.mrwsave"));
        EXPECT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
        EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), backup0) << "nothing to back up, nothing rotated";
        fs::remove_all(doc("kv2.mrwsave.damaged"));
    }
    EXPECT_EQ(roundAfterRestart(), 6);
}

TEST_F(SaveFolderTest, ABackupThatCannotMoveFailsTheDumpWithoutLosingACopyAndTheRetryLosesNoneEither)
{
    auto manager = makeManager();
    manager->enableSaveDumping();
    for (int round = 1; round <= 3; ++round)
        ASSERT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
    const std::string copies[] = {fileBytes("kv2.mrwsave"), fileBytes("kv2.mrwsave.bk0"), fileBytes("kv2.mrwsave.bk1")};
    // Backup 1 is a directory that cannot be set aside: every name it could take is taken.
    fs::remove(doc("kv2.mrwsave.bk1"));
    fs::create_directory(doc("kv2.mrwsave.bk1"));
    _documents.write("kv2.mrwsave.bk1.damaged", "taken");
    for (int n = 2; n <= 99; ++n)
        _documents.write("kv2.mrwsave.bk1.damaged" + std::to_string(n), "taken");
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        SCOPED_TRACE(attempt);
        LogRecorder log;
        EXPECT_TRUE(manager->writeSave("profile.mrw", profileOf(4 + attempt).c_str(), -1));
        manager->finishBackgroundWrites();
        EXPECT_TRUE(log.has("CloudSaveManager::dumpSaveContentsToFile - Problem with creating backups"));
        EXPECT_TRUE(manager->isSaveArchiveDirty());
        EXPECT_EQ(fileBytes("kv2.mrwsave"), copies[0]);
        EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), copies[1]);
        EXPECT_FALSE(fs::exists(fs::symlink_status(doc("kv2.mrwsave.bk2"))));
    }
    // Room again: the round lands, the old save becomes backup 0 and backup 0 backup 1.
    fs::remove(doc("kv2.mrwsave.bk1.damaged"));
    EXPECT_TRUE(manager->dumpSaveContentsToFile());
    EXPECT_TRUE(fs::is_directory(doc("kv2.mrwsave.bk1.damaged")));
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), copies[0]);
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk1"), copies[1]);
    EXPECT_EQ(roundAfterRestart(), 6);
}

TEST_F(SaveFolderTest, ASaveDeletedOnPurposeOrNotYetHoldingTheProfileIsStillTheSave)
{
    auto manager = makeManager();
    manager->enableSaveDumping();
    for (int round = 1; round <= 2; ++round)
        ASSERT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
    const std::string backup0 = fileBytes("kv2.mrwsave.bk0");
    // The empty archive a deletion leaves is a fresh start, not a damaged save to replace from
    // the backups, which would bring the deleted progress back.
    ASSERT_TRUE(manager->deleteWholeSave());
    {
        LogRecorder log;
        EXPECT_EQ(roundAfterRestart(), 0);
        EXPECT_FALSE(log.hasPrefix("CloudSaveManager::readSave problem with save"));
        EXPECT_FALSE(exists("kv2.mrwsave.damaged"));
    }
    // Nor is a save whose player has not been saved yet: the fresh run's entries stay its own.
    writeContainerFile(*manager, doc("kv2.mrwsave"), {{"timeManager.mrw", "{}"}});
    auto restarted = makeManager();
    EXPECT_EQ(restarted->readSave("timeManager.mrw"), withZero("{}"));
    EXPECT_EQ(restarted->readSave("profile.mrw"), "");
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), backup0);
}

// A data folder reached through a link is the player's folder all the same; a link left pointing
// at nothing fails the dumps, the game goes on, and the round lands once the folder is back.
TEST_F(SaveFolderTest, AFolderReachedThroughALinkIsTheSaveFolderAndALinkToNothingLosesNoRound)
{
    const std::string real = doc("real");
    const std::string link = doc("link");
    fs::create_directory(real);
    fs::create_directory_symlink(real, link);
    engine::FileUtilsApple::getInstance()->setWritablePath(link);
    auto manager = makeManager();
    manager->enableSaveDumping();
    for (int round = 1; round <= 3; ++round)
    {
        ASSERT_TRUE(manager->writeSave("profile.mrw", profileOf(round).c_str(), -1));
        manager->finishBackgroundWrites();
    }
    for (const char* name : {"kv2.mrwsave", "kv2.mrwsave.bk0", "kv2.mrwsave.bk1"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real + "/" + name))) << name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link itself is left alone";
    EXPECT_EQ(roundAfterRestart(), 3);

    fs::rename(real, doc("away"));
    LogRecorder log;
    manager->writeSave("profile.mrw", profileOf(4).c_str(), -1);
    manager->finishBackgroundWrites();
    EXPECT_TRUE(manager->isSaveArchiveDirty()) << "kept for the next dump";
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager::dumpSaveContentsToFile saveResult=0"));
    fs::rename(doc("away"), real);
    EXPECT_TRUE(manager->dumpSaveContentsToFile());
    EXPECT_EQ(roundAfterRestart(), 4);
}
