#include "base/AutoreleasePool.h"

#include "base/AutoreleasePoolManager.h"
#include "base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool(const std::string& name)
    : _name(name)
{
    _objects.reserve(150);
    AutoreleasePoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    // Until no destructor run by the clear autoreleases anything more into this pool.
    while (!_objects.empty())
        clear();
    AutoreleasePoolManager::getInstance()->pop();
}

void AutoreleasePool::clear()
{
    // Destructors run by a release may autorelease again: walk a swapped-out list so the new
    // entries land in the (now empty) pool list and are released at the next clear, once.
    std::vector<Ref*> releasing;
    releasing.swap(_objects);
    for (Ref* object : releasing)
        object->release();
    releasing.clear();
    if (_objects.empty())
        _objects.swap(releasing); // keep the reserved storage for the next frame
}

} // namespace engine
