/*
 * Hands out a plain component owned by the autorelease pool, or null when allocation or init
 * fails.
 */
#include "scene/Component.h"

#include <new>

namespace engine {

Component* Component::create()
{
    auto* component = new (std::nothrow) Component();
    if (component != nullptr && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

} // namespace engine
