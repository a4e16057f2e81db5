#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace engine {

// Faults in, on a thread of its own, the pages the heap grew by: the first write to each new page
// otherwise costs the main thread a fault (about 1,000 of them, a millisecond or more, in the
// taps that open a popup or play a chain), wherever the driver's or a popup's blocks land first.
// The allocator grows the heap with a pad ahead of its needs, so the pages are there before they
// are used; the contents are never written, so the pages stay the allocator's.
class HeapPrefaulter
{
public:
    HeapPrefaulter();
    ~HeapPrefaulter();
    HeapPrefaulter(const HeapPrefaulter&) = delete;
    HeapPrefaulter& operator=(const HeapPrefaulter&) = delete;

    // Once a frame: hands the heap's new end, if it grew, to the thread.
    void frameDone();
    // Until the thread has faulted in what it was handed; for tests.
    void waitIdle();
    // False where the system cannot fault pages in without writing them.
    bool enabled() const;

    static std::uintptr_t heapEnd();

private:
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::thread _thread;
    // What the main thread saw and handed over, and what the thread has faulted in.
    std::uintptr_t _seenEnd = 0;
    std::uintptr_t _from = 0;
    std::uintptr_t _to = 0;
    bool _busy = false;
    // Also read between the pieces of a range, so that a quit does not wait for a long one.
    std::atomic<bool> _quit{false};
    bool _enabled = true;
};

} // namespace engine
