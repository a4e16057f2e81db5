#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Component;
class Node;

// The components of one node, by name. Owned by the node; the map retains its components.
class ComponentContainer
{
public:
    explicit ComponentContainer(Node* owner) : _owner(owner) {}
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;
    // Releases the components without telling them.
    virtual ~ComponentContainer();

    virtual Component* get(const std::string& name) const;
    // False when a component of that name is attached already.
    virtual bool add(Component* component);
    virtual bool remove(const std::string& name);
    // Also unschedules the owner's per-frame update.
    virtual void removeAll();
    virtual void visit(float delta);

    bool isEmpty() const;

private:
    using ComponentMap = std::unordered_map<std::string, Component*>;

    std::unique_ptr<ComponentMap> _components; // made by the first add
    Node* _owner;                              // not retained
};

} // namespace engine
