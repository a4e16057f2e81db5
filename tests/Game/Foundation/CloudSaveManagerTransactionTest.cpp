/*
 * Checks when CloudSaveManager carries changes from its memory archive to the save and cache
 * files, and when it takes the save file back into memory. The tests drive a manager through
 * transactions, scene changes, background writes and application notices, then compare answers,
 * log lines and file bytes. One fixture keeps the save in the local folder, the other in a fake
 * cloud container whose file the tests alter behind the manager's back. To learn what a restart
 * would find, a test builds a second manager, whose memory starts without the first one's changes.
 * Dumping has to be enabled before a write reaches a file, and the success of a queued write shows
 * after finishBackgroundWrites.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"

#include "Game/Progress/SaveTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives a test a manager with dumping already enabled, so a plain writeSave reaches the disk
// unless the test defers it.
class SaveTransactionTest : public SaveStorageTest
{
protected:
    // Tests replace this manager midway. The assignment builds the new manager first and destroys
    // the old one after it, so both exist for a moment.
    std::unique_ptr<CloudSaveManager> _manager;

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        _manager = makeManager();
        _manager->enableSaveDumping();
    }

    // Counts the successful save dumps by matching the start of a log line: rfind with position 0
    // can match only there. A dump that logs saveResult=0 is not counted. The lines come from
    // LogRecorder's static list, not from the argument.
    static int saveDumps(const LogRecorder&)
    {
        const auto& lines = LogRecorder::lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("CloudSaveManager::dumpSaveContentsToFile saveResult=1", 0) == 0;
        }));
    }
};

// The save lives in a cloud container that the fake grants at once.
class SaveForegroundTest : public SaveStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _manager;
    // Not owned: the manager takes the fake over in SetUp, so this pointer is good only as long as
    // that manager lives.
    FakeCloudSave* _cloud = nullptr;
    std::string _cloudFile;

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        auto cloud = std::make_unique<FakeCloudSave>();
        cloud->directory = _documents.path() + "/cloud";
        std::filesystem::create_directory(cloud->directory);
        _cloudFile = cloud->directory + "/kv2.mrwsave";
        _cloud = cloud.get();
        // 2 selects the cloud and 1 the local folder. It is set before the manager is made and
        // authenticated, so the first write below already lands in the cloud file.
        _storage = 2;
        _manager = makeManager(std::move(cloud));
        _manager->authenticateCloud(nullptr);
        _manager->enableSaveDumping();
        ASSERT_TRUE(_manager->writeSave("profile.mrw", "mine", -1));
        // Forgets the calls made during the set-up, so a test compares just those its own steps
        // cause.
        _calls.clear();
    }

    // Copies the archive by its used length, since its bytes may hold zeros that would end a C
    // string early. The result lines up with the cloud file from byte 13 on, because the file's 13
    // leading bytes are not part of the archive.
    std::string memory() const
    {
        return std::string(_manager->getSaveMemoryArchive(),
                           static_cast<std::size_t>(_manager->getSaveMemoryArchiveUsed()));
    }
};

} // namespace

// Deferred calls answer true although nothing is written, so true means accepted here, not stored.
// The last part shows the same for a cache write that goes to the background writer and fails
// there.
TEST_F(SaveTransactionTest, DeferredChangesAreCountedAndAnswerTrueWithoutTouchingTheFile)
{
    struct Case
    {
        const char* what;
        // Brings a fresh manager into the state that defers its writes; the noDump case needs
        // none, as the flag alone defers each call.
        std::function<void(CloudSaveManager&)> open;
        bool noDump;
    };
    const Case cases[] = {
        {"noDump", [](CloudSaveManager&) {}, true},
        {"transaction", [](CloudSaveManager& m) { m.startSaveTransaction(); }, false},
        {"scene change", [](CloudSaveManager& m) { m.startSceneTransitionTransaction(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh manager starts the call count at zero and drops the transaction the previous
        // case left open.
        _manager = makeManager();
        _manager->enableSaveDumping();
        c.open(*_manager);
        EXPECT_TRUE(_manager->writeSave("a", "1", -1, c.noDump));
        EXPECT_TRUE(_manager->removeSave("a", c.noDump));
        EXPECT_TRUE(_manager->writeCache("c", "1", -1, c.noDump));
        // Two save calls and one cache call make 3: both kinds share one counter, and noDump calls
        // count even with no transaction open.
        EXPECT_EQ(_manager->getSaveCallsInTransaction(), 3);
        EXPECT_FALSE(exists("kv2.mrwsave"));
        EXPECT_FALSE(exists("cache.mrwsave"));
    }

    _manager = makeManager();
    _manager->enableSaveDumping();
    EXPECT_TRUE(_manager->writeSave("a", "1", -1));
    EXPECT_TRUE(exists("kv2.mrwsave"));
    // A directory under the temporary file's name makes the coming cache write fail. The call has
    // answered true by then, so the failure shows only in the dirty flag, once the writer is done.
    std::filesystem::create_directory(doc("mrwtmp.mrwsave"));
    EXPECT_TRUE(_manager->writeCache("c", "1", -1)) << "handed to the writer";
    _manager->finishBackgroundWrites();
    EXPECT_TRUE(_manager->isCacheArchiveDirty()) << "the write's result";
}

// Transactions nest by depth: three starts need three finishes, and the first two finishes write
// nothing. The count runs across all levels: a, b and d written, c cached and a removed give the 5
// in the log.
TEST_F(SaveTransactionTest, NestedTransactionsWriteOnceWhenTheOutermostFinishes)
{
    LogRecorder log;
    _manager->startSaveTransaction();
    _manager->writeSave("a", "1", -1);
    _manager->startSaveTransaction();
    _manager->writeSave("b", "2", -1);
    _manager->writeCache("c", "3", -1);
    _manager->startSaveTransaction();
    _manager->writeSave("d", "4", -1);
    _manager->removeSave("a");
    _manager->finishSaveTransaction();
    _manager->finishSaveTransaction();
    EXPECT_FALSE(exists("kv2.mrwsave"));

    _manager->finishSaveTransaction();
    EXPECT_TRUE(log.has("CloudSaveManger::finishSaveTransaction received 5 save calls inside transaction"));
    // The log line and the cache file are looked at after the writer is done, since the cache goes
    // through it.
    _manager->finishBackgroundWrites();
    EXPECT_EQ(saveDumps(log), 1);
    EXPECT_TRUE(exists("cache.mrwsave"));
    EXPECT_EQ(_manager->getSaveCallsInTransaction(), 0);

    // The death test runs its statement in a child process, so the manager here is not harmed by
    // the unmatched finish.
    EXPECT_DEATH(_manager->finishSaveTransaction(), "finishSaveTransaction without a matching startSaveTransaction");
}

// Unlike save transactions, scene changes do not nest: a second start is logged and the first
// finish ends them both. When the two kinds overlap, whichever ends last does the write, in either
// order.
TEST_F(SaveTransactionTest, SceneChangeDefersToItsEndOrToTheEndOfATransactionStillOpen)
{
    LogRecorder log;
    _manager->startSceneTransitionTransaction();
    _manager->startSceneTransitionTransaction();
    EXPECT_TRUE(log.has("CloudSaveManger::startSceneTransitionTransaction. Just so you know - someone already started that."));
    _manager->writeSave("a", "1", -1);
    EXPECT_FALSE(exists("kv2.mrwsave"));
    _manager->finishSceneTransitionTransaction();
    EXPECT_TRUE(exists("kv2.mrwsave"));
    EXPECT_TRUE(log.has("CloudSaveManger::finishSceneTransitionTransaction received 1 save calls inside transaction"));
    EXPECT_FALSE(_manager->isSceneTransitionTransactionInProgress());

    const std::string before = fileBytes("kv2.mrwsave");
    _manager->startSceneTransitionTransaction();
    _manager->startSaveTransaction();
    _manager->writeSave("b", "2", -1);
    // The save transaction is still open, so this finish must leave the file as it was; the write
    // of b comes with finishSaveTransaction.
    _manager->finishSceneTransitionTransaction();
    EXPECT_EQ(fileBytes("kv2.mrwsave"), before);
    _manager->finishSaveTransaction();
    EXPECT_NE(fileBytes("kv2.mrwsave"), before);

    // A save transaction that ends inside a scene change leaves the flush to the scene change.
    const std::string second = fileBytes("kv2.mrwsave");
    _manager->startSceneTransitionTransaction();
    _manager->startSaveTransaction();
    _manager->writeSave("c", "3", -1);
    _manager->finishSaveTransaction();
    EXPECT_EQ(fileBytes("kv2.mrwsave"), second);
    _manager->finishSceneTransitionTransaction();
    EXPECT_NE(fileBytes("kv2.mrwsave"), second);

    EXPECT_DEATH(_manager->finishSceneTransitionTransaction(), "mbSceneTransitionTransactionInProgress == true");
}

// With dumping disabled a write answers false, unlike a deferred one, yet the change stays in
// memory. After enabling, one dump is enough for a new manager to read both the save and the cache
// entry.
TEST_F(SaveTransactionTest, NothingReachesTheDiskBeforeDumpingIsEnabledThenEverythingDoes)
{
    _manager = makeManager();
    LogRecorder log;
    EXPECT_FALSE(_manager->writeSave("profile.mrw", "p", -1));
    _manager->writeCache("giftManager.mrw", "g", -1);
    EXPECT_TRUE(log.has("CloudSaveManager::dumpSaveContentsToFile DUMPING DISABLED"));
    EXPECT_FALSE(exists("kv2.mrwsave"));
    EXPECT_FALSE(exists("cache.mrwsave"));

    _manager->enableSaveDumping();
    EXPECT_TRUE(log.has("CloudSaveManager::enableSaveDumping"));
    EXPECT_TRUE(_manager->dumpSaveContentsToFile());
    _manager = makeManager();
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("p"));
    EXPECT_EQ(_manager->readCache("giftManager.mrw"), withZero("g"));
}

// An open transaction holds back the dump but not the rest of the notice: the cloud presenter is
// removed all the same.
TEST_F(SaveTransactionTest, BackgroundDumpsUnlessATransactionIsOpen)
{
    auto cloud = std::make_unique<FakeCloudSave>();
    FakeCloudSave* fake = cloud.get();
    _manager = makeManager(std::move(cloud));
    _manager->enableSaveDumping();
    _manager->startSaveTransaction();
    _manager->writeSave("a", "1", -1);

    LogRecorder log;
    _manager->appDidEnterBackground();
    EXPECT_TRUE(log.has("  not dumping. currently in transaction."));
    EXPECT_FALSE(exists("kv2.mrwsave"));
    EXPECT_EQ(fake->presenterRemoves, 1);

    _manager->writeSave("b", "2", -1, true);
    _manager->finishSaveTransaction();
    // Left in memory by noDump after the transaction has been written, so the next notice has
    // something to dump and the file must change.
    _manager->writeSave("c", "3", -1, true);
    const std::string before = fileBytes("kv2.mrwsave");
    _manager->appDidEnterBackground();
    EXPECT_TRUE(log.has("  dumping save from memory to disk. success=1"));
    EXPECT_NE(fileBytes("kv2.mrwsave"), before);
}

// The process may end in the middle of a scene change (a window closed during a fade): what the
// change has written so far is whole, and the disk gets it; a group of writes cut open does not.
TEST_F(SaveTransactionTest, LeavingDuringASceneChangeWritesWhatItHoldsButNoHalfGroup)
{
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "level 2", -1));
    _manager->startSceneTransitionTransaction();
    _manager->writeSave("profile.mrw", "level 3", -1);
    _manager->writeSave("board.mrw", "", -1);
    // The scene change keeps level 3 in memory, so a second manager still finds level 2 on disk.
    // This gives the later check its starting point.
    ASSERT_EQ(makeManager()->readSave("profile.mrw"), withZero("level 2"));

    LogRecorder log;
    _manager->appDidEnterBackground();
    EXPECT_TRUE(log.has("  dumping save from memory to disk during a scene change. success=1"));
    EXPECT_EQ(makeManager()->readSave("profile.mrw"), withZero("level 3"));

    // A group opened across the notice: its first half stays off the disk.
    _manager->startSaveTransaction();
    _manager->writeSave("profile.mrw", "level 4, no achievements yet", -1);
    _manager->appWillTerminate();
    EXPECT_TRUE(log.has("  not dumping. currently in transaction."));
    EXPECT_EQ(makeManager()->readSave("profile.mrw"), withZero("level 3"));
    _manager->finishSaveTransaction();
    // The notices closed neither the scene change nor the transaction, so the test ends both
    // itself, the inner one first.
    _manager->finishSceneTransitionTransaction();
}

TEST_F(SaveTransactionTest, TheEndOfTheProcessRunsTheUnfinishedChangesUndoOnceThenWritesItsResult)
{
    ASSERT_TRUE(_manager->writeSave("coins.mrw", "100", -1));
    // Paid for a board that holds no saved state yet.
    ASSERT_TRUE(_manager->writeSave("coins.mrw", "80", -1));
    int undone = 0;
    // The callback holds a reference to a local counter, while the manager outlives the test body.
    // It therefore has to be used up or cleared before the test returns, as both callbacks here
    // are.
    _manager->setUnfinishedChangeUndo([&] {
        ++undone;
        _manager->writeSave("coins.mrw", "100", -1);
    });
    _manager->startSceneTransitionTransaction();
    // Going to the background is no end: the change may still finish.
    _manager->appDidEnterBackground();
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(makeManager()->readSave("coins.mrw"), withZero("80"));

    // The undo writes 100 while the scene change still defers, so the notice has to run it first
    // and dump afterwards. The second notice finds no undo left, which keeps the count at 1.
    _manager->appWillTerminate();
    _manager->appWillTerminate();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(_manager->hasUnfinishedChangeUndo());
    EXPECT_EQ(makeManager()->readSave("coins.mrw"), withZero("100"));

    // Once the change is whole its owner takes the undo back, and the end changes nothing.
    _manager->setUnfinishedChangeUndo([&] { ++undone; });
    _manager->clearUnfinishedChangeUndo();
    _manager->appWillTerminate();
    EXPECT_EQ(undone, 1);
    _manager->finishSceneTransitionTransaction();
}

// A local deletion replaces the save and the cache with empty archives, does not rotate the
// backups, and leaves the manager usable: p3 can be written and read at once.
TEST_F(SaveTransactionTest, DeletingTheWholeLocalSaveLeavesEmptyContainersAndTheBackups)
{
    _manager->writeSave("profile.mrw", "p1", -1);
    _manager->finishBackgroundWrites(); // else the two dumps are one
    _manager->writeSave("profile.mrw", "p2", -1);
    _manager->writeCache("giftManager.mrw", "g", -1);
    const std::string backup = fileBytes("kv2.mrwsave.bk0");
    // Without this, the comparison after the deletion could pass on two empty strings.
    ASSERT_FALSE(backup.empty());

    _manager->deleteWholeSave();
    for (const char* name : {"kv2.mrwsave", "cache.mrwsave"})
    {
        SCOPED_TRACE(name);
        const std::string file = fileBytes(name);
        // The archive begins at byte 0 here, without the 13 bytes that precede it in a dumped
        // save, so the checks below take the whole file.
        EXPECT_EQ(file.substr(0, 2), "PK");
        EXPECT_TRUE(CloudSaveManager::isValidArchive(file.data(), static_cast<std::int64_t>(file.size()), 0, 0));
        EXPECT_FALSE(CloudSaveManager::doesMemoryArchiveContain(file.data(), static_cast<std::int64_t>(file.size()),
                                                                "profile.mrw"));
    }
    EXPECT_EQ(fileBytes("kv2.mrwsave.bk0"), backup);
    EXPECT_EQ(_manager->readSave("profile.mrw"), "");
    _manager->writeSave("profile.mrw", "p3", -1);
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("p3"));
}

// Returning to the foreground compares the cloud file with memory. A changed, readable file is
// reloaded; a damaged or missing one leaves memory as it was.
TEST_F(SaveForegroundTest, CloudSaveIsReloadedOnlyWhenTheFileChangedAndMemoryHoldsNothingNew)
{
    std::string oneByte = testsupport::readFile(_cloudFile);
    oneByte[13 + 10] ^= 0x01; // the first entry's modification time: the archive stays whole
    const std::string archive = oneByte.substr(13);
    // Bytes 8 to 11 hold the archive's checksum, lowest byte first: 0x11223344 would be stored as
    // 44 33 22 11. It is computed again after the flipped bit, so the case tests a changed save
    // and not a checksum that does not match.
    const std::uint32_t crc = Crc32(archive.data(), archive.size());
    for (int i = 0; i < 4; ++i)
        oneByte[8 + i] = static_cast<char>(crc >> (8 * i));

    struct Case
    {
        const char* what;
        // "-" removes the file instead.
        std::string file; // "" keeps the file as the dump left it
        const char* logLine;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> reload = {"pause", "clouds", "cleanup", "main menu", "resume"};
    // The order matters: after the reload case memory holds the edited archive while the file is
    // put back to the dumped one, so "same file" has to come before it.
    const Case cases[] = {
        {"same file", "", "CloudSaveManager::appWillEnterForeground - Save did not change. Carry on.", {"pause", "resume"}},
        {"one byte differs", oneByte, "CloudSaveManager::appWillEnterForeground - Save did change. Reloading.", reload},
        {"not an archive", oneByte.substr(0, 13) + "garbage",
         "CloudSaveManager::appWillEnterForeground - Save could not be read. Keeping memory.", {"pause", "resume"}},
        {"missing", "-", "CloudSaveManager::appWillEnterForeground - Save could not be read. Keeping memory.",
         {"pause", "resume"}},
    };
    const std::string dumped = testsupport::readFile(_cloudFile);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        _calls.clear();
        if (c.file == "-")
            std::remove(_cloudFile.c_str());
        else if (!c.file.empty())
            _documents.write("cloud/kv2.mrwsave", c.file);
        // Taken anew in each case, because the reload case changes what memory holds for those
        // after it.
        const std::string before = memory();
        LogRecorder log;
        _manager->appWillEnterForeground();
        EXPECT_TRUE(log.has(c.logLine));
        EXPECT_EQ(_calls, c.calls);
        const bool reloaded = c.calls == reload;
        EXPECT_EQ(memory(), reloaded ? c.file.substr(13) : before);
        _documents.write("cloud/kv2.mrwsave", dumped);
        if (reloaded)
            _manager->readCache("any"); // the cache buffer was cleared for a reload from its file
    }
    // One for each of the four cases: the presenter is added and the container synced even when
    // the file turns out unreadable or missing.
    EXPECT_EQ(_cloud->presenterAdds, 4);
    EXPECT_EQ(_cloud->syncs, 4);
}

// Memory with changes not yet dumped wins over the other device's file; once it is dumped, the
// other device's next save replaces it.
TEST_F(SaveForegroundTest, FileFromAnotherDeviceReplacesMemoryAndDirtyMemoryNeverReloads)
{
    // Another device wrote its own save into the shared container.
    {
        // Copying the fake keeps its directory, so this second manager works on the same container
        // file.
        auto other = std::make_unique<FakeCloudSave>(*_cloud);
        auto device = makeManager(std::move(other));
        device->authenticateCloud(nullptr);
        device->enableSaveDumping();
        device->readSave("profile.mrw");
        device->writeSave("profile.mrw", "theirs", -1);
    }
    _manager->writeSave("profile.mrw", "unsaved", -1, true);
    LogRecorder log;
    _manager->appWillEnterForeground();
    EXPECT_TRUE(log.has("CloudSaveManager::appWillEnterForeground isCurrentSaveDumped=0"));
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("unsaved"));
    EXPECT_EQ(_calls, (std::vector<std::string>{"pause", "resume"}));

    // This write is dumped, so memory holds nothing new and the next notice is free to reload.
    _manager->writeSave("profile.mrw", "mine again", -1);
    auto third = makeManager(std::make_unique<FakeCloudSave>(*_cloud));
    third->authenticateCloud(nullptr);
    third->enableSaveDumping();
    third->writeSave("profile.mrw", "theirs", -1);
    _calls.clear();
    _manager->appWillEnterForeground();
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("theirs"));
    EXPECT_EQ(_calls, (std::vector<std::string>{"pause", "clouds", "cleanup", "main menu", "resume"}));
}

// With local storage the notice does nothing. If the cloud account is gone, the manager switches
// to local storage, empties the memory archive, and opens a scene change that is still in progress
// when the call returns.
TEST_F(SaveForegroundTest, LocalStorageChecksNothingAndAChangedCloudStateSwitchesStorage)
{
    _storage = 1;
    _manager->appWillEnterForeground();
    EXPECT_TRUE(_calls.empty());
    EXPECT_EQ(_cloud->syncs, 0);

    _storage = 2;
    _cloud->signedIn = false; // signed out while in the background
    _manager->appWillEnterForeground();
    EXPECT_EQ(_calls, (std::vector<std::string>{"clouds", "cleanup", "main menu"}));
    EXPECT_EQ(_storage, 1);
    EXPECT_EQ(_manager->getSaveMemoryArchiveUsed(), 0);
    EXPECT_EQ(_manager->getSaveMemoryArchive()[0], 0);
    EXPECT_TRUE(_manager->isSceneTransitionTransactionInProgress());

    // The flag is cleared inside the death test's child process, so the fixture's own value stays
    // true here.
    EXPECT_DEATH(
        {
            _staticConfigInitialized = false;
            _manager->appWillEnterForeground();
        },
        "Loading::IsStaticConfigInitialized");
}

// The cloud deletion goes through the container and clears memory; unlike the local one, it leaves
// no empty cache file behind.
TEST_F(SaveForegroundTest, DeletingACloudSaveEmptiesTheContainerOnly)
{
    _manager->deleteWholeSave();
    EXPECT_EQ(_cloud->deletes, 1);
    EXPECT_FALSE(exists("cache.mrwsave"));
    EXPECT_EQ(_manager->getSaveMemoryArchive()[0], 0);
}

// A manager that could not read the save must not write it: its memory lacks the file's entries,
// and a dump would replace them with the few it holds.
TEST_F(SaveForegroundTest, FailedCloudAccessWritesNothingOverTheUnreadSave)
{
    const std::string before = testsupport::readFile(_cloudFile);
    _cloud->accessFails = true;
    EXPECT_FALSE(_manager->writeSave("profile.mrw", "lost?", -1));
    EXPECT_TRUE(_manager->isSaveArchiveDirty()) << "kept for the next dump";
    EXPECT_EQ(testsupport::readFile(_cloudFile), before);
    EXPECT_EQ(_manager->getSaveMRWFileVersion(), 0);

    // The copy is made while accessFails is set, so this manager fails from its very first read.
    auto cloud = std::make_unique<FakeCloudSave>(*_cloud);
    FakeCloudSave* access = cloud.get();
    auto fresh = makeManager(std::move(cloud));
    fresh->authenticateCloud(nullptr);
    fresh->enableSaveDumping();
    LogRecorder log;
    EXPECT_EQ(fresh->readSave("profile.mrw"), "");
    EXPECT_TRUE(log.has("Reading save failed. The save is not written until it can be read."));
    EXPECT_FALSE(fresh->writeSave("profile.mrw", "fresh", -1));
    EXPECT_EQ(testsupport::readFile(_cloudFile), before);
    access->accessFails = false; // reachable again, but memory never held the file's entries
    // Access works again, but memory holds just the "fresh" entry, so the dump still has to be
    // refused.
    EXPECT_FALSE(fresh->dumpSaveContentsToFile());
    EXPECT_EQ(testsupport::readFile(_cloudFile), before);
}

// No case calls finishBackgroundWrites before reading, so each way of reading has to give the
// queued text by itself, including a second manager made while the first is alive.
TEST_F(SaveTransactionTest, ABackgroundWriteIsSeenByEveryReadThatFollowsIt)
{
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "before", -1));
    const std::string path = doc("kv2.mrwsave");
    struct Case
    {
        const char* what;
        std::function<std::string()> read;
    };
    const Case cases[] = {
        {"memory", [&] { return _manager->readSave("profile.mrw"); }},
        {"the container read back", [&] {
             std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
             std::int32_t version = 0;
             std::uint32_t checksum = 0;
             // The call fills the buffer with the archive alone, so the entry is looked up from
             // its first byte and not from byte 13.
             const std::int64_t used = _manager->readMRWFileToMemory(path, buffer.data(), CloudSaveManager::kArchiveCapacity,
                                                                      version, checksum);
             return CloudSaveManager::readMemoryArchive(buffer.data(), used, "profile.mrw");
         }},
        {"a restart", [&] { return makeManager()->readSave("profile.mrw"); }},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = "round " + std::to_string(++round);
        ASSERT_TRUE(_manager->writeSaveInBackground("profile.mrw", text.c_str(), -1));
        EXPECT_FALSE(_manager->isSaveArchiveDirty()) << "handed to the writer";
        EXPECT_EQ(c.read(), withZero(text));
    }
    // A burst of saves ends with the newest on disk, and the backups are whole containers.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(_manager->writeSaveInBackground("profile.mrw", std::to_string(i).c_str(), -1));
    EXPECT_EQ(makeManager()->readSave("profile.mrw"), withZero("19"));
    EXPECT_EQ(_manager->getMRWFileVersion(doc("kv2.mrwsave.bk0")), CloudSaveManager::kCurrentSaveVersion);
    EXPECT_EQ(_manager->getMRWFileVersion(doc("kv2.mrwsave.bk1")), CloudSaveManager::kCurrentSaveVersion);
    EXPECT_FALSE(exists("kv2.mrwsave.bk2"));
}

TEST_F(SaveTransactionTest, ABackgroundWriteWaitsForTransactionsAndNeverUndoesADeletion)
{
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "on disk", -1));
    const std::string before = fileBytes("kv2.mrwsave");
    _manager->startSaveTransaction();
    ASSERT_TRUE(_manager->writeSaveInBackground("profile.mrw", "in the transaction", -1));
    // Waiting here gives a write that had been queued despite the transaction time to reach the
    // file, where the comparison would show it.
    _manager->finishBackgroundWrites();
    EXPECT_EQ(fileBytes("kv2.mrwsave"), before) << "counted, as any write in a transaction";
    EXPECT_EQ(_manager->getSaveCallsInTransaction(), 1);
    _manager->finishSaveTransaction();
    EXPECT_EQ(makeManager()->readSave("profile.mrw"), withZero("in the transaction"));

    // The deletion follows a write that may still be queued; if that write landed afterwards, the
    // restart would read "deleted" instead of nothing.
    ASSERT_TRUE(_manager->writeSaveInBackground("profile.mrw", "deleted", -1));
    _manager->deleteWholeSave();
    EXPECT_EQ(makeManager()->readSave("profile.mrw"), "");
}

TEST_F(SaveTransactionTest, GoingToTheBackgroundLeavesNothingOnTheWriter)
{
    // Inside a transaction the background does not dump, yet what was queued is on disk.
    ASSERT_TRUE(_manager->writeSaveInBackground("profile.mrw", "queued", -1));
    // Opened after the write was queued, so the transaction blocks the notice's own dump but not
    // the write already handed over.
    _manager->startSaveTransaction();
    _manager->appDidEnterBackground();
    const std::string file = fileBytes("kv2.mrwsave");
    // Looks the entry up in the file's own bytes, past the 13 leading ones, so the text cannot
    // come from the manager's memory.
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(file.data() + 13, static_cast<std::int64_t>(file.size()) - 13,
                                                  "profile.mrw"),
              withZero("queued"));
    _manager->finishSaveTransaction();
}
