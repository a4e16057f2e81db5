#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The one thread that writes save containers behind the main thread. A job that has not
// started yet is replaced by a newer one of the same owner and slot, so a burst of saves costs
// one write of the newest state. Results wait for their owner to take them on its own thread;
// the jobs' log lines travel with them, so that every line is logged on the main thread.
class SaveWriter
{
public:
    struct Result
    {
        int slot = 0;
        bool ok = false;
        std::vector<std::string> lines;
    };
    // Runs on the writer's thread; appends what it would log to `lines`.
    using Work = std::function<bool(std::vector<std::string>& lines)>;
    // Runs on the writer's thread once the job's result can be taken.
    using Ended = std::function<void(bool ok)>;

    // Made on first use and never destroyed, so that it outlives every owner's destructor.
    static SaveWriter& Shared();

    void post(const void* owner, int slot, Work work, Ended ended = nullptr);
    // Blocks until every job posted so far has ended. Not from the writer's own thread.
    void waitIdle();
    // A job of the owner and slot is waiting or running; once false, whatever the last one held
    // is free again.
    bool isPending(const void* owner, int slot) const;
    // The ended jobs of `owner`, oldest first.
    std::vector<Result> takeResults(const void* owner);
    bool isWriterThread() const;

private:
    struct Job
    {
        const void* owner;
        int slot;
        Work work;
        Ended ended;
    };
    struct Finished
    {
        const void* owner;
        Result result;
    };

    SaveWriter() = default;
    void run();
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _queue;
    std::vector<Finished> _ended;
    bool _busy = false;
    const void* _runningOwner = nullptr;
    int _runningSlot = 0;
    std::thread _thread;
};
