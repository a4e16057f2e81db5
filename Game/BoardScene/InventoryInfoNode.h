#pragma once

#include "Foundation/MRWEventListener.h"

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Event;
class Touch;
}

// The upper part of the board's side panel: whatever the panel tells the player about the chain
// being built, a tool or the resting state of the board.
class InventoryInfoNode : public engine::Node, public MRWEventListener
{
public:
    virtual void SetTouchEnabled(bool enabled) = 0;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) = 0;
    // Where a flying piece of the resource lands; (0, 0) when nothing stands for it.
    virtual engine::Vec2 GetResourceIconWorldPosition(std::int32_t resourceId) = 0;
};
