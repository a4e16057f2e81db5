#include "scene/TMXObjectGroup.h"

#include <new>

namespace engine {

TMXObjectGroup* TMXObjectGroup::create()
{
    auto* group = new (std::nothrow) TMXObjectGroup();
    if (group != nullptr)
        group->autorelease();
    return group;
}

} // namespace engine
