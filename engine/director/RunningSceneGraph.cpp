/*
 * Answers questions about the node tree by passing them to the nodes themselves, starting at the
 * scene the Director is running. The Director is looked up at each call, so the shared object
 * never holds a pointer to one that is gone.
 */
#include "director/RunningSceneGraph.h"

#include "director/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {
namespace {

class RunningSceneGraph final : public EventSceneGraph
{
public:
    Node* getRunningScene() const override
    {
        const Director* director = Director::getInstance();
        return director != nullptr ? director->getRunningScene() : nullptr;
    }
    const Vector<Node*>& getChildren(Node* node) const override { return node->getChildren(); }
    bool isRunning(const Node* node) const override { return node->isRunning(); }
    int getLocalZOrder(const Node* node) const override { return node->getLocalZOrder(); }
    float getGlobalZOrder(const Node* node) const override { return node->getGlobalZOrder(); }
};

} // namespace

const EventSceneGraph& getRunningSceneGraph()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // its holders.
    static const RunningSceneGraph graph;
    return graph;
}

} // namespace engine
