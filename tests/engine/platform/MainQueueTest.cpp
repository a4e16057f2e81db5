/*
 * Posts tasks and repeating timers to a main queue and checks that they run when the test thread
 * drains it. A fake clock replaces real time for the timers, so one fires only after advance() has
 * moved the clock far enough and drain() has been called.
 */
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class MainQueueTest : public ::testing::Test
{
protected:
    engine::MainQueue _queue;
    engine::ClockTime _now{100, 0};

    void SetUp() override
    {
        engine::Clock::setSource([this](engine::ClockTime* out) {
            *out = _now;
            return true;
        });
    }
    // The source captures this fixture, so it has to be removed before the fixture goes.
    void TearDown() override { engine::Clock::setSource(nullptr); }

    void advance(std::int64_t microseconds)
    {
        // Whole seconds are carried over: 900000 + 200000 gives one second more and 100000
        // microseconds.
        const std::int64_t total = _now.microseconds + microseconds;
        _now.seconds += total / 1000000;
        _now.microseconds = total % 1000000;
    }
};

} // namespace

TEST_F(MainQueueTest, TasksPostedFromAnotherThreadRunInOrderAtTheNextDrainOnTheDrainingThread)
{
    std::vector<std::thread::id> ranOn;
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            _queue.post([&, i] {
                ranOn.push_back(std::this_thread::get_id());
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before a drain";
    ASSERT_TRUE(_queue.waitForTask(std::chrono::milliseconds(0)));
    EXPECT_EQ(_queue.drain(), 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (const std::thread::id& id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(_queue.waitForTask(std::chrono::milliseconds(1)));
    EXPECT_EQ(_queue.drain(), 0);
}

TEST_F(MainQueueTest, ARepeatingTimerFiresEachIntervalUntilItsActionInvalidatesIt)
{
    int fired = 0;
    // Declared before the call because the action reads it by reference, after the id has been
    // assigned.
    engine::MainQueue::TimerId timer = 0;
    timer = _queue.addRepeatingTimer(0.1, [&] {
        if (++fired == 3)
            _queue.invalidateTimer(timer);
    });
    advance(99999);
    _queue.drain();
    EXPECT_EQ(fired, 0);
    advance(1);
    _queue.drain();
    EXPECT_EQ(fired, 1);
    _queue.drain();
    EXPECT_EQ(fired, 1) << "not again before the next interval";
    // Five more intervals bring only two more calls, as the third call stops the timer from inside
    // its own action.
    for (int i = 0; i < 5; ++i)
    {
        advance(100000);
        _queue.drain();
    }
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(_queue.isTimerValid(timer));
    EXPECT_EQ(_queue.timerCount(), 0u);
}

TEST_F(MainQueueTest, ATimerAddedByATaskAndClearDropEverything)
{
    int fired = 0;
    _queue.post([&] { _queue.addRepeatingTimer(0.5, [&] { ++fired; }); });
    _queue.drain();
    EXPECT_EQ(_queue.timerCount(), 1u);
    advance(500000);
    _queue.drain();
    EXPECT_EQ(fired, 1);
    // This task is not drained before clear(), which therefore has both a waiting task and a live
    // timer to drop.
    _queue.post([&] { ++fired; });
    _queue.clear();
    advance(500000);
    EXPECT_EQ(_queue.drain(), 0);
    EXPECT_EQ(fired, 1);
}
