#pragma once

#include "base/Ref.h"

#include <string>

namespace engine {

class Node;

// A named piece of behaviour attached to a node and updated through the node's `update`.
class Component : public Ref
{
public:
    static Component* create();

    ~Component() override = default;

    virtual bool init() { return true; }
    // Called when attached to an owner.
    virtual void onEnter() {}
    // Called when detached.
    virtual void onExit() {}
    virtual void update(float delta) {}
    // `json` is the component's object in an editor file; null when there is none.
    virtual bool serialize(void* json) { return true; }
    // Stored for callers; updates happen either way.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    // The name at the time of attaching is the key; renaming later does not move it.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component() = default;

    Node* _owner = nullptr; // not retained
    std::string _name;
    bool _enabled = true;
};

} // namespace engine
