/*
 * Drives a Scheduler by hand, one update(dt) call per frame, and checks what it calls, in what
 * order and with what time. Within a frame the per-target updates run first by priority, then the
 * timers target by target, then the functions queued with performInMainThread. A timer's first
 * update only starts its clock, so an interval of 0 fires from the second update on. Callbacks
 * append names to a log, and an expected vector gives the exact call order. Many callbacks
 * schedule or unschedule during the walk, which must not skip or repeat entries because of it.
 */
#include "base/Scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// A target with its own `update` and a member function for selector timers.
class Ticker : public Ref
{
public:
    explicit Ticker(std::vector<std::string>* log, std::string name)
        : _log(log), _name(std::move(name))
    {
    }
    void update(float) { _log->push_back(_name); }
    void tick(float elapsed)
    {
        _log->push_back(_name + ":tick");
        _elapsed.push_back(elapsed);
    }
    std::vector<float> _elapsed;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

// A member of Ticker cast to the scheduler's selector type, so it may be called only on a Ticker;
// each use here passes one.
const ScheduleSelector kTick = static_cast<ScheduleSelector>(&Ticker::tick);

class SchedulerTest : public ::testing::Test
{
protected:
    Scheduler _scheduler;
    std::vector<std::string> _log;
    // Only the addresses matter: each element stands for one target, and its value is never read
    // here.
    int _targets[8] = {};

    void run(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            _scheduler.update(dt);
    }
    void scheduleNamedUpdate(void* target, const std::string& name, int priority)
    {
        _scheduler.scheduleFrameUpdate([this, name](float) { _log.push_back(name); }, target,
                                       priority, false);
    }
};

TEST_F(SchedulerTest, FrameUpdatesRunByPriorityThenSchedulingOrder)
{
    scheduleNamedUpdate(&_targets[0], "p3", 3);
    scheduleNamedUpdate(&_targets[1], "zeroA", 0);
    scheduleNamedUpdate(&_targets[2], "p7a", 7);
    scheduleNamedUpdate(&_targets[3], "min", INT_MIN);
    scheduleNamedUpdate(&_targets[4], "zeroB", 0);
    scheduleNamedUpdate(&_targets[5], "p7b", 7);
    scheduleNamedUpdate(&_targets[6], "m5", -5);

    _scheduler.update(0.1f);

    // Ties keep scheduling order, as with zeroA before zeroB and p7a before p7b. INT_MIN comes
    // ahead of -5, so the lowest possible int is a usable priority.
    EXPECT_EQ(_log, (std::vector<std::string>{"min", "m5", "zeroA", "zeroB", "p3", "p7a", "p7b"}));
}

TEST_F(SchedulerTest, ScheduleUpdateCallsTheTargetsOwnUpdateWithScaledDelta)
{
    float received = 0.0f;
    struct Target
    {
        float* received;
        void update(float dt) { *received = dt; }
    } target{&received};
    _scheduler.scheduleUpdate(&target, 0, false);
    // Set after scheduling and still applied, because the scale multiplies the delta of each
    // update: 0.25 * 0.5 = 0.125.
    _scheduler.setTimeScale(0.5f);

    _scheduler.update(0.25f);

    EXPECT_FLOAT_EQ(received, 0.125f);
}

TEST_F(SchedulerTest, UpdateUnscheduledByAnEarlierOneIsNotCalledAndGoesAfterTheTimers)
{
    _scheduler.scheduleFrameUpdate([this](float) { _scheduler.unscheduleFrameUpdate(&_targets[1]); },
                                   &_targets[0], 0, false);
    scheduleNamedUpdate(&_targets[1], "second", 0);

    _scheduler.update(0.1f);

    EXPECT_TRUE(_log.empty());
    _scheduler.unscheduleFrameUpdate(&_targets[0]);
    // Uses the same target again: had its old entry survived the frame, the earlier callback would
    // have stayed in place of this one, as the next test shows.
    scheduleNamedUpdate(&_targets[1], "fresh", 0);
    _scheduler.update(0.1f);
    EXPECT_EQ(_log, (std::vector<std::string>{"fresh"})) << "the old entry was really removed";
}

TEST_F(SchedulerTest, UpdateThatUnschedulesAndReschedulesItselfKeepsItsOldCallback)
{
    _scheduler.scheduleFrameUpdate(
        [this](float) {
            _log.push_back("old");
            _scheduler.unscheduleFrameUpdate(&_targets[0]);
            // The entry is still part of the running walk, so this revives it instead of adding
            // one: the old callback and priority -1 stay, and the new callback and priority 9 are
            // ignored. Hence old runs before zero in both frames.
            _scheduler.scheduleFrameUpdate([this](float) { _log.push_back("new"); }, &_targets[0],
                                           9, false);
        },
        &_targets[0], -1, false);
    scheduleNamedUpdate(&_targets[1], "zero", 0);

    run(2, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"old", "zero", "old", "zero"}));
}

TEST_F(SchedulerTest, UpdateAddedDuringTheZeroWalkRunsThisFrameUnlessAddedByTheLast)
{
    auto addOnce = [this](const std::string& name) {
        return [this, name](float) {
            _log.push_back(name);
            if (_log.size() == 1)
                scheduleNamedUpdate(&_targets[7], "added", 0);
        };
    };
    _scheduler.scheduleFrameUpdate(addOnce("first"), &_targets[0], 0, false);
    scheduleNamedUpdate(&_targets[1], "second", 0);
    _scheduler.update(0.1f);
    EXPECT_EQ(_log, (std::vector<std::string>{"first", "second", "added"}));

    Scheduler scheduler;
    std::vector<std::string> log;
    scheduler.scheduleFrameUpdate(
        [&](float) {
            log.push_back("last");
            scheduler.scheduleFrameUpdate([&](float) { log.push_back("added"); }, &_targets[7], 0,
                                          false);
        },
        &_targets[0], 0, false);
    scheduler.update(0.1f);
    // The walk ends with the entry that was last when its callback began, so the added one waits
    // for the next frame. In the case above, first still had second ahead of it, and the walk
    // reached added in time.
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"last", "last", "added"}));
}

TEST_F(SchedulerTest, PausedTargetRunsNeitherUpdateNorTimersUntilResumed)
{
    scheduleNamedUpdate(&_targets[0], "update", 0);
    int fired = 0;
    _scheduler.scheduleKeyForever([&](float) { ++fired; }, &_targets[0], 0.0f, false, "k");
    _scheduler.pauseTarget(&_targets[0]);

    run(3, 0.1f);
    EXPECT_TRUE(_log.empty());
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(_scheduler.isTargetPaused(&_targets[0]));

    _scheduler.resumeTarget(&_targets[0]);
    run(2, 0.1f);
    EXPECT_EQ(_log.size(), 2u);
    EXPECT_EQ(fired, 1) << "paused timers did not advance: the first resumed frame only starts it";
}

TEST_F(SchedulerTest, TimerAddedToAPausedTargetIsPaused)
{
    int fired = 0;
    _scheduler.scheduleKeyForever([&](float) { ++fired; }, &_targets[0], 0.0f, true, "a");
    // Asks not to be paused, yet joins a target that already is: the pause belongs to the target's
    // entry and wins over the argument.
    _scheduler.scheduleKeyForever([&](float) { ++fired; }, &_targets[0], 0.0f, false, "b");

    run(3, 0.1f);

    EXPECT_EQ(fired, 0);
}

struct FiringCase
{
    const char* name;
    float interval;
    // Counts the firings after the first one, so a repeat of 2 fires three times.
    std::uint32_t repeat;
    float delay;
    std::vector<int> firingFrames; // frames (after the first update) at which it fires
};

TEST_F(SchedulerTest, TimerFiresByIntervalRepeatAndDelay)
{
    // dt 0.25: frame n (1-based, after the starting update) is at n * 0.25 s.
    const FiringCase cases[] = {
        {"interval 1, repeat 2", 1.0f, 2, 0.0f, {4, 8, 12}},
        {"delay 2, repeat 0", 1.0f, 0, 2.0f, {8}},
        {"delay 2, repeat 1", 1.0f, 1, 2.0f, {8, 12}},
        {"forever, delay 0.5", 1.0f, kRepeatForever, 0.5f, {2, 6, 10, 14}},
        {"interval 0, repeat 3", 0.0f, 3, 0.0f, {1, 2, 3, 4}},
    };
    // With delay 2 and repeat 1, the delay ends at frame 8 (2.0 s) and that is the first firing;
    // one interval later, at frame 12, comes the second. The delay replaces the first interval
    // rather than preceding it. Multiples of 0.25 are exact in binary, so no firing slips by a
    // frame.
    for (const FiringCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        std::vector<int> fired;
        int frame = 0;
        scheduler.scheduleKey([&](float) { fired.push_back(frame); }, &_targets[0], c.interval,
                              c.repeat, c.delay, false, "t");
        scheduler.update(0.25f);
        for (frame = 1; frame <= 16; ++frame)
            scheduler.update(0.25f);

        EXPECT_EQ(fired, c.firingFrames);
        EXPECT_EQ(scheduler.hasTimerEntry(&_targets[0]), c.repeat == kRepeatForever)
            << "a finished timer takes its target's entry with it";
    }
}

TEST_F(SchedulerTest, TimerReceivesElapsedWithOvershootAndDropsItAfterAnInterval)
{
    std::vector<float> elapsed;
    _scheduler.scheduleKey([&](float e) { elapsed.push_back(e); }, &_targets[0], 1.0f, 1, 0.0f,
                           false, "t");
    _scheduler.update(0.0f);
    _scheduler.update(0.7f);
    _scheduler.update(0.7f); // fires at 1.4
    // Reaches 0.7 only; had the 0.4 left over been kept, it would fire here with 1.1.
    _scheduler.update(0.7f);
    _scheduler.update(0.7f); // fires at 1.4 again: the first overshoot was dropped

    ASSERT_EQ(elapsed.size(), 2u);
    EXPECT_FLOAT_EQ(elapsed[0], 1.4f);
    EXPECT_FLOAT_EQ(elapsed[1], 1.4f);
}

TEST_F(SchedulerTest, DelayOvershootCarriesIntoTheFirstInterval)
{
    std::vector<float> elapsed;
    _scheduler.scheduleKey([&](float e) { elapsed.push_back(e); }, &_targets[0], 1.0f, 1, 0.5f,
                           false, "t");
    _scheduler.update(0.0f);
    _scheduler.update(0.75f); // delay fires with 0.75, 0.25 carries over
    _scheduler.update(0.75f); // 1.0: fires

    // Repeat 1 gives two firings, and the one ending the delay is the first of them.
    ASSERT_EQ(elapsed.size(), 2u);
    EXPECT_FLOAT_EQ(elapsed[0], 0.75f);
    EXPECT_FLOAT_EQ(elapsed[1], 1.0f);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrameFromTheSecondUpdateWithTheScaledDelta)
{
    std::vector<float> elapsed;
    _scheduler.setTimeScale(0.5f);
    _scheduler.scheduleKeyForever([&](float e) { elapsed.push_back(e); }, &_targets[0], 0.0f,
                                  false, "t");

    run(3, 0.2f);

    // Three frames give two firings, each with 0.2 * 0.5. Halving a float is exact here, so
    // comparing with 0.1f by equality works.
    EXPECT_EQ(elapsed, (std::vector<float>{0.1f, 0.1f}));
}

TEST_F(SchedulerTest, SchedulingTheSameKeyTwiceKeepsOneTimerWithTheSecondInterval)
{
    int first = 0;
    int second = 0;
    _scheduler.scheduleKeyForever([&](float) { ++first; }, &_targets[0], 1.0f, false, "k");
    _scheduler.scheduleKeyForever([&](float) { ++second; }, &_targets[0], 0.5f, false, "k");

    run(1 + 4, 0.25f); // one second after the start

    // Over 1 s the interval 0.5 fires twice, at 0.5 and 1.0; the first interval would have given
    // one firing.
    EXPECT_EQ(first, 2) << "the first function stays, at the second interval";
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, SelectorTimersCallTheMemberFunctionAndUnscheduleBySelector)
{
    Ticker ticker(&_log, "t");
    _scheduler.scheduleSelector(kTick, &ticker, 0.0f, kRepeatForever, 0.0f, false);
    // Same selector and target, so no second timer appears: three frames give two ticks, not four.
    _scheduler.scheduleSelectorForever(kTick, &ticker, 0.0f, false);
    EXPECT_TRUE(_scheduler.isScheduled(kTick, &ticker));
    EXPECT_FALSE(_scheduler.isScheduled("tick", &ticker)) << "selector and key timers differ";

    run(3, 0.1f);
    _scheduler.unscheduleSelector(kTick, &ticker);
    run(2, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"t:tick", "t:tick"}));
    EXPECT_FALSE(_scheduler.hasTimerEntry(&ticker));
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextTimerRunInTheSameFrame)
{
    _scheduler.scheduleKeyForever(
        [this](float) {
            _log.push_back("a");
            // Moves b from index 1 to index 0 while the walk is at 0; the walk has to allow for
            // that, or b would miss this frame.
            _scheduler.unscheduleKey("a", &_targets[0]);
        },
        &_targets[0], 0.0f, false, "a");
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("b"); }, &_targets[0], 0.0f,
                                  false, "b");

    run(3, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(SchedulerTest, TimerThatUnschedulesALowerIndexSkipsNoneAndRunsNoneTwice)
{
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("a"); }, &_targets[0], 0.0f,
                                  false, "a");
    _scheduler.scheduleKeyForever(
        [this](float) {
            _log.push_back("b");
            // Shifts b to index 0 and c to index 1. Without correcting the running index, the walk
            // would go on at 2 and miss c. In frame 3 the key is already gone and the call does
            // nothing.
            _scheduler.unscheduleKey("a", &_targets[0]);
        },
        &_targets[0], 0.0f, false, "b");
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("c"); }, &_targets[0], 0.0f,
                                  false, "c");

    run(3, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
}

TEST_F(SchedulerTest, UnschedulingAllOfTheRunningTargetRemovesItsEntryAfterItsTurn)
{
    int otherFired = 0;
    _scheduler.scheduleKeyForever([this](float) { _scheduler.unscheduleAllForTarget(&_targets[0]); },
                                  &_targets[0], 0.0f, false, "all");
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("same target"); }, &_targets[0],
                                  0.0f, false, "next");
    _scheduler.scheduleKeyForever([&](float) { ++otherFired; }, &_targets[1], 0.0f, false, "o");

    run(2, 0.1f);

    // Frame 2 fires the unscheduling timer first, which takes the next timer of the same target
    // away before its turn; the walk then still goes on to the second target.
    EXPECT_TRUE(_log.empty());
    EXPECT_FALSE(_scheduler.hasTimerEntry(&_targets[0]));
    EXPECT_EQ(otherFired, 1);
}

TEST_F(SchedulerTest, EntryEmptiedDuringItsTurnSurvivesWhenATimerIsAddedMeanwhile)
{
    _scheduler.scheduleKey(
        [this](float) {
            _scheduler.unscheduleAllForTarget(&_targets[0]);
            _scheduler.scheduleKeyForever([this](float) { _log.push_back("new"); }, &_targets[0],
                                          0.0f, false, "new");
        },
        &_targets[0], 0.0f, 0, 0.0f, false, "old");

    run(4, 0.1f);

    // The entry has no timers for a moment inside the callback; deciding about its removal then,
    // instead of by what it holds after the turn, would lose the new timer.
    EXPECT_TRUE(_scheduler.hasTimerEntry(&_targets[0]));
    // Added behind the running index at frame 2: started at 3, fired at 4.
    EXPECT_EQ(_log, (std::vector<std::string>{"new"}));
}

TEST_F(SchedulerTest, UnscheduleAllFromATimerStopsEverythingIncludingTheLowestPriority)
{
    scheduleNamedUpdate(&_targets[0], "actions", INT_MIN);
    scheduleNamedUpdate(&_targets[1], "late", 5);
    _scheduler.scheduleKeyForever([this](float) { _scheduler.unscheduleAll(); }, &_targets[2],
                                  0.0f, false, "all");
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("other timer"); }, &_targets[3],
                                  0.0f, false, "t");

    run(4, 0.1f);

    // Updates run ahead of the timers, so both still ran in frame 2, where unscheduleAll fires;
    // frames 3 and 4 call nothing.
    EXPECT_EQ(_log, (std::vector<std::string>{"actions", "late", "actions", "late"}));
    EXPECT_FALSE(_scheduler.hasTimerEntry(&_targets[2]));
    EXPECT_FALSE(_scheduler.hasTimerEntry(&_targets[3]));
}

TEST_F(SchedulerTest, UnscheduleWithMinPriorityKeepsLowerUpdatesButDropsAllTimers)
{
    scheduleNamedUpdate(&_targets[0], "actions", INT_MIN);
    scheduleNamedUpdate(&_targets[1], "m5", -5);
    scheduleNamedUpdate(&_targets[2], "zero", 0);
    scheduleNamedUpdate(&_targets[3], "p3", 3);
    int fired = 0;
    _scheduler.scheduleKeyForever([&](float) { ++fired; }, &_targets[0], 0.0f, false, "t");

    // Drops p3, as 3 is not below 1, and keeps -5 and 0 alike.
    _scheduler.unscheduleAllWithMinPriority(1);
    run(2, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"m5", "zero", "m5", "zero"}))
        << "the target with timers lost its update too, whatever its priority";
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, TimerTableKeepsInsertionOrderAcrossRemovals)
{
    for (int i = 0; i < 6; ++i)
        _scheduler.scheduleKeyForever([this, i](float) { _log.push_back(std::to_string(i)); },
                                      &_targets[i], 0.0f, false, "t");
    _scheduler.unscheduleKey("t", &_targets[1]);
    _scheduler.unscheduleAllForTarget(&_targets[4]);
    // Goes to the end: the order is now 0, 2, 3, 5, 1. In frame 2 target 2 logs and then drops 3,
    // leaving 0, 2, 5 and 1 again in the log.
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("1 again"); }, &_targets[1],
                                  0.0f, false, "t");
    // Removing a later target from inside an earlier target's turn must not break the walk.
    _scheduler.scheduleKeyForever([this](float) { _scheduler.unscheduleAllForTarget(&_targets[3]); },
                                  &_targets[2], 0.0f, false, "drop3");

    run(2, 0.1f);

    EXPECT_EQ(_log, (std::vector<std::string>{"0", "2", "5", "1 again"}));
}

TEST_F(SchedulerTest, UnschedulingWhatIsNotScheduledDoesNothing)
{
    Ticker ticker(&_log, "t");
    _scheduler.unscheduleKey("missing", &_targets[0]);
    _scheduler.unscheduleKey("", &_targets[0]);
    _scheduler.unscheduleKey("k", nullptr);
    _scheduler.unscheduleSelector(kTick, &ticker);
    _scheduler.unscheduleSelector(nullptr, &ticker);
    _scheduler.unscheduleFrameUpdate(nullptr);
    _scheduler.unscheduleFrameUpdate(&_targets[0]);
    _scheduler.unscheduleAllForTarget(nullptr);
    // Pausing a target without entries must not create one, which the last check confirms.
    _scheduler.pauseTarget(&_targets[0]);

    _scheduler.update(0.1f);

    EXPECT_FALSE(_scheduler.hasTimerEntry(&_targets[0]));
}

TEST_F(SchedulerTest, MainThreadFunctionsRunAfterTimersInQueuingOrder)
{
    _scheduler.scheduleKeyForever([this](float) { _log.push_back("timer"); }, &_targets[0], 0.0f,
                                  false, "t");
    _scheduler.update(0.1f);

    std::thread worker([this] {
        for (int i = 0; i < 3; ++i)
            _scheduler.performInMainThread([this, i] { _log.push_back("job" + std::to_string(i)); });
    });
    // Joined before the next update, which fixes job0 to job2 ahead of main in the queue.
    worker.join();
    _scheduler.performInMainThread([this] {
        _log.push_back("main");
        // Queued while the queue is being run, so it waits for the next frame; the running batch
        // does not grow. Queuing must also be possible here without waiting on a lock the same
        // thread holds.
        _scheduler.performInMainThread([this] { _log.push_back("queued by a job"); });
    });

    _scheduler.update(0.1f);
    EXPECT_EQ(_log, (std::vector<std::string>{"timer", "job0", "job1", "job2", "main"}));

    _log.clear();
    _scheduler.update(0.1f);
    EXPECT_EQ(_log, (std::vector<std::string>{"timer", "queued by a job"}));
}

TEST_F(SchedulerTest, ManyWorkersQueueWithoutLosingAFunction)
{
    // A plain int is enough: the workers only queue the increments, and update runs them on this
    // thread.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                _scheduler.performInMainThread([&] { ++ran; });
        });
    for (int frame = 0; frame < 50; ++frame)
        _scheduler.update(0.016f);
    for (std::thread& worker : workers)
        worker.join();
    // Picks up what was queued after the last frame; with all workers joined, nothing more can
    // arrive and 4 * 500 = 2000 must have run.
    _scheduler.update(0.016f);

    EXPECT_EQ(ran, 2000);
}

} // namespace
