#include "core/Ref.h"

#include "core/AutoreleasePoolManager.h"
#include "core/AutoreleasePool.h"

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
