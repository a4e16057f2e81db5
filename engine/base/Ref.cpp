/*
 * Drops a reference, deleting the object at zero, or leaves one to the current autorelease pool.
 */
#include "base/Ref.h"

#include "base/AutoreleasePoolManager.h"
#include "base/AutoreleasePool.h"

namespace engine {

void Ref::release()
{
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace engine
