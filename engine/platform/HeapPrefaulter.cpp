#include "platform/HeapPrefaulter.h"
#include "platform/HeapPolicy.h"

#include <algorithm>
#include <cerrno>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

constexpr std::uintptr_t PIECE = 1024 * 1024;

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
constexpr int MADV_POPULATE_WRITE = 23;
#endif

} // namespace

HeapPrefaulter::HeapPrefaulter() : _seenEnd(heapEnd())
{
#if !defined(__linux__)
    _enabled = false;
#endif
}

HeapPrefaulter::~HeapPrefaulter()
{
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

std::uintptr_t HeapPrefaulter::heapEnd()
{
#if defined(__linux__)
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
#else
    return 0;
#endif
}

bool HeapPrefaulter::enabled() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _enabled;
}

void HeapPrefaulter::frameDone()
{
    const std::uintptr_t end = heapEnd();
    if (end == _seenEnd)
        return;
    // A trimmed heap has nothing new; what grows again from there is new.
    const std::uintptr_t from = _seenEnd;
    _seenEnd = end;
    if (end < from)
        return;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (!_enabled)
            return;
        // Ranges handed over before the thread got to them join the new one.
        _from = _to > _from ? std::min(_from, from) : from;
        _to = end;
        if (!_thread.joinable())
            _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
}

void HeapPrefaulter::waitIdle()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _quit || !_enabled || (!_busy && _to <= _from); });
}

void HeapPrefaulter::run()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;)
    {
        _wake.wait(lock, [this] { return _quit || _to > _from; });
        if (_quit)
            break;
        const std::uintptr_t page = HeapPolicy::pageBytes();
        const std::uintptr_t from = _from / page * page;
        const std::uintptr_t to = (_to + page - 1) / page * page;
        _from = _to;
        _busy = true;
        lock.unlock();
        bool refused = false;
#if defined(__linux__)
        // A short piece at a time: the address space is locked for each, and the main thread's
        // own mappings wait for it. Pages already there are left as they are; a range the
        // allocator gave back meanwhile is refused, which costs nothing.
        for (std::uintptr_t at = from; at < to && !refused && !_quit; at += PIECE)
            refused = ::madvise(reinterpret_cast<void*>(at), std::min(PIECE, to - at), MADV_POPULATE_WRITE) != 0 &&
                      errno == EINVAL;
#else
        refused = true;
#endif
        lock.lock();
        _busy = false;
        if (refused)
            _enabled = false;
        _idle.notify_all();
    }
    _idle.notify_all();
}

} // namespace engine
