#pragma once

// Where a player taps a lesson's hand: the hand's picture stands beside what it points at.

#include "UI/FingerPointer.h"
#include "UI/PopupTab.h"

#include "math/Vec2.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

#include "support/NodeBoxes.h"

namespace support {

inline bool tabAt(const engine::Node* root, const engine::Vec2& point)
{
    if (root == nullptr || !root->isVisible())
        return false;
    if (const auto* tab = dynamic_cast<const PopupTab*>(root); tab != nullptr && tab->mbTouchEnabled &&
                                                               worldBox(tab).containsPoint(point))
        return true;
    for (const engine::Node* child : root->getChildren())
        if (tabAt(child, point))
            return true;
    return false;
}

// The point of the hand's picture nearest its middle that lies off `target` and off every tab and
// enabled item under `controls`; false when the hand has none.
inline bool handPoint(const FingerPointer* hand, const engine::Node* target, const engine::Node* controls,
                      engine::Vec2& point)
{
    const engine::Sprite* picture = hand != nullptr ? hand->getHand() : nullptr;
    if (picture == nullptr || target == nullptr)
        return false;
    const engine::Size size = picture->getContentSize();
    const engine::Vec2 middle = picture->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    bool found = false;
    for (float y = 0.0f; y <= size.height; y += 2.0f)
        for (float x = 0.0f; x <= size.width; x += 2.0f)
        {
            const engine::Vec2 world = picture->convertToWorldSpace(engine::Vec2(x, y));
            if (!hand->HandContains(world) || worldBox(target).containsPoint(world) ||
                FingerPointer::HasItemAt(controls, world, nullptr) || tabAt(controls, world))
                continue;
            if (!found || world.distance(middle) < point.distance(middle))
                point = world;
            found = true;
        }
    return found;
}

} // namespace support
