/*
 * Measures a node's content box in world coordinates, so that a test can ask whether it lies
 * wholly outside or wholly inside the director's visible area. The constructor does the measuring
 * once; the two queries compare the stored edges with the visible area read at the time of the
 * call, so a node that has moved needs a new box.
 */
#pragma once

#include "director/Director.h"
#include "scene/Node.h"

#include <algorithm>

// A node's corners on screen (left, bottom, right, top), a picture's sway left out.
struct ScreenBox
{
    // The edges start inverted, so the first corner measured replaces all four.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;

    explicit ScreenBox(const engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        // A turned node can have its extremes at any corner, so two opposite ones would not do.
        for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
                                           engine::Vec2(size.width, size.height)})
        {
            const engine::Vec2 world = node->convertToWorldSpace(corner);
            left = std::min(left, world.x);
            bottom = std::min(bottom, world.y);
            right = std::max(right, world.x);
            top = std::max(top, world.y);
        }
    }

    bool OffScreen() const
    {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        // Touching counts as off screen: a box whose right edge equals origin.x shows nothing.
        return right <= origin.x || left >= origin.x + visible.width || top <= origin.y ||
               bottom >= origin.y + visible.height;
    }

    bool OnScreen() const
    {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        return left >= origin.x && bottom >= origin.y && right <= origin.x + visible.width &&
               top <= origin.y + visible.height;
    }
};
