#pragma once

#include "math/Vec2.h"

namespace engine {
class Node;
}

class ResourceDefinition;
class VillageDefinition;

// The bubble a shop panel shows while a resource is pressed: how many pieces make one unit.
class ResourceTooltip
{
public:
    // The bubble for the resource's active piece over `touch` (world space), raised by the info
    // bubble offset, kept inside the window's right edge with its pointer still on the touch, and
    // added to the running scene at z 42; null without an active piece or a running scene.
    static engine::Node* Show(const ResourceDefinition* resource, const VillageDefinition* village,
                              const engine::Vec2& touch);
};
