#pragma once

#include <functional>

namespace engine {
class Node;
}

class KVScene;

// What the scenes and the tooltips ask of the developer menu, which is built above them.
// Unset: no menu, so nothing is attached and there is no root node.
struct DebugOverlayHooks
{
    // Lays the menu over the scene (when the run shows it at all).
    std::function<void(KVScene* scene)> attachToScene;
    // The menu's root node: its touches are the menu's, and screenshots hide it. May be null.
    std::function<engine::Node*()> getRootNode;
    // Whether this run shows the developer's tools (unset: it does not).
    std::function<bool()> isShown;
};

class DebugOverlay
{
public:
    static void SetHooks(DebugOverlayHooks hooks);
    static const DebugOverlayHooks& GetHooks();

    static void AttachToScene(KVScene* scene);
    static engine::Node* GetRootNode();
    static bool IsShown();
};
