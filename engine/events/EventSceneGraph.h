#pragma once

#include "base/Vector.h"

namespace engine {

class Node;

// What the dispatcher reads of the scene graph, which stands on a floor above it: the nodes
// under a node, their z orders and whether they run, and the scene whose nodes order the
// listeners bound to them. The director binds one to the dispatcher it makes.
class EventSceneGraph
{
public:
    // Null while no scene runs.
    virtual Node* getRunningScene() const = 0;
    virtual const Vector<Node*>& getChildren(Node* node) const = 0;
    virtual bool isRunning(const Node* node) const = 0;
    virtual int getLocalZOrder(const Node* node) const = 0;
    virtual float getGlobalZOrder(const Node* node) const = 0;

protected:
    ~EventSceneGraph() = default;
};

} // namespace engine
