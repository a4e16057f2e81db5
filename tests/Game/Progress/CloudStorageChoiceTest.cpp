// The save storage's local-or-cloud choice over the real cloud-document storage.
#include "Game/Progress/CloudFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs each test with its own manager over the cloud fixture, already authenticated and with save
// dumping on. Tests change the stored choice through _storage and call startGame again to play a
// restart over the same files.
class CloudStorageChoiceTest : public CloudStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _manager;
    CloudSaveImplementationApple* _cloud = nullptr;

    void SetUp() override
    {
        CloudStorageTest::SetUp();
        startGame();
    }
    void TearDown() override
    {
        // The manager goes before the base fixture takes away the clock it runs on.
        _manager.reset();
        CloudStorageTest::TearDown();
    }

    // What the start-up stages do: a new manager, authenticated, the save read, play begun.
    void startGame()
    {
        // The old manager is destroyed before the new one is made, so two of them never work on
        // the same files at once.
        _manager.reset();
        auto cloud = makeCloud();
        _cloud = cloud.get();
        _manager = makeManager(std::move(cloud));
        authenticateManager();
        _manager->enableSaveDumping();
    }
    std::optional<bool> authenticateManager()
    {
        std::optional<bool> result;
        _manager->authenticateCloud([&result](bool reached) { result = reached; });
        drainUntil([&result] { return result.has_value(); });
        return result;
    }
    // Looks through the full capacity of all three archives and not just the used part, so old
    // bytes behind a reset length are found too.
    bool buffersEmpty() const
    {
        for (const char* buffer : {_manager->getSaveMemoryArchive(), _manager->getCacheMemoryArchive(),
                                   _manager->getTempMemoryArchive()})
            for (std::int64_t i = 0; i < CloudSaveManager::kArchiveCapacity; ++i)
                if (buffer[i] != 0)
                    return false;
        return _manager->getSaveMemoryArchiveUsed() == 0 && _manager->getCacheMemoryArchiveUsed() == 0;
    }
};

} // namespace

TEST_F(CloudStorageChoiceTest, TheFirstStartWithAnAccountMovesTheLocalSaveIntoTheCloud)
{
    // In these tests 1 is the local storage, 2 the cloud and 0 no choice yet.
    _storage = 1;
    _manager->writeSave("profile.mrw", "local progress", -1);
    const std::string local = fileBytes("kv2.mrwsave");
    ASSERT_FALSE(local.empty());

    // The start-up stage's part, played here: storage undefined, then cloud without a file.
    for (std::int32_t storage : {0, 2})
    {
        SCOPED_TRACE(storage);
        // Each pass starts from the same state, a local save and no cloud file. The first pass has
        // moved the local file away, so it is written again from the kept bytes.
        fs::remove(cloudPath("kv2.mrwsave"));
        _documents.write("kv2.mrwsave", local);
        _storage = storage;
        LogRecorder log;
        ASSERT_EQ(authenticateManager(), std::optional<bool>(true));
        EXPECT_TRUE(log.has("Cloud enabled on device: TRUE"));
        // If authentication leaves the choice open, the test makes it, so both passes reach the
        // switch with the cloud chosen.
        if (_storage == 0)
            _storage = 2;
        EXPECT_FALSE(_manager->doesCloudSaveExist());
        _manager->switchToCloudSave(false);
        EXPECT_TRUE(log.has("CloudSaveManager::trying to move file to cloud"));
        // The same bytes in the container and no local file left show a move and not a copy.
        EXPECT_EQ(cloudBytes("kv2.mrwsave"), local);
        EXPECT_FALSE(exists("kv2.mrwsave"));
        EXPECT_TRUE(_manager->isCloudInUse());
        EXPECT_EQ(_manager->getSaveFilePath(), cloudPath("kv2.mrwsave"));
    }

    // The moved save is what the game reads, and its writes go through the working copy.
    startGame();
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("local progress"));
    _manager->writeSave("profile.mrw", "cloud progress", -1);
    // The save and its .nosync working copy are equal after a complete write. A difference between
    // them is what a later start treats as a conflict.
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), cloudBytes("kv2.mrwsave.nosync"));
    EXPECT_FALSE(_manager->hasCloudSaveConflicts());
    EXPECT_FALSE(exists("kv2.mrwsave")) << "nothing written locally";
}

TEST_F(CloudStorageChoiceTest, TogglingTwiceGoesThroughTheMainMenuEachTimeAndBackToTheFirstStorage)
{
    _storage = 1;
    _manager->writeSave("profile.mrw", "local", -1);
    const std::string local = fileBytes("kv2.mrwsave");
    const std::int32_t first = _storage;
    for (int toggle = 0; toggle < 2; ++toggle)
    {
        SCOPED_TRACE(toggle);
        _calls.clear();
        // The count is taken anew in each pass, so each toggle has to cancel the notifications
        // exactly once.
        const int cancelled = _notificationsCancelled;
        _manager->toggleSaveSourceWithTransitionToMainMenu();
        EXPECT_EQ(_calls, (std::vector<std::string>{"clouds", "cleanup", "main menu"}));
        EXPECT_EQ(_notificationsCancelled, cancelled + 1);
        EXPECT_TRUE(buffersEmpty());
        EXPECT_FALSE(_manager->isSaveDumpingEnabled());
        EXPECT_FALSE(_manager->isCloudInUse());
        // The toggle leaves the transaction open, the buffers empty and dumping off. The new
        // storage is in use only after the transaction is closed and the manager has authenticated
        // again.
        EXPECT_TRUE(_manager->isSceneTransitionTransactionInProgress());
        // The main menu's entry closes the transaction; its stages authenticate again.
        _manager->finishSceneTransitionTransaction();
        EXPECT_FALSE(_manager->isSceneTransitionTransactionInProgress());
        ASSERT_EQ(authenticateManager(), std::optional<bool>(true));
        // The first pass goes from 1 to 2 and the second back to 1, and the save path follows the
        // choice.
        EXPECT_EQ(_storage, toggle == 0 ? 2 : 1);
        EXPECT_EQ(_manager->getSaveFilePath(), toggle == 0 ? cloudPath("kv2.mrwsave") : doc("kv2.mrwsave"));
    }
    EXPECT_EQ(_storage, first);
    EXPECT_EQ(fileBytes("kv2.mrwsave"), local) << "no file is copied by a switch";
    // The cloud was chosen for one pass, but nothing was written during it, so the container still
    // has no save.
    EXPECT_FALSE(inCloud("kv2.mrwsave"));
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("local"));
}

TEST_F(CloudStorageChoiceTest, TheForegroundSwitchesOnlyWhenTheCloudStateChangedAndAContainerIsKnown)
{
    _storage = 2;
    _manager->writeSave("profile.mrw", "cloud", -1);
    // Unchanged: the save is checked, found unchanged, and play goes on.
    LogRecorder log;
    _manager->appDidEnterBackground();
    // The file presenter is dropped for the time in the background and added again on return.
    EXPECT_EQ(_cloudDocuments->presenterCount(), 0u);
    _manager->appWillEnterForeground();
    EXPECT_EQ(_cloudDocuments->presenterCount(), 1u);
    EXPECT_TRUE(log.has("CloudSaveManager::appWillEnterForeground - Save did not change. Carry on."));
    EXPECT_EQ(_calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(_storage, 2);

    // Signed out while in the background: back to the local storage through the main menu.
    _calls.clear();
    _manager->appDidEnterBackground();
    // An empty token means that no account is signed in.
    _cloudDocuments->setIdentityToken("");
    _manager->appWillEnterForeground();
    EXPECT_EQ(_calls, (std::vector<std::string>{"clouds", "cleanup", "main menu"}));
    EXPECT_EQ(_storage, 1);

    // The next start has no container: signing in while in the background keeps the storage.
    startGame();
    EXPECT_FALSE(_manager->isCloudTurnedOnForApp());
    _calls.clear();
    _manager->appDidEnterBackground();
    _cloudDocuments->setIdentityToken("account-2");
    _manager->appWillEnterForeground();
    EXPECT_TRUE(log.has("CloudSaveManager::appWillEnterForeground - cloud state changed but no container is reachable. "
                        "Keeping the current storage."));
    EXPECT_TRUE(_calls.empty());
    EXPECT_EQ(_storage, 1);
}

TEST_F(CloudStorageChoiceTest, AnUnreachableContainerWithTheCloudChosenSkipsTheCheckInsteadOfPausingForEver)
{
    _storage = 2;
    // Set before startGame, because the container is looked up during authentication.
    _cloudDocuments->setReachable(false);
    startGame();
    ASSERT_FALSE(_manager->isCloudTurnedOnForApp());
    LogRecorder log;
    _manager->appDidEnterBackground();
    _manager->appWillEnterForeground();
    EXPECT_TRUE(log.has("CloudSaveManager::appWillEnterForeground - the cloud container is not reachable. Not checking the save."));
    // A pause here would wait for a check that cannot finish, so neither the pause nor a timer may
    // have been started.
    EXPECT_TRUE(_calls.empty()) << "never paused";
    EXPECT_EQ(_queue.timerCount(), 0u);
}

TEST_F(CloudStorageChoiceTest, DeletingTheCloudSaveEmptiesTheContainerAndKeepsTheLocalFiles)
{
    _storage = 1;
    _manager->writeSave("profile.mrw", "local", -1);
    _manager->writeCache("cache", "local", -1);
    // Changing the choice is enough to send the next write to the container; the same manager goes
    // on.
    _storage = 2;
    _manager->writeSave("profile.mrw", "cloud", -1);
    ASSERT_TRUE(inCloud("kv2.mrwsave"));
    // Taken after the cloud write and compared after the deletion, so it covers the local save
    // through both.
    const std::string local = fileBytes("kv2.mrwsave");
    EXPECT_NE(_manager->getCloudDebugInfoString().find("NSURLIsUbiquitousItemKey = 1;"), std::string::npos);
    _manager->deleteWholeSave();
    EXPECT_TRUE(_cloudDocuments->listContainer(nullptr).empty());
    EXPECT_EQ(fileBytes("kv2.mrwsave"), local);
    EXPECT_TRUE(exists("cache.mrwsave"));

    // The debug menu's own deletion does the same; without a cloud storage there is nothing to say.
    _containerRoot.write("kv2.mrwsave", "x");
    _manager->deleteCloudSave();
    EXPECT_FALSE(inCloud("kv2.mrwsave"));
    // A manager made without a cloud storage answers with this fixed text.
    EXPECT_EQ(makeManager()->getCloudDebugInfoString(), "ERROR");
}

TEST_F(CloudStorageChoiceTest, AContainerThatVanishesOrRefusesWritesLosesNothing)
{
    _storage = 2;
    _manager->writeSave("profile.mrw", "one", -1);
    const std::string saved = cloudBytes("kv2.mrwsave");

    // Taken away in the middle of the write.
    _cloudDocuments->setDuringAccess([this] { fs::remove_all(_containerRoot.path()); });
    // The write reports failure, yet memory keeps the new value and stays marked as dirty. That
    // mark is what lets the later dump write it once the directory is back.
    EXPECT_FALSE(_manager->writeSave("profile.mrw", "two", -1));
    _cloudDocuments->setDuringAccess(nullptr);
    EXPECT_TRUE(_manager->isSaveArchiveDirty());
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("two"));
    fs::create_directories(_containerRoot.path());
    EXPECT_TRUE(_manager->dumpSaveContentsToFile()) << "written once it is back";
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), cloudBytes("kv2.mrwsave.nosync"));

    // A full disk under the copy: the working copy keeps the state and wins at the next start.
    _cloudDocuments->setFull(true);
    _manager->writeSave("profile.mrw", profileInfo("\"ExpTotal\": 5").c_str(), -1);
    _cloudDocuments->setFull(false);
    // The working copy already holds the new state while the save still holds the old one, and
    // this difference survives the restart as a conflict.
    EXPECT_NE(cloudBytes("kv2.mrwsave"), cloudBytes("kv2.mrwsave.nosync"));
    startGame();
    ASSERT_TRUE(_manager->hasCloudSaveConflicts());
    // Resolving takes the working copy's side, so the progress written to the full disk is read
    // back.
    EXPECT_TRUE(_manager->resolveCloudSaveConflicts());
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero(profileInfo("\"ExpTotal\": 5")));

    // Read-only, tried by an ordinary user (the super-user writes anywhere).
    const std::string before = cloudBytes("kv2.mrwsave");
    ::chmod(_documents.path().c_str(), 0777);
    ::chmod(_containerRoot.path().c_str(), 0555);
    // The files themselves are made writable, so a refusal can come only from the directory, in
    // which no file can be created, renamed or removed.
    for (const fs::directory_entry& entry : fs::directory_iterator(_containerRoot.path()))
        ::chmod(entry.path().c_str(), 0666);
    // Giving up super-user rights cannot be undone, so a child process does it and the test keeps
    // its own. The child works on its own copy of the manager's memory and reports only through
    // its exit code; _exit keeps it from running the fixture's clean-up on the shared directories.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group has to change first, since after setuid the process may no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        const bool written = _manager->writeSave("profile.mrw", "three", -1);
        const bool kept = _manager->isSaveArchiveDirty() && _manager->readSave("profile.mrw") == withZero("three");
        ::_exit(written ? 11 : !kept ? 12 : 0);
    }
    // The permissions are given back before the child's result is checked, so a failed assertion
    // cannot leave directories that the clean-up is unable to empty.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(_containerRoot.path().c_str(), 0700);
    ::chmod(_documents.path().c_str(), 0700);
    // A child ended by a signal has no exit code to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no ordinary user, 11 written, 12 memory lost";
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), before);
}

TEST_F(CloudStorageChoiceTest, ACloudFolderOnAnotherFileSystemIsWrittenToo)
{
    std::error_code code;
    // The process id in the name keeps test runs at the same time apart.
    const fs::path other = fs::path("/dev/shm") / ("kv2cloud-" + std::to_string(::getpid()));
    fs::create_directories(other, code);
    if (code || fs::equivalent(other.parent_path(), _documents.path(), code))
        GTEST_SKIP() << "no second file system here";
    struct stat documentsInfo;
    struct stat otherInfo;
    ::stat(_documents.path().c_str(), &documentsInfo);
    ::stat(other.c_str(), &otherInfo);
    // Equal device numbers mean one file system. The case matters because a rename cannot cross
    // from one file system to another, so a temporary file made beside the documents could not be
    // renamed into this container.
    if (documentsInfo.st_dev == otherInfo.st_dev)
    {
        fs::remove_all(other);
        GTEST_SKIP() << "no second file system here";
    }
    // The manager's cloud storage was built over the old container, so the manager goes before the
    // container is replaced.
    _manager.reset();
    _cloudDocuments = std::make_shared<CloudDocuments>(other.string());
    _cloudDocuments->setIdentityToken("account-1");
    _storage = 2;
    startGame();
    ASSERT_TRUE(_manager->isCloudInUse());
    EXPECT_TRUE(_manager->writeSave("profile.mrw", "far away", -1));
    const std::string file = testsupport::readFile((other / "kv2.mrwsave").string());
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file, testsupport::readFile((other / "kv2.mrwsave.nosync").string()));
    // The two entries are the save and its working copy.
    EXPECT_TRUE(_cloudDocuments->listContainer(nullptr).size() == 2u) << "no temporary file is left or listed";
    // The manager is released before its container is removed from the disk. The directory lies
    // outside the fixture's temporary ones, so the test has to remove it itself.
    _manager.reset();
    fs::remove_all(other);
}
