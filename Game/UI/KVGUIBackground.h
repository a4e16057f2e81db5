#pragma once

#include "math/Size.h"
#include "scene/Node.h"

class KVScaleBar;

// An info panel's background: three bars stacked, the middle one stretched in y to fill the gap
// between the bottom and the top row. Anchored at (0, 0).
class KVGUIBackground : public engine::Node
{
public:
    // `topStyle` picks the top row with the heading look.
    static KVGUIBackground* create(const engine::Size& size, bool topStyle);
    // The top row's height before a background is made, for laying out round it; 0 without its
    // pictures.
    static float TopRowHeight(bool topStyle);

    KVScaleBar* GetTopRow() const { return mpTop; }
    KVScaleBar* GetMiddleRow() const { return mpMiddle; }
    KVScaleBar* GetBottomRow() const { return mpBottom; }

private:
    KVGUIBackground() = default;

    bool init(const engine::Size& size, bool topStyle);

    KVScaleBar* mpTop = nullptr; // children, released with the tree
    KVScaleBar* mpMiddle = nullptr;
    KVScaleBar* mpBottom = nullptr;
};
