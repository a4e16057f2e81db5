/*
 * Checks that file writes run on a writer thread while play goes on, and that entries outlive slow
 * syncs, failing disks and the end of the app. The fixture replaces the sync call and the clock,
 * so a test decides how long a sync takes, whether it fails and when a retry is due. A failure
 * travels from the writer through the main queue back to the manager, so tests first wait for the
 * writer, then drain the queue, and only then look at the outcome. Reads through the manager show
 * the newest entries; onDisk and a second manager show what has reached the files.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/SaveWriter.h"

#include "Game/Progress/SaveTestFixture.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace {

// A file layer whose sync is slow or failing, and that counts the syncs of each thread.
struct SyncLayer
{
    // Atomic because the test thread sets these while the writer thread may be reading them.
    static inline std::atomic<int> delayMs{0};
    static inline std::atomic<bool> failing{false};
    static inline std::mutex mutex;
    static inline std::thread::id mainThread;
    static inline int onMain = 0;
    static inline int elsewhere = 0;

    // Stands in for fsync and keeps its contract: 0 on success, -1 with errno set on failure. The
    // count goes up before the outcome is known, so failed tries are counted too.
    static int sync(int fd)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++(std::this_thread::get_id() == mainThread ? onMain : elsewhere);
        }
        // Sleeps after the lock is released; otherwise a test asking for the counts would wait for
        // the slow sync as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        // Read after the delay, so the value at the end of the sleep decides the outcome, not the
        // one at its start.
        if (failing)
        {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    static int mainSyncs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return onMain;
    }
    static int writerSyncs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return elsewhere;
    }
};

class SaveBackgroundTest : public SaveStorageTest
{
protected:
    std::unique_ptr<CloudSaveManager> _manager;
    engine::ClockTime _now{1000, 0};

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        // The queue is shared by the whole process; clearing it keeps notices from an earlier test
        // away from this manager.
        engine::MainQueue::getInstance()->clear();
        // The source reads _now through this, so it must be taken away again before the fixture is
        // gone; TearDown does that.
        engine::Clock::setSource([this](engine::ClockTime* out) {
            *out = _now;
            return true;
        });
        _manager = makeManager();
        _manager->enableSaveDumping();
        // Puts a known first state on disk. Tests compare against "round 1" and "none" to show
        // that a write has not landed.
        ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 1", -1));
        ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "none", -1)); // loaded at the start, as in the game
        // These first writes must be over before the counters are zeroed and the sync call is
        // replaced, or their syncs would be counted in the test.
        _manager->finishBackgroundWrites();
        SyncLayer::mainThread = std::this_thread::get_id();
        SyncLayer::onMain = SyncLayer::elsewhere = 0;
        CloudSaveManager::SetSyncCall(&SyncLayer::sync);
    }
    void TearDown() override
    {
        // Makes the sync quick and working again before the manager goes. The replaced call and
        // the clock source outlive the manager, so whatever it still does while being destroyed
        // finds both in place.
        SyncLayer::delayMs = 0;
        SyncLayer::failing = false;
        _manager.reset();
        CloudSaveManager::SetSyncCall(nullptr);
        engine::MainQueue::getInstance()->clear();
        engine::Clock::setSource(nullptr);
        SaveStorageTest::TearDown();
    }

    std::string profileOnDisk() { return onDisk("kv2.mrwsave", "profile.mrw"); }
    // Reads the file into a buffer of its own, past the manager's in-memory archive, so the answer
    // is what a restart would find. A used size below one gives an empty string.
    std::string onDisk(const std::string& file, const std::string& entry)
    {
        std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
        std::int32_t version = 0;
        std::uint32_t checksum = 0;
        const std::int64_t used = _manager->readMRWFileToMemory(doc(file), buffer.data(),
                                                                CloudSaveManager::kArchiveCapacity, version, checksum);
        return CloudSaveManager::readMemoryArchive(buffer.data(), used, entry);
    }
    void advance(double seconds)
    {
        // The cast drops fractions, so advance(0.5) would not move the clock at all.
        _now.seconds += static_cast<std::int64_t>(seconds);
        // Timers due at the new time run here, on the test thread. A retry started this way is
        // only handed to the writer, so callers still wait for it afterwards.
        engine::MainQueue::getInstance()->drain();
    }
};

} // namespace

TEST_F(SaveBackgroundTest, EveryDumpOfPlayReturnsBeforeTheSlowSyncAndAReadOfTheFileSeesIt)
{
    // One sync takes 150 ms and the limit below is 100 ms, so waiting for even a single one fails
    // the test.
    SyncLayer::delayMs = 150;
    const auto started = std::chrono::steady_clock::now();
    // True means that the entry was accepted, not that it is on disk; the next test gets true
    // while syncs fail.
    EXPECT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
    EXPECT_TRUE(_manager->writeCache("giftManager.mrw", "gifts", -1));
    EXPECT_TRUE(_manager->writeSettings("settings.mrw", "{}", -1));
    _manager->startSaveTransaction(); // as a board move's snapshot does
    _manager->writeSave("Board/currBoard.mrw", "cells", -1);
    _manager->removeSave("Board/prevBoard.mrw");
    _manager->finishSaveTransaction();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::milliseconds(100)) << "a sync waited on";
    EXPECT_EQ(SyncLayer::mainSyncs(), 0);

    // The file read waits for the write still on the writer, never answering the older file.
    EXPECT_EQ(profileOnDisk(), withZero("round 2"));
    EXPECT_EQ(_manager->readSettings("settings.mrw"), withZero("{}"));
    EXPECT_EQ(_manager->readSave("Board/currBoard.mrw"), withZero("cells"));
    // The reads above may wait for the writer, but must not do its sync themselves.
    EXPECT_EQ(SyncLayer::mainSyncs(), 0);
    EXPECT_GT(SyncLayer::writerSyncs(), 0);
    EXPECT_FALSE(_manager->isSaveArchiveDirty());
}

TEST_F(SaveBackgroundTest, AFailedBackgroundWriteIsLoggedHereAndTriedAgainLaterUntilItLands)
{
    LogRecorder log;
    SyncLayer::failing = true;
    EXPECT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
    // waitIdle ends once the writer has finished its try, but the manager learns of the failure
    // only when the main queue is drained.
    SaveWriter::Shared().waitIdle();
    engine::MainQueue::getInstance()->drain(); // the writer's notice
    EXPECT_TRUE(log.hasPrefix("CloudSaveManager: writing " + doc("kv2.mrwsave") + " failed (flushing it failed"));
    EXPECT_TRUE(_manager->isSaveArchiveDirty());
    // A failed sync leaves the earlier file in place, so the disk still answers with the complete
    // old state.
    EXPECT_EQ(profileOnDisk(), withZero("round 1"));

    // Still failing: each retry waits longer than the one before.
    advance(1);
    // The write failed at clock 1000 and the first retry runs at 1001. It fails as well, and
    // draining its notice sets the next one two seconds later, for 1003.
    SaveWriter::Shared().waitIdle();
    EXPECT_TRUE(log.has("CloudSaveManager: trying the failed save writes again"));
    engine::MainQueue::getInstance()->drain();
    const int syncsAfterTwoTries = SyncLayer::writerSyncs();
    // The clock now reads 1002, one second short of the second retry, so the sync count must not
    // move.
    advance(1);
    SaveWriter::Shared().waitIdle();
    EXPECT_EQ(SyncLayer::writerSyncs(), syncsAfterTwoTries) << "the second retry waits two seconds";

    SyncLayer::failing = false;
    // At 1003 the second retry is due, and with the sync working again it lands.
    advance(1);
    _manager->finishBackgroundWrites();
    EXPECT_FALSE(_manager->isSaveArchiveDirty());
    EXPECT_EQ(profileOnDisk(), withZero("round 2"));
    EXPECT_EQ(SyncLayer::mainSyncs(), 0);
    // Moves far past any delay seen here, so a timer left over by mistake would run or still be
    // counted.
    advance(120);
    SaveWriter::Shared().waitIdle();
    EXPECT_EQ(engine::MainQueue::getInstance()->timerCount(), 0u) << "nothing left to retry";
}

TEST_F(SaveBackgroundTest, GoingToTheBackgroundDuringAWriteLandsTheNewestStateAndTheFailedOnes)
{
    // A write still syncing when the platform says the app goes away, and a newer one behind it.
    SyncLayer::delayMs = 100;
    EXPECT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
    EXPECT_TRUE(_manager->writeSave("profile.mrw", "round 3", -1));
    // Must not return before the newest state is on disk: after it, nothing is pending and the
    // file holds round 3, not just the write that was already under way.
    _manager->appDidEnterBackground();
    EXPECT_FALSE(SaveWriter::Shared().isPending(_manager.get(), 0));
    EXPECT_EQ(profileOnDisk(), withZero("round 3"));

    // Settings that failed on the writer are written on the way out.
    SyncLayer::delayMs = 0;
    SyncLayer::failing = true;
    EXPECT_TRUE(_manager->writeSettings("settings.mrw", "{\"music\": 0}", -1));
    SaveWriter::Shared().waitIdle();
    SyncLayer::failing = false;
    // The clock has not moved since the failure, so this write comes from going to the background
    // and not from a retry timer.
    _manager->appDidEnterBackground();
    // A new manager has none of the old one's memory, so what it reads came from the file.
    auto restarted = makeManager();
    EXPECT_EQ(restarted->readSettings("settings.mrw"), withZero("{\"music\": 0}"));
}

TEST_F(SaveBackgroundTest, ReadsWhileTheWriterBuildsAndSyncsSeeTheNewestEntriesAndTheFileEndsWithThem)
{
    // Keeps the writer busy for the length of the reads below.
    SyncLayer::delayMs = 100;
    const std::string board(60 * 1024, 'b');
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
    _manager->startSaveTransaction();
    ASSERT_TRUE(_manager->writeSave("Board/currBoard.mrw", board.c_str(), -1));
    // The leading slash is stripped, so the removal below, which names the entry without it, hits
    // the same one.
    ASSERT_TRUE(_manager->writeSave("/Board/prevBoard.mrw", "older", -1));
    _manager->finishSaveTransaction();
    // Behind the first two writes: a newer profile, a removal and a cache entry.
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 3", -1));
    ASSERT_TRUE(_manager->removeSave("Board/prevBoard.mrw"));
    ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "gifts", -1, true));
    // Confirms that a write is still under way. Had the writer finished already, the reads below
    // would not test the overlap at all.
    EXPECT_TRUE(SaveWriter::Shared().isPending(_manager.get(), 0));

    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("round 3"));
    EXPECT_EQ(_manager->readSave("./Board/currBoard.mrw"), withZero(board));
    EXPECT_FALSE(_manager->doesSaveExist("Board/prevBoard.mrw"));
    // The older text went to the writer before the removal, yet the read must already answer as if
    // the entry were gone.
    EXPECT_EQ(_manager->readSave("Board/prevBoard.mrw"), "");
    EXPECT_EQ(_manager->readCache("giftManager.mrw"), withZero("gifts"));
    EXPECT_TRUE(_manager->isCacheArchiveDirty()) << "counted only";

    _manager->finishBackgroundWrites();
    EXPECT_EQ(SyncLayer::mainSyncs(), 0);
    EXPECT_EQ(profileOnDisk(), withZero("round 3"));
    EXPECT_EQ(onDisk("kv2.mrwsave", "Board/currBoard.mrw"), withZero(board));
    // Searches the archive bytes directly, so the removal has to be in the rebuilt archive itself
    // and not merely in what the manager answers.
    EXPECT_FALSE(CloudSaveManager::doesMemoryArchiveContain(_manager->getSaveMemoryArchive(),
                                                            _manager->getSaveMemoryArchiveUsed(), "Board/prevBoard.mrw"));
    EXPECT_EQ(onDisk("kv2.mrwsave", "Board/prevBoard.mrw"), "");
    // finishBackgroundWrites completes what was handed over but does not start a dump for entries
    // that were only counted, so the value from SetUp is still there.
    EXPECT_EQ(onDisk("cache.mrwsave", "giftManager.mrw"), withZero("none")) << "the counted entry waits for a dump";
    EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("round 3"));
}

TEST_F(SaveBackgroundTest, EntriesWrittenWhileTheWritesFailAreToldOnceKeptAndLandWithTheRetry)
{
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        std::function<void()> mend;
    };
    // This is the path the writer writes to; a folder of that name makes opening the file fail, a
    // failure that comes before any sync.
    const std::string folder = doc("mrwtmp.mrwsave");
    for (const Case& c : {Case{"the disk refuses the sync", [] { SyncLayer::failing = true; },
                               [] { SyncLayer::failing = false; }},
                          Case{"a folder where the file is written", [&] { ::mkdir(folder.c_str(), 0755); },
                               [&] { ::rmdir(folder.c_str()); }}})
    {
        SCOPED_TRACE(c.name);
        // Starts each case with a manager that has no failure behind it, since the notice under
        // test comes once per run of failures.
        _manager = makeManager();
        _manager->enableSaveDumping();
        int told = 0;
        // Changes a copy of the current hooks, so the ones the fixture may have set stay in force.
        CloudSaveHooks hooks = _manager->getHooks();
        hooks.saveWriteFailed = [&told] { ++told; };
        _manager->setHooks(std::move(hooks));
        c.fail();
        ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
        ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "gifts", -1));
        // Both steps are needed before the next write: the try has to end, and its failure has to
        // reach the manager. Only then is "quests.mrw" written in the failing state.
        SaveWriter::Shared().waitIdle();
        engine::MainQueue::getInstance()->drain();
        ASSERT_TRUE(_manager->isSaveArchiveDirty());
        ASSERT_TRUE(_manager->writeSave("quests.mrw", "three", -1));
        SaveWriter::Shared().waitIdle();
        engine::MainQueue::getInstance()->drain();
        EXPECT_EQ(told, 1) << "once, not at every write";
        // Memory answers with the new entries while the file still holds the old round, so play
        // goes on during the failure.
        EXPECT_EQ(_manager->readSave("profile.mrw"), withZero("round 2"));
        EXPECT_EQ(_manager->readSave("quests.mrw"), withZero("three"));
        EXPECT_EQ(profileOnDisk(), withZero("round 1"));

        c.mend();
        // One second is the delay of the first retry. The wait that follows lets the writer finish
        // it.
        advance(1);
        _manager->finishBackgroundWrites();
        EXPECT_FALSE(_manager->isSaveArchiveDirty());
        EXPECT_FALSE(_manager->isCacheArchiveDirty());
        EXPECT_EQ(SyncLayer::mainSyncs(), 0);
        auto restarted = makeManager();
        EXPECT_EQ(restarted->readSave("profile.mrw"), withZero("round 2"));
        EXPECT_EQ(restarted->readSave("quests.mrw"), withZero("three"));
        EXPECT_EQ(restarted->readCache("giftManager.mrw"), withZero("gifts"));

        // The next case starts from the first round again.
        ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 1", -1));
        ASSERT_TRUE(_manager->removeSave("quests.mrw"));
        ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "none", -1));
        _manager->finishBackgroundWrites();
        // Lets leftover timers run out now, so that none fires during the next case.
        advance(120);
    }
}

TEST_F(SaveBackgroundTest, TheEndOfTheProcessDuringAWriteKeepsEveryEntryWrittenBeforeIt)
{
    SyncLayer::delayMs = 100;
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 2", -1));
    ASSERT_TRUE(_manager->writeSave("quests.mrw", "three", -1));
    // The file handed to the writer holds round 2, and round 3 exists in memory alone. Finishing
    // the pending write would therefore not be enough at the end.
    ASSERT_TRUE(_manager->writeSave("profile.mrw", "round 3", -1, true)); // counted, not handed over yet
    ASSERT_TRUE(_manager->writeCache("giftManager.mrw", "gifts", -1, true));
    EXPECT_TRUE(SaveWriter::Shared().isPending(_manager.get(), 0));
    // Dumps the counted entries too and returns with nothing pending, unlike
    // finishBackgroundWrites, which leaves them in memory.
    _manager->appWillTerminate();
    EXPECT_FALSE(SaveWriter::Shared().isPending(_manager.get(), 0));

    auto restarted = makeManager();
    EXPECT_EQ(restarted->readSave("profile.mrw"), withZero("round 3"));
    EXPECT_EQ(restarted->readSave("quests.mrw"), withZero("three"));
    EXPECT_EQ(restarted->readCache("giftManager.mrw"), withZero("gifts"));
}

TEST_F(SaveBackgroundTest, TheWriterBuildsAnArchiveOfEntriesThatDoNotDeflateUpToNearlyTheWholeCapacity)
{
    std::mt19937 random(7);
    // Three blocks of 307,200 bytes make 921,600, just under the 1,048,576 bytes of a megabyte,
    // and the values are spread so evenly that deflating gains next to nothing.
    std::vector<std::string> noise(3, std::string(300 * 1024, '\0'));
    for (std::string& text : noise)
        for (char& c : text)
            c = static_cast<char>(1 + random() % 255); // never zero: the entries end at their first
    // The transaction groups the three entries, so the writer has to deal with them together.
    _manager->startSaveTransaction();
    for (std::size_t i = 0; i < noise.size(); ++i)
        ASSERT_TRUE(_manager->writeSave("noise" + std::to_string(i) + ".mrw", noise[i].c_str(), -1));
    _manager->finishSaveTransaction();
    _manager->finishBackgroundWrites();

    EXPECT_EQ(SyncLayer::mainSyncs(), 0);
    // More than two blocks' worth, which shows that the data did not shrink and the archive really
    // is near its limit.
    EXPECT_GT(_manager->getSaveMemoryArchiveUsed(), 600 * 1024);
    for (std::size_t i = 0; i < noise.size(); ++i)
        EXPECT_EQ(onDisk("kv2.mrwsave", "noise" + std::to_string(i) + ".mrw"), withZero(noise[i])) << i;
    // The small entry from SetUp has to survive next to the large ones.
    EXPECT_EQ(profileOnDisk(), withZero("round 1"));
}
