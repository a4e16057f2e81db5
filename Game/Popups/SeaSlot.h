#pragma once

namespace engine {
class MenuItemSprite;
}

class ResourceDefinition;

// One ship slot of the harbour popup: what it carries and where it sits.
struct SeaSlot
{
    const ResourceDefinition* mpResourceDef = nullptr; // null while empty
    int miSlotNumber = 0;                               // its place in the row plus 2
    int miSlotKind = 0;                                 // 1 farm, 2 mine
    engine::MenuItemSprite* mpMenuItem = nullptr;       // the tree's
};
