#pragma once

#include <vector>

namespace engine {
class Node;
class Scene;
}

// The decorations of a scene's shared picture. Attach: every non-null node becomes a child of
// the scene, at its own z order (one that has a parent is moved, its reference count the same
// afterwards). Detach: every node whose parent is the scene leaves it; others are left alone.
void SetScreenshotNodesParent(engine::Scene* scene, const std::vector<engine::Node*>& nodes, bool attach);
