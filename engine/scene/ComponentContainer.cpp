/*
 * Keeps a node's components in a map made on demand and passes attaching, detaching and frame
 * updates on to them. The container holds one reference to each component from add until the
 * component is removed or the container dies. Components may change the map from inside their own
 * callbacks, so the methods copy what they need or move the map aside before calling out.
 */
#include "scene/ComponentContainer.h"

#include "scene/Component.h"
#include "scene/Node.h"

#include <vector>

namespace engine {

ComponentContainer::~ComponentContainer()
{
    if (!_components)
        return;
    std::unique_ptr<ComponentMap> components = std::move(_components);
    for (auto& entry : *components)
        entry.second->release();
}

Component* ComponentContainer::get(const std::string& name) const
{
    if (!_components)
        return nullptr;
    auto found = _components->find(name);
    return found == _components->end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component)
{
    if (component == nullptr)
        return false;
    if (!_components)
    {
        _components = std::make_unique<ComponentMap>();
        _components->max_load_factor(1.0f);
    }
    if (_components->count(component->getName()) != 0)
        return false;
    // Owner, reference and map entry are in place before onEnter, so a component can use getOwner
    // or be found by name there.
    component->setOwner(_owner);
    component->retain();
    _components->emplace(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    if (!_components)
        return false;
    auto found = _components->find(name);
    if (found == _components->end())
        return false;
    Component* component = found->second;
    // Copied because onExit may erase the entry that holds this string.
    const std::string key = found->first;
    component->onExit();
    component->setOwner(nullptr);
    // onExit may have changed the map; look the key up again.
    _components->erase(key);
    component->release();
    return true;
}

void ComponentContainer::removeAll()
{
    if (!_components)
        return;
    // With the map moved out, get no longer finds these components during onExit, and one added
    // there goes into a new map.
    std::unique_ptr<ComponentMap> components = std::move(_components);
    for (auto& entry : *components)
    {
        entry.second->onExit();
        entry.second->setOwner(nullptr);
    }
    for (auto& entry : *components)
        entry.second->release();
    if (_owner != nullptr)
        _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (!_components)
        return;
    // Holds the owner, and with it this container, until the pass ends, should an update drop the
    // last other reference.
    if (_owner != nullptr)
        _owner->retain();
    // A component's update may add or remove components; step a snapshot.
    std::vector<Component*> snapshot;
    snapshot.reserve(_components->size());
    for (auto& entry : *_components)
    {
        // Keeps a component alive if an earlier one removes it during this pass; it still receives
        // this update.
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    for (Component* component : snapshot)
    {
        component->update(delta);
        component->release();
    }
    if (_owner != nullptr)
        _owner->release();
}

bool ComponentContainer::isEmpty() const
{
    return !_components || _components->empty();
}

} // namespace engine
