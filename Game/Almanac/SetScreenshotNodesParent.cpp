/*
 * Attaches or detaches a list of decoration nodes, skipping null entries and nodes already where
 * they should be, so a node listed twice is attached once.
 */
#include "Almanac/SetScreenshotNodesParent.h"

#include "scene/Scene.h"

void SetScreenshotNodesParent(engine::Scene* scene, const std::vector<engine::Node*>& nodes, bool attach)
{
    if (scene == nullptr)
        return;
    for (engine::Node* node : nodes)
    {
        if (node == nullptr)
            continue;
        if (!attach)
        {
            if (node->getParent() == scene)
                node->removeFromParentAndCleanup(true);
            continue;
        }
        if (node->getParent() == scene)
            continue;
        // Held across the move: its old parent may hold the only reference.
        node->retain();
        // No cleanup here, so the node's running actions survive the move.
        node->removeFromParentAndCleanup(false);
        scene->addChild(node, node->getLocalZOrder());
        node->release();
    }
}
