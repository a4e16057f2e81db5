/*
 * Draws a collection as a card with its name, a found count and a row of item pictures. Everything
 * is worked out once in init from the profile, so a cell does not follow later finds; a new cell
 * has to be created for that. An item is identified by its index in the definition's list, and
 * that index both asks the profile whether it was found and sets its place in the row.
 */
#include "Almanac/CollectionCell.h"

#include "Config/CollectionDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVScale9Node.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kPadding = 12.0f;
constexpr std::uint8_t kMissingOpacity = 70;
const engine::Color3B kTextColour(97, 62, 34);

} // namespace

CollectionCell* CollectionCell::create(const CollectionDefinition* collection, float width)
{
    if (collection == nullptr)
        return nullptr;
    auto* cell = new CollectionCell();
    if (!cell->init(collection, width))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool CollectionCell::init(const CollectionDefinition* collection, float width)
{
    if (!engine::Node::init())
        return false;
    mpCollection = collection;
    setContentSize(engine::Size(width, kHeight));
    // The card is only a backdrop: without it the cell is still built.
    if (KVScale9Node* card = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png",
                                                  getContentSize()))
    {
        card->setAnchorPoint(engine::Vec2::ZERO);
        addChild(card);
    }
    const Profile* profile = Profile::GetInstance();
    const int count = static_cast<int>(collection->GetItems().size());
    // Without a profile nothing counts as found, so the name ends in, say, 0/5.
    for (int item = 0; item < count; ++item)
        if (profile != nullptr && profile->IsCollectionItemFound(collection->GetId(), item))
            ++miFound;
    engine::Label* name = LocalisationManager::MakeLabel(LocalisationManager::Localised(collection->GetName()) + "  " +
                                                             std::to_string(miFound) + "/" + std::to_string(count),
                                                         3, engine::TextHAlignment::LEFT, 0);
    name->setColor(kTextColour);
    name->setAnchorPoint(engine::Vec2(0, 1));
    name->setPosition(engine::Vec2(kPadding, kHeight - 8));
    addChild(name, 1);
    AddItems(width);
    return true;
}

void CollectionCell::AddItems(float width)
{
    const Profile* profile = Profile::GetInstance();
    const std::vector<std::string>& items = mpCollection->GetItems();
    // Items stand 44 apart while there is room and closer in a narrow cell. With five items, width
    // 300 gives min(44, 276 / 5) = 44, and width 200 gives 176 / 5 = 35.2. The minimum of 1 avoids
    // dividing by zero for an empty collection.
    const float step = std::min(kItemSide + 8, (width - 2 * kPadding) / std::max<std::size_t>(1, items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // An item whose picture is not loaded is left out rather than drawn as a placeholder.
        if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(items[i]) == nullptr)
            continue;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(items[i]);
        if (sprite == nullptr)
            continue;
        const float side = std::max(sprite->getContentSize().width, sprite->getContentSize().height);
        // Scales up as well as down, so that the longer side becomes 36: a 72 by 48 picture gets
        // 0.5, one 18 wide and high gets 2.
        if (side > 0)
            sprite->setScale(kItemSide / side);
        const bool found = profile != nullptr && profile->IsCollectionItemFound(mpCollection->GetId(), static_cast<int>(i));
        if (!found)
            sprite->setOpacity(kMissingOpacity);
        // The place follows from the index, not from the pictures drawn so far, so a skipped item
        // leaves its gap. The first centre is at x = 12 + 18 = 30.
        sprite->setPosition(engine::Vec2(kPadding + step * static_cast<float>(i) + kItemSide / 2, 8 + kItemSide / 2));
        addChild(sprite, 1);
    }
}
