/*
 * Runs tasks from other threads and repeating timers on one thread, whenever drain is called.
 * Posted tasks pass through a vector guarded by _tasksLock, which waitForTask also waits on;
 * timers sit in a map without a lock and so belong to the draining thread.
 */
#include "platform/MainQueue.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

ClockTime later(const ClockTime& from, double seconds)
{
    // Carries whole seconds out of the sum: 5 s 900000 us plus 0.25 s totals 1150000 us, giving 6
    // s 150000 us.
    const std::int64_t total = from.microseconds + static_cast<std::int64_t>(std::llround(seconds * 1000000.0));
    ClockTime result;
    result.seconds = from.seconds + total / 1000000;
    result.microseconds = total % 1000000;
    return result;
}

bool notBefore(const ClockTime& now, const ClockTime& due)
{
    return now.seconds != due.seconds ? now.seconds > due.seconds : now.microseconds >= due.microseconds;
}

ClockTime currentTime()
{
    ClockTime now;
    Clock::now(&now);
    return now;
}

} // namespace

MainQueue* MainQueue::getInstance()
{
    static MainQueue* const instance = new MainQueue();
    return instance;
}

void MainQueue::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(_tasksLock);
        _tasks.push_back(std::move(task));
    }
    _taskPosted.notify_all();
}

MainQueue::TimerId MainQueue::addRepeatingTimer(double intervalSeconds, std::function<void()> action)
{
    const TimerId id = _nextTimer++;
    _timers[id] = Timer{intervalSeconds, later(currentTime(), intervalSeconds), std::move(action)};
    return id;
}

void MainQueue::invalidateTimer(TimerId timer)
{
    _timers.erase(timer);
}

bool MainQueue::isTimerValid(TimerId timer) const
{
    return _timers.count(timer) != 0;
}

std::size_t MainQueue::timerCount() const
{
    return _timers.size();
}

int MainQueue::drain()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_tasksLock);
        // Taking the whole list lets tasks run without the lock, so a task may post another; that
        // one waits for the next drain.
        tasks.swap(_tasks);
    }
    int ran = 0;
    for (auto& task : tasks)
    {
        if (task)
            task();
        ++ran;
    }
    // Actions may add or invalidate timers, so the due ones are picked first.
    const ClockTime now = currentTime();
    std::vector<TimerId> due;
    for (const auto& timer : _timers)
        if (notBefore(now, timer.second.due))
            due.push_back(timer.first);
    for (TimerId id : due)
    {
        // Looked up again by id, since an earlier action in this pass may have erased it.
        auto found = _timers.find(id);
        if (found == _timers.end())
            continue;
        // Counted from now, not from the old due time: a 1 s timer reached 3.5 s late fires once
        // and is next due in 1 s.
        found->second.due = later(now, found->second.interval);
        const std::function<void()> action = found->second.action; // the action may invalidate it
        action();
        ++ran;
    }
    return ran;
}

bool MainQueue::waitForTask(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(_tasksLock);
    // Returns at once for a task posted before the wait began; a timer falling due does not end
    // the wait.
    return _taskPosted.wait_for(lock, timeout, [this] { return !_tasks.empty(); });
}

void MainQueue::clear()
{
    {
        std::lock_guard<std::mutex> lock(_tasksLock);
        _tasks.clear();
    }
    _timers.clear();
}

} // namespace engine
