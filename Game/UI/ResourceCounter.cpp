/*
 * Builds a node from a resource's icon with a text such as "3/5" in front of it. The lacking flag
 * is taken from the caller, not worked out from the numbers, and only picks the background.
 */
#include "UI/ResourceCounter.h"

#include "Config/ResourceDefinition.h"
#include "UI/KVCounter.h"

#include "base/Macros.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <new>
#include <string>

using engine::Size;
using engine::Vec2;

ResourceCounter* ResourceCounter::create(const ResourceDefinition* resource, int present, int needed, bool lacking)
{
    auto* counter = new (std::nothrow) ResourceCounter();
    if (counter == nullptr)
        return nullptr;
    // Set before init, which reads the icon's name from it.
    counter->mpResource = resource;
    if (!counter->init(present, needed, lacking))
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool ResourceCounter::init(int present, int needed, bool lacking)
{
    if (!Node::init())
        return false;
    ENGINE_ASSERT(mpResource != nullptr && "a resource counter shows a resource");
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(mpResource->msIconImage);
    icon->setAnchorPoint(Vec2(0, 0));
    icon->setScale(0.55f);
    const Size iconSize = icon->getScaledContentSize();
    mpCounter = KVCounter::createWithText(std::to_string(present) + "/" + std::to_string(needed),
                                          lacking ? KVCounter::kBackgroundLacking : KVCounter::kBackgroundEnough, 2);
    if (mpCounter == nullptr)
        return false;
    mpCounter->setAnchorPoint(Vec2(0.5f, 0));
    // An icon 100 wide is 55 after scaling, so the counter's centre is at 27.5.
    mpCounter->setPositionX(iconSize.width / 2);
    // The higher z-order keeps the counter in front, though the icon is added later.
    addChild(mpCounter, 2);
    const Size counterSize = mpCounter->getScaledContentSize();
    // A counter 40 high puts the icon's bottom edge at 10.
    icon->setPosition(0, counterSize.height / 2 - 10);
    addChild(icon, 0);
    setContentSize(Size(std::max(counterSize.width, iconSize.width), iconSize.height));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}
