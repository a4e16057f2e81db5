#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

// The application's main queue and the timers of its main run loop. Work finished on another
// thread is posted here to continue on the main thread; timers fire on the product's clock. The
// run loop drains it on every pass, also while the director is paused (the scheduler's own
// main-thread queue waits for the director's next update).
class MainQueue
{
public:
    using TimerId = std::uint64_t;

    // The one queue of the process; it is never destroyed, so that work posted late at exit
    // finds it.
    static MainQueue* getInstance();

    MainQueue() = default;
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Any thread. Runs on the main thread at the next drain, in posting order.
    void post(std::function<void()> task);
    // Main thread. The action runs at each drain once `intervalSeconds` have passed since the
    // timer was added or last fired, until the timer is invalidated (also from its own action).
    TimerId addRepeatingTimer(double intervalSeconds, std::function<void()> action);
    void invalidateTimer(TimerId timer);
    bool isTimerValid(TimerId timer) const;
    std::size_t timerCount() const;

    // Main thread: the tasks posted so far, then the timers that are due. The number run.
    int drain();
    // Blocks until a task is waiting or the timeout passes; true when one is waiting.
    bool waitForTask(std::chrono::milliseconds timeout);
    // Drops every task and timer (tests start clean).
    void clear();

private:
    struct Timer
    {
        double interval = 0.0;
        ClockTime due;
        std::function<void()> action;
    };

    std::mutex _tasksLock;
    std::condition_variable _taskPosted;
    std::vector<std::function<void()>> _tasks;
    std::map<TimerId, Timer> _timers; // main thread only
    TimerId _nextTimer = 1;
};

} // namespace engine
