#pragma once

#include "math/Vec2.h"

#include <functional>

namespace engine {
class Node;
}

class PuzzleDefinition;
class ResourceDefinition;
class VillageDefinition;

// The bubble a shop panel shows while a resource is pressed: how many pieces make one unit.
// The bubble itself belongs to the gameplay popups, which connect through the hooks; unset, no
// bubble shows.
struct ResourceTooltipHooks
{
    // A bubble for the piece, its progress set to the stored value, anchor (0.5, 0); null when none.
    std::function<engine::Node*(const PuzzleDefinition* puzzle, int progress)> createPuzzleBubble;
    // Shifts the bubble's pointer by `offset` along x.
    std::function<void(engine::Node* bubble, float offset)> placeLabel;
};

class ResourceTooltip
{
public:
    static void SetHooks(ResourceTooltipHooks hooks);
    static const ResourceTooltipHooks& GetHooks();

    // The bubble for the resource's active piece over `touch` (world space), kept inside the
    // window's right edge and added to the running scene at z 42; null without an active piece,
    // a bubble or a running scene.
    static engine::Node* Show(const ResourceDefinition* resource, const VillageDefinition* village,
                              const engine::Vec2& touch);
};
