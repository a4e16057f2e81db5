#include "base/AutoreleasePoolManager.h"

#include "base/AutoreleasePool.h"

namespace engine {

namespace {
AutoreleasePoolManager* gInstance = nullptr;
} // namespace

AutoreleasePoolManager* AutoreleasePoolManager::getInstance()
{
    if (gInstance == nullptr)
    {
        // Registered before the first pool exists: its constructor pushes itself here.
        gInstance = new AutoreleasePoolManager();
        auto* first = new AutoreleasePool("engine autorelease pool");
        gInstance->_currentPool = first;
        gInstance->_stack.push_back(first);
    }
    return gInstance;
}

void AutoreleasePoolManager::destroyInstance()
{
    if (gInstance == nullptr)
        return;
    while (!gInstance->_stack.empty())
    {
        AutoreleasePool* top = gInstance->_stack.back();
        gInstance->_stack.pop_back();
        // What its objects' destructors autorelease must land in this pool, which releases it.
        gInstance->_currentPool = top;
        delete top; // its destructor pops the second entry of the doubly pushed first pool
    }
    delete gInstance;
    gInstance = nullptr;
}

void AutoreleasePoolManager::push(AutoreleasePool* pool)
{
    _stack.push_back(pool);
    _currentPool = pool;
}

void AutoreleasePoolManager::pop()
{
    if (_stack.empty())
        return;
    _stack.pop_back();
    if (_stack.size() > 1)
        _currentPool = _stack.back();
}

} // namespace engine
