/*
 * Drives TimeManager with a clock set by hand and checks when timed events finish, which callbacks
 * hear of it and what survives a save and reload. A typical test adds events, moves _now, calls
 * Update and compares the calls gathered in _seen. Saves go through CloudSaveManager, from which
 * restart() builds a second manager. The scheduled tests let the director's frames do the
 * updating, and the last test runs a separate program twice under faketime, so that the state
 * really passes between processes.
 */
#include "Foundation/TimeManager.h"

#include "Foundation/CloudSaveManager.h"
#include "Game/Progress/SaveTestFixture.h"

#include "director/Director.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Event = TimeManager::TimeEvent;

// A manager on a clock the test sets, saving into a documents directory of its own.
class TimeManagerTest : public ::testing::Test
{
protected:
    testsupport::TempDir _documents;
    std::int64_t _now = 1000;
    std::vector<std::pair<std::uint64_t, bool>> _seen; // (tag, finishedNow) in call order

    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        CloudSaveManager::GetInstance()->setHooks(hooks);
        // The clock is in place before a test makes its manager, so the first event already counts
        // from 1000 and not from the real time.
        TimeManager::SetClock([this] { return _now; });
    }
    void TearDown() override
    {
        // The manager goes before the clock and the save container it works with. The clock's
        // lambda captures this fixture, so it must be cleared before the fixture ends.
        TimeManager::Destroy();
        TimeManager::SetClock(nullptr);
        CloudSaveManager::DestroyInstance();
        engine::FileUtilsApple::getInstance()->setWritablePath("");
        engine::FileUtilsApple::getInstance()->setBundlePath("");
    }

    TimeManager* make()
    {
        TimeManager::Create();
        return TimeManager::GetInstance();
    }
    // Drops the manager and makes a new one from what was saved, as a restart does.
    TimeManager* restart()
    {
        TimeManager::Destroy();
        return make();
    }
    // Builds a callback that notes each call and answers `consume`. For an event that came due,
    // true keeps later callbacks from hearing of it; FinishEventNow tells them all whatever the
    // answer.
    TimeManager::Callback recorder(bool consume)
    {
        return [this, consume](const Event& event, bool finishedNow) {
            _seen.emplace_back(event.tag, finishedNow);
            return consume;
        };
    }
    // The manager gets these as opaque keys, so small distinct numbers serve in place of the
    // addresses of real owners.
    static const void* key(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }
    // Plants raw text as the manager's saved entry, which lets a test load content that Save would
    // not write.
    void writeEntry(const std::string& text)
    {
        CloudSaveManager::GetInstance()->writeSave(TimeManager::kEntryName, text.c_str(), -1, true);
    }
};

TEST_F(TimeManagerTest, AnEventRunsItsDeltaThenFinishesOnceWithTheCallbacks)
{
    TimeManager* manager = make();
    manager->addCallback(key(1), recorder(false), false);
    manager->AddEventIn(10, 7, false);
    EXPECT_EQ(manager->GetEventEndTime(7), 1010);

    // Added at 1000 with a delta of 10, the event ends at 1010. At 1009 one second is left and
    // nobody is called; at 1010 it is due, as the end itself counts.
    _now = 1009;
    manager->Update(0.5f);
    EXPECT_FLOAT_EQ(manager->GetTimeLeft(7), 1.0f);
    EXPECT_TRUE(_seen.empty());

    _now = 1010;
    manager->Update(0.5f);
    // The flag is false because Update found the event due; it is true for events ended through
    // FinishEventNow.
    EXPECT_EQ(_seen, (std::vector<std::pair<std::uint64_t, bool>>{{7, false}}));
    EXPECT_FALSE(manager->IsEventRunning(7));
    EXPECT_TRUE(manager->IsEventFinished(7));
    EXPECT_TRUE(manager->HasEvent(7));
    // A finished event stays known under its tag but is not announced again. Elapsed time adds up
    // the arguments of Update, 3 x 0.5, and does not follow the clock, which has moved by 10.
    manager->Update(0.5f);
    EXPECT_EQ(_seen.size(), 1u);
    EXPECT_DOUBLE_EQ(manager->GetElapsedTime(), 1.5);

    // Tags that are not there.
    EXPECT_FLOAT_EQ(manager->GetTimeLeft(99), -1.0f);
    EXPECT_EQ(manager->GetEventEndTime(99), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(manager->HasEvent(99));
    // Finishing or removing an unknown tag changes nothing and calls nobody.
    manager->FinishEventNow(99);
    manager->RemoveEvent(99);
    EXPECT_EQ(_seen.size(), 1u);
}

TEST_F(TimeManagerTest, DueEventsComeInEndThenTagOrderAndAConsumedOneStopsAtItsOwner)
{
    TimeManager* manager = make();
    manager->addCallback(key(2), recorder(false), false);
    // Key 1 comes first and consumes only tag 30.
    manager->addCallback(key(1), [this](const Event& event, bool now) {
        _seen.emplace_back(event.tag + 1000, now);
        return event.tag == 30;
    }, false);
    manager->AddEventIn(1, 30, false);
    manager->AddEventIn(1, 20, false);
    manager->AddEventIn(0, 40, false);
    _now = 1001;
    manager->Update(0.0f);
    // Tag 40 ends at 1000 and goes first although it was added last; 20 and 30 both end at 1001
    // and go by tag. Callbacks run in key order, not in the order of adding, so each 1000-based
    // entry precedes its plain one. Tag 30 has no plain entry because key 1 consumed it.
    EXPECT_EQ(_seen, (std::vector<std::pair<std::uint64_t, bool>>{
                         {1040, false}, {40, false}, {1020, false}, {20, false}, {1030, false}}));
}

TEST_F(TimeManagerTest, ARepeatingEventStartsAgainAndNeverFinishes)
{
    TimeManager* manager = make();
    manager->addCallback(key(1), recorder(false), false);
    manager->AddEventIn(5, 3, true);
    // The event was due at 1005 and the update comes two seconds late. The next round counts from
    // the update, 1007 + 5 = 1012, and not from the missed end, which would give 1010.
    _now = 1007;
    manager->Update(0.0f);
    EXPECT_TRUE(manager->IsEventRunning(3));
    EXPECT_FALSE(manager->IsEventFinished(3));
    EXPECT_EQ(manager->GetEventEndTime(3), 1012);
    EXPECT_EQ(manager->GetQueuedCount(), 1u);
    EXPECT_EQ(_seen.size(), 1u);
}

TEST_F(TimeManagerTest, FinishEventNowTellsEveryCallbackAndFreesTheTag)
{
    TimeManager* manager = make();
    // Both callbacks answer true. That would stop the walk for an event that came due, but here
    // key 2 must be called as well.
    manager->addCallback(key(1), recorder(true), false);
    manager->addCallback(key(2), recorder(true), false);
    manager->AddEventIn(10, 5, false);
    manager->FinishEventNow(5);
    EXPECT_EQ(_seen, (std::vector<std::pair<std::uint64_t, bool>>{{5, true}, {5, true}}));

    // The clock now reaches the event's original end, so a queue entry left behind would fire
    // here.
    _now = 1010;
    manager->Update(0.0f);
    EXPECT_EQ(_seen.size(), 2u) << "the next update stays silent";

    // Its queue entry went with it: the same tag may be added again.
    manager->AddEventIn(3, 5, false);
    EXPECT_TRUE(manager->IsEventRunning(5));
    // A count of one shows that the new entry is the sole one and no old entry for the tag is left
    // beside it.
    EXPECT_EQ(manager->GetQueuedCount(), 1u);
}

TEST_F(TimeManagerTest, AnAdRewardAddedAtTimeZeroFinishesAtTheNextUpdate)
{
    TimeManager* manager = make();
    manager->addCallback(key(1), recorder(false), false);
    const std::uint64_t currency = 2;
    const std::uint64_t amount = 25;
    // Shifts bind tighter than the bars, so this packs 2 into the low bits, the currency from bit
    // 32 and the amount from bit 48. The operands are 64-bit already; shifting a 32-bit int that
    // far would be undefined.
    const std::uint64_t tag = 2 | currency << 32 | amount << 48;
    // AddEventAt takes an absolute end, not a delta. Zero lies 1000 seconds before the test's
    // clock, so the event is overdue at once but still waits for Update to finish it.
    manager->AddEventAt(0, tag);
    EXPECT_LE(manager->GetTimeLeft(tag), 0.0f);
    manager->Update(0.016f);
    EXPECT_EQ(_seen, (std::vector<std::pair<std::uint64_t, bool>>{{tag, false}}));
}

TEST_F(TimeManagerTest, CallbacksKeepTheirFirstFormAndReplayFinishedEventsOnRequest)
{
    TimeManager* manager = make();
    manager->AddEventIn(0, 11, false);
    manager->AddEventIn(0, 12, false);
    manager->Update(0.0f);
    ASSERT_TRUE(manager->IsEventFinished(11));

    // Made before the first callback is added, so that it sees the log line of each addCallback
    // below.
    LogRecorder log;
    // The last argument asks for events that have already finished. Tags 11 and 12 are both
    // replayed although the recorder answers true the first time.
    manager->addCallback(key(1), recorder(true), true);
    EXPECT_EQ(_seen.size(), 2u) << "once per finished event, whatever it answers";
    EXPECT_TRUE(log.has("TimeManager::addCallback wasAdded: TRUE, listenersCount: 1"));

    int second = 0;
    // Key 1 is taken, so this callback is turned down and the count stays at one. Finishing tag 13
    // then shows which of the two was kept: _seen grows and `second` stays at zero.
    manager->addCallback(key(1), [&second](const Event&, bool) { return ++second > 0; }, false);
    EXPECT_TRUE(log.has("TimeManager::addCallback wasAdded: FALSE, listenersCount: 1"));
    manager->AddEventIn(1, 13, false);
    manager->FinishEventNow(13);
    EXPECT_EQ(second, 0) << "the key's first callback stays";
    EXPECT_EQ(_seen.back(), std::make_pair(std::uint64_t{13}, true));

    // Calling an empty std::function throws, so such a callback must not get into the list; no
    // line with a count of two may appear.
    manager->addCallback(key(2), TimeManager::Callback(), false);
    EXPECT_FALSE(log.has("TimeManager::addCallback wasAdded: TRUE, listenersCount: 2")) << "empty is ignored";
}

TEST_F(TimeManagerTest, ACallbackRemovedDuringTheWalkIsNotCalledAndAddedOnesWaitForTheNext)
{
    TimeManager* manager = make();
    int thirdCalls = 0;
    int lateCalls = 0;
    // Changes the list while it is being walked: key 3, not yet reached, is taken out, and key 2
    // is put in just after the current key. A walk over the live list would call the new one at
    // once or trip over the removed one.
    manager->addCallback(key(1), [&](const Event&, bool) {
        manager->removeCallback(key(3));
        // The comparison counts the call and answers false in one expression, so a call would show
        // in the counter without consuming the event.
        manager->addCallback(key(2), [&lateCalls](const Event&, bool) { return ++lateCalls < 0; }, false);
        return false;
    }, false);
    manager->addCallback(key(3), [&thirdCalls](const Event&, bool) { return ++thirdCalls < 0; }, false);
    manager->AddEventIn(1, 1, false);
    manager->FinishEventNow(1);
    EXPECT_EQ(thirdCalls, 0);
    EXPECT_EQ(lateCalls, 0);
}

TEST_F(TimeManagerTest, SavedEventsComeBackAndThosePastTheirEndFinishWithoutCallbacks)
{
    TimeManager* manager = make();
    manager->AddEventIn(100, 1, false);
    manager->AddEventIn(2000, 2, true);
    // An end of 900 against a clock of 1000 gives a delta of -100, the value looked up in the
    // saved text below.
    manager->AddEventAt(900, 3); // negative delta
    manager->Update(2.25f);      // finishes 3
    // Added after the update, so it is saved as running with its end at 1005. The clock stands at
    // 1050 when the entry is loaded, which makes this the event that ended in between.
    manager->AddEventIn(5, 4, false);
    ASSERT_TRUE(manager->IsEventFinished(3));
    manager->Save(false);

    // Negative values are written as two's complement.
    const std::string text = CloudSaveManager::GetInstance()->readSave(TimeManager::kEntryName);
    // -100 is stored as 2^64 - 100, which is 18446744073709551516.
    EXPECT_NE(text.find("\"delta\": 18446744073709551516"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    \"RunningEvents\""), std::string::npos) << "indented by four";

    _now = 1050;
    bool called = false;
    manager = restart();
    manager->addCallback(key(1), [&called](const Event&, bool) { return called = true; }, false);
    // Overdue events were finished while loading, so none is left in the queue for this update to
    // announce, even though a callback is now registered.
    manager->Update(0.0f);
    EXPECT_FALSE(called);
    EXPECT_TRUE(manager->IsEventRunning(1));
    EXPECT_EQ(manager->GetEventEndTime(1), 1100);
    EXPECT_TRUE(manager->IsEventRunning(2));
    EXPECT_TRUE(manager->IsEventFinished(3));
    EXPECT_TRUE(manager->IsEventFinished(4)) << "ended while closed";
    EXPECT_FALSE(manager->IsEventRunning(4));
    EXPECT_DOUBLE_EQ(manager->GetElapsedTime(), 2.25);
}

TEST_F(TimeManagerTest, DamagedEntriesRestoreWhatIsSoundAndNothingElse)
{
    // Stands behind the damaged event in the list, so finding it proves that loading goes on past
    // the bad one. Its end at 1050 is ahead of the clock, so it must come back as running.
    const std::string good = R"({"tag": 8, "start": 1000, "delta": 50, "end": 1050, "repeat": false})";
    struct Case
    {
        const char* name;
        std::string text;
        bool eventEightRuns;
    };
    // A parser that recurses once per bracket without a limit would run out of stack at 100,000
    // levels. This text has matching brackets; the unclosed one below does not.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // In the first four rows one bad element is skipped and the rest is kept. A plain negative
    // number counts as damage, since Save writes such values as large unsigned ones. In the last
    // three the text as a whole is refused and nothing is restored.
    const Case cases[] = {
        {"a member missing", R"({"RunningEvents": [{"tag": 9, "start": 1, "delta": 2, "repeat": false}, )" + good + "]}", true},
        {"a member mistyped", R"({"RunningEvents": [{"tag": 9, "start": 1, "delta": 2, "end": "3", "repeat": false}, )" + good + "]}", true},
        {"a negative number", R"({"RunningEvents": [{"tag": 9, "start": -1, "delta": 2, "end": 3, "repeat": false}, )" + good + "]}", true},
        {"not an object", R"({"RunningEvents": [7, )" + good + "]}", true},
        {"not JSON", "{\"RunningEvents\": [" + good, false},
        {"deep nesting", "{\"RunningEvents\": " + deep + "}", false},
        {"deep nesting unclosed", std::string(200000, '['), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager reads its entry when it is created, so the text has to be written between
        // Destroy and make, and the recorder has to exist before make to catch the loader's
        // messages.
        TimeManager::Destroy();
        writeEntry(c.text);
        LogRecorder log;
        TimeManager* manager = make();
        EXPECT_EQ(manager->IsEventRunning(8), c.eventEightRuns);
        EXPECT_FALSE(manager->HasEvent(9));
        if (c.eventEightRuns)
        {
            EXPECT_TRUE(log.hasPrefix("TimeManager::Load skipping damaged event 0 of RunningEvents"));
        }
    }
}

TEST_F(TimeManagerTest, LoadTellsAMissingEntryFromUnreadableText)
{
    TimeManager* manager = make();
    EXPECT_EQ(manager->Load(), SaveLoadOperationStatus::FileNotFound);
    writeEntry("not json");
    EXPECT_EQ(manager->Load(), SaveLoadOperationStatus::Failure);
    // An empty object is a valid entry: missing event lists are no failure.
    writeEntry("{}");
    EXPECT_EQ(manager->Load(), SaveLoadOperationStatus::Success);
}

TEST_F(TimeManagerTest, ASaveToDiskGoesBehindTheFrameAndTheNextStartFindsIt)
{
    CloudSaveManager::GetInstance()->enableSaveDumping();
    TimeManager* manager = make();
    manager->AddEventIn(100, 9, false);
    EXPECT_EQ(manager->Save(false), SaveLoadOperationStatus::Success);
    EXPECT_FALSE(CloudSaveManager::GetInstance()->isSaveArchiveDirty()) << "handed to the writer";

    // A new container reads the file, as the next start of the game does.
    TimeManager::Destroy();
    // With the container gone too, its copy in memory is lost and tag 9 can come back only from
    // the file. The new container starts without hooks, so they are set before the manager loads.
    CloudSaveManager::DestroyInstance();
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    CloudSaveManager::GetInstance()->setHooks(hooks);
    manager = make();
    EXPECT_TRUE(manager->IsEventRunning(9));
    EXPECT_EQ(manager->GetEventEndTime(9), 1100);
}

// With the director's scheduler driving the manager.
class ScheduledTimeManagerTest : public TimeManagerTest
{
protected:
    // The base set-up comes first, so the clock and save hooks are in place before the director
    // has a running scene.
    void SetUp() override
    {
        TimeManagerTest::SetUp();
        support::runNewScene();
    }
};

TEST_F(ScheduledTimeManagerTest, NonPersistentActionsRunOnceUnlessReplacedOrCancelled)
{
    TimeManager* manager = make();
    std::vector<int> ran;
    // The second action under key 1 replaces the first, and key 3 is cancelled before its time, so
    // a single entry is expected.
    manager->ScheduleNonPersistentAction(1, 0.5f, [&ran] { ran.push_back(1); });
    manager->ScheduleNonPersistentAction(1, 0.5f, [&ran] { ran.push_back(2); });
    manager->ScheduleNonPersistentAction(3, 0.5f, [&ran] { ran.push_back(3); });
    manager->CancelNonPersistentAction(3);
    // Sixty frames make one second, well past the 0.5 s delay. _now stays at 1000 throughout, so
    // the delay is counted in frame time and not on the manager's clock.
    for (int frame = 0; frame < 60; ++frame)
        support::stepFrame(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST_F(ScheduledTimeManagerTest, TheSchedulerUpdatesEveryFrameAndRefreshesTheEntryInMemoryEveryFiveSeconds)
{
    TimeManager* manager = make();
    manager->AddEventIn(60, 21, false);
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    // The scheduler's timers leave out their first frame.
    for (int frame = 0; frame < 5; ++frame)
        support::stepFrame(1.0f);
    // Five frames have given the save timer only four seconds, as its first frame does not count;
    // the sixth brings it to five. Update does get that first frame, hence the elapsed time of 6.0
    // at the end.
    EXPECT_EQ(save->readSave(TimeManager::kEntryName), "");
    support::stepFrame(1.0f);
    EXPECT_NE(save->readSave(TimeManager::kEntryName).find("\"tag\": 21"), std::string::npos);
    EXPECT_TRUE(save->isSaveArchiveDirty()) << "in memory only";
    EXPECT_DOUBLE_EQ(manager->GetElapsedTime(), 6.0);
}

// Two runs of a small program, the second 200 s later in faked time.
TEST(TimeManagerRestart, AnEventThatEndedWhileTheGameWasClosedIsFinishedAtStartWithoutCallbacks)
{
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed (scripts/setup installs it)";
    testsupport::TempDir dir;
    // Runs the helper program at a faked time with its output in a file named after the mode, and
    // returns that output from the last "now " on. When there is none it returns an empty string,
    // for which sscanf yields EOF, and the assertion below stops the test.
    const auto run = [&dir](const std::string& when, const char* mode) {
        // The sanitizers' run-time only has to come first in the link, not in the preload.
        const std::string command = "ASAN_OPTIONS=verify_asan_link_order=0 faketime -f '" + when + "' '" +
                                    KV2_TIMER_RESTART_PATH + "' " + mode + " '" + dir.path() + "' >'" +
                                    dir.file(mode) + ".out' 2>&1";
        // std::system returns a wait status here, so the exit code may be read only after
        // WIFEXITED has confirmed a normal exit.
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testsupport::readFile(dir.file(mode) + ".out");
        const std::string out = testsupport::readFile(dir.file(mode) + ".out");
        const std::size_t line = out.rfind("now ");
        return line == std::string::npos ? std::string() : out.substr(line);
    };
    long long added = 0;
    ASSERT_EQ(std::sscanf(run("@2030-01-01 00:00:00", "add").c_str(), "now %lld", &added), 1);
    long long checked = 0;
    int finished = -1;
    int running = -1;
    int callbacks = -1;
    ASSERT_EQ(std::sscanf(run("@2030-01-01 00:03:20", "check").c_str(), "now %lld finished %d running %d callbacks %d",
                          &checked, &finished, &running, &callbacks),
              4);
    // The two start times are 3 min 20 s, or 200 s, apart. One second less allows for whole-second
    // rounding, and the upper bound leaves room for a slow start of the program.
    EXPECT_GE(checked - added, 199);
    EXPECT_LT(checked - added, 260);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(callbacks, 0);
}

} // namespace
