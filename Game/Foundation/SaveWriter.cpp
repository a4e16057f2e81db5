#include "Foundation/SaveWriter.h"

#include "base/Macros.h"

#include <algorithm>

SaveWriter& SaveWriter::Shared()
{
    static SaveWriter* writer = new SaveWriter();
    return *writer;
}

void SaveWriter::post(const void* owner, int slot, Work work)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_thread.joinable())
        _thread = std::thread([this] { run(); });
    const auto waiting = std::find_if(_queue.begin(), _queue.end(),
                                      [&](const Job& job) { return job.owner == owner && job.slot == slot; });
    if (waiting != _queue.end())
        waiting->work = std::move(work);
    else
        _queue.push_back({owner, slot, std::move(work)});
    _wake.notify_one();
}

void SaveWriter::waitIdle()
{
    ENGINE_ASSERT(!isWriterThread());
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<SaveWriter::Result> SaveWriter::takeResults(const void* owner)
{
    std::vector<Result> taken;
    std::lock_guard<std::mutex> lock(_mutex);
    const auto others = std::stable_partition(_ended.begin(), _ended.end(),
                                              [owner](const Ended& ended) { return ended.owner != owner; });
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
        lock.unlock();
        Result result;
        result.slot = job.slot;
        result.ok = job.work(result.lines);
        job.work = nullptr; // the snapshot it holds goes now, not with the next job
        lock.lock();
        _ended.push_back({job.owner, std::move(result)});
        _busy = false;
        if (_queue.empty())
            _idle.notify_all();
    }
}
