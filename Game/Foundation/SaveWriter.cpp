/*
 * Runs posted jobs one at a time on a background thread. post queues a job and wakes run, which
 * takes the oldest, works with the mutex released, stores the result for takeResults and then
 * calls the job's ended callback. _mutex guards the queue, the results and the running-job fields,
 * and _busy stays set until the callback has returned, so waitIdle and isPending cover it too. The
 * fork handlers hold the mutex across the fork, so that no other thread is halfway through
 * changing these when the child copies them.
 */
#include "Foundation/SaveWriter.h"

#include "base/Macros.h"

#include <pthread.h>

#include <algorithm>
#include <new>

SaveWriter& SaveWriter::Shared()
{
    static SaveWriter* writer = new SaveWriter();
    return *writer;
}

// A forked child has no writer thread: it starts its own at its first job, and the parent's
// jobs stay the parent's, or both would write the same files.
void SaveWriter::beforeFork()
{
    Shared()._mutex.lock();
}

void SaveWriter::afterForkInParent()
{
    Shared()._mutex.unlock();
}

void SaveWriter::afterForkInChild()
{
    SaveWriter& writer = Shared();
    if (writer._thread.joinable())
        new (&writer._thread) std::thread(); // the handle names a thread this process does not have
    writer._queue.clear();
    writer._ended.clear();
    writer._busy = false;
    writer._mutex.unlock();
}

void SaveWriter::post(const void* owner, int slot, Work work, Ended ended)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_thread.joinable())
    {
        // The static keeps a forked child, which inherits the handlers, from registering them a
        // second time when it starts its own thread.
        static const int registered = ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
        (void)registered;
        _thread = std::thread([this] { run(); });
    }
    const auto waiting = std::find_if(_queue.begin(), _queue.end(),
                                      [&](const Job& job) { return job.owner == owner && job.slot == slot; });
    // The replacement keeps the old job's place in the queue. A job already running has left the
    // queue, so a newer one for its slot waits behind it.
    if (waiting != _queue.end())
    {
        waiting->work = std::move(work);
        waiting->ended = std::move(ended);
    }
    else
        _queue.push_back({owner, slot, std::move(work), std::move(ended)});
    _wake.notify_one();
}

void SaveWriter::waitIdle()
{
    // A job or its callback waiting here would wait for itself, as _busy clears only after both.
    ENGINE_ASSERT(!isWriterThread());
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<SaveWriter::Result> SaveWriter::takeResults(const void* owner)
{
    std::vector<Result> taken;
    std::lock_guard<std::mutex> lock(_mutex);
    // Stable, so that both the taken results and those left for other owners keep their order of
    // finishing.
    const auto others = std::stable_partition(_ended.begin(), _ended.end(),
                                              [owner](const Finished& ended) { return ended.owner != owner; });
    for (auto ended = others; ended != _ended.end(); ++ended)
        taken.push_back(std::move(ended->result));
    _ended.erase(others, _ended.end());
    return taken;
}

bool SaveWriter::isPending(const void* owner, int slot) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_busy && _runningOwner == owner && _runningSlot == slot)
        return true;
    return std::any_of(_queue.begin(), _queue.end(),
                       [&](const Job& job) { return job.owner == owner && job.slot == slot; });
}

bool SaveWriter::isWriterThread() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _thread.joinable() && _thread.get_id() == std::this_thread::get_id();
}

void SaveWriter::run()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;)
    {
        _wake.wait(lock, [this] { return !_queue.empty(); });
        Job job = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        _runningOwner = job.owner;
        _runningSlot = job.slot;
        // Unlocked, so that other threads can post while the job writes.
        lock.unlock();
        Result result;
        result.slot = job.slot;
        result.ok = job.work(result.lines);
        job.work = nullptr; // the snapshot it holds goes now, not with the next job
        const bool ok = result.ok;
        lock.lock();
        _ended.push_back({job.owner, std::move(result)});
        if (job.ended)
        {
            // Told only once the result is there to take, and before a wait for idle returns.
            lock.unlock();
            // Called without the mutex, so the callback may itself post or take results.
            job.ended(ok);
            job.ended = nullptr;
            lock.lock();
        }
        _busy = false;
        if (_queue.empty())
            _idle.notify_all();
    }
}
