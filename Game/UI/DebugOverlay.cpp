/*
 * Forwards each call to one process-wide set of hooks; while a hook is empty, nothing is attached,
 * the root node is null and the menu counts as not shown.
 */
#include "UI/DebugOverlay.h"

#include <utility>

namespace {

// Built on first use, so the static initialisation of other files may set hooks.
DebugOverlayHooks& hooks()
{
    static DebugOverlayHooks instance;
    return instance;
}

} // namespace

void DebugOverlay::SetHooks(DebugOverlayHooks services)
{
    hooks() = std::move(services);
}

const DebugOverlayHooks& DebugOverlay::GetHooks()
{
    return hooks();
}

void DebugOverlay::AttachToScene(KVScene* scene)
{
    if (hooks().attachToScene)
        hooks().attachToScene(scene);
}

engine::Node* DebugOverlay::GetRootNode()
{
    return hooks().getRootNode ? hooks().getRootNode() : nullptr;
}

bool DebugOverlay::IsShown()
{
    return hooks().isShown && hooks().isShown();
}
