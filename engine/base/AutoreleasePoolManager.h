#pragma once

#include <deque>

namespace engine {

class AutoreleasePool;

// The stack of pools. The first pool stands on it twice (its constructor pushes it, the
// manager pushes it again), so `pop` keeps it current until the manager is destroyed.
class AutoreleasePoolManager
{
public:
    static AutoreleasePoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _currentPool; }
    void push(AutoreleasePool* pool);
    void pop();
    std::size_t getStackSize() const { return _stack.size(); }

private:
    AutoreleasePoolManager() = default;
    ~AutoreleasePoolManager() = default;

    std::deque<AutoreleasePool*> _stack;
    AutoreleasePool* _currentPool = nullptr;
};

} // namespace engine
