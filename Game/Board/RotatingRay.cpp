/*
 * Builds the turning sprite: create hands back an autoreleased ray, or deletes it and returns null
 * when init cannot load its frame.
 */
#include "Board/RotatingRay.h"

#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"

RotatingRay* RotatingRay::create()
{
    auto* ray = new RotatingRay();
    if (!ray->init())
    {
        delete ray;
        return nullptr;
    }
    ray->autorelease();
    return ray;
}

bool RotatingRay::init()
{
    if (!initWithSpriteFrameName("yellow_ray.png"))
        return false;
    runAction(engine::RepeatForever::create(engine::RotateBy::create(16.0f, 360.0f)));
    return true;
}
