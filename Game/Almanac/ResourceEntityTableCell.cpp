/*
 * Shows one resource as an icon on a card, with a stock badge in the shop style. create builds the
 * card once, and Setup may then be called repeatedly to change the resource while the card stays.
 * The icon and the badge are found again by their tags, so Setup needs no pointers to them.
 */
#include "Almanac/ResourceEntityTableCell.h"

#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

ResourceEntityTableCell* ResourceEntityTableCell::create(VillageDefinition* village, const engine::Size& size,
                                                         bool shopStyle, ITableCellDestructionListener* owner)
{
    auto* cell = new ResourceEntityTableCell(owner);
    if (!cell->init(village, size, shopStyle))
    {
        // The owner is detached before the delete, so it is not notified about a cell it never
        // received.
        cell->SetDestructionListener(nullptr);
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ResourceEntityTableCell::init(VillageDefinition* village, const engine::Size& size, bool shopStyle)
{
    if (!engine::Node::init())
        return false;
    mpVillage = village;
    mbShopStyle = shopStyle;
    setContentSize(size);
    mpCard = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", size);
    if (mpCard != nullptr)
        addChild(mpCard, 0);
    return true;
}

void ResourceEntityTableCell::Setup(ResourceDefinition* resource)
{
    mpResource = resource;
    // Both are removed before the null test, which is how a null resource empties the card.
    removeChildByTag(kPictureTag);
    removeChildByTag(kCountBadgeTag);
    if (resource == nullptr)
        return;
    const engine::Size& size = getContentSize();
    // An icon whose frame is not loaded is left out, and the badge is still added.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(resource->msIconImage) != nullptr)
    {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(resource->msIconImage);
        const engine::Size& iconSize = icon->getContentSize();
        const float longest = std::max(iconSize.width, iconSize.height);
        // Icons are only ever shrunk. On a cell 100 wide the limit is 75, so an icon of 150 is
        // scaled by 0.5 and one of 60 keeps its size.
        if (longest > size.width * 0.75f)
            icon->setScale(size.width * 0.75f / longest);
        icon->setPosition(size.width / 2, size.height / 2);
        addChild(icon, 1, kPictureTag);
    }
    if (!mbShopStyle || mpVillage == nullptr)
        return;
    // A negative stock shows as 0. The number is read once, so a later change of the stock needs
    // another Setup.
    if (KVCounter* badge = KVCounter::create(std::max(0, mpVillage->GetResourceQuantity(resource->GetId())), 0, 2))
    {
        badge->setAnchorPoint(engine::Vec2(1, 0));
        badge->setPosition(size.width - 4.0f, 4.0f);
        addChild(badge, 4, kCountBadgeTag);
    }
}

void ResourceEntityTableCell::SetSelected(bool selected)
{
    mbSelected = selected;
    // Only the card grows. The icon and the badge are its siblings, not its children, and keep
    // their size.
    if (mpCard != nullptr)
        mpCard->setScale(selected ? 1.05f : 1.0f);
}
