/*
 * Shows an entity on a reusable card, in a plain form or in a shop form chosen by whether a
 * village is set. Setup is the entry point for each new entity: it strips the parts of the one
 * before by their tags, then adds the picture, the count and, in the shop form, the price and
 * mark. The lock and the highlight are applied by separate calls. The listener hears of the cell's
 * destruction, so it must outlive the cell or be detached first through SetListener.
 */
#include "Almanac/EntityTableCell.h"

#include "Almanac/ShopCardPrice.h"
#include "Almanac/ShopCardSelection.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include <algorithm>
#include <string>

#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace {

// Asked before a sprite is made from a frame name, so that a frame that is not loaded leads to a
// fallback or to no mark at all.
bool hasFrame(const std::string& name)
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

} // namespace

EntityTableCell* EntityTableCell::create(GameRuleset* ruleset, const engine::Size& size,
                                         EntityTableCellListener* listener)
{
    auto* cell = new EntityTableCell();
    if (!cell->init(ruleset, size, listener))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// The village is set after the common creation, so the shop form takes effect from the first Setup
// onwards. A null village gives a plain cell without a ruleset.
EntityTableCell* EntityTableCell::create(VillageDefinition* village, const engine::Size& size,
                                         EntityTableCellListener* listener)
{
    EntityTableCell* cell = create(village != nullptr ? village->GetGameRuleset() : nullptr, size, listener);
    if (cell != nullptr)
        cell->mpVillage = village;
    return cell;
}

// The listener gets a pointer to a cell already being destroyed; it is fit for comparing and
// forgetting, not for further use.
EntityTableCell::~EntityTableCell()
{
    if (mpListener != nullptr)
        mpListener->OnEntityTableCellDestroyed(this);
}

// The listener is stored only after the base class has succeeded, so a cell deleted by a failed
// create notifies nobody.
bool EntityTableCell::init(GameRuleset* ruleset, const engine::Size& size, EntityTableCellListener* listener)
{
    if (!engine::Node::init())
        return false;
    mpRuleset = ruleset;
    mpListener = listener;
    setContentSize(size);
    mpCard = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", size);
    if (mpCard != nullptr)
        addChild(mpCard, 0);
    return true;
}

void EntityTableCell::Setup(EntityDefinition* entity)
{
    mpEntity = entity;
    // A recycled card shows only the new entity.
    for (const int tag : {kCountBadgeTag, kPictureTag, kNewBadgeTag, kPriceTag, kLockTag})
        removeChildByTag(tag);
    if (entity == nullptr)
        return;
    ShowPicture(entity);
    const engine::Size& size = getContentSize();
    const Profile* profile = Profile::GetInstance();
    int count = 0;
    // The shop form counts what stands in the village, the plain form the player's tools. With
    // neither a village nor a profile the count stays 0.
    if (mpVillage != nullptr)
        count = mpVillage->GetEntityCount(entity->GetId());
    else if (profile != nullptr)
        count = profile->GetToolCount(entity->GetId());
    if (KVCounter* badge = KVCounter::create(count, 0, 2))
    {
        if (mpVillage != nullptr)
        {
            // The shop's card keeps its foot for the price: the count sits inside its top corner.
            badge->setAnchorPoint(engine::Vec2(1, 1));
            badge->setPosition(size.width - 6.0f, size.height - 6.0f);
        }
        else
            badge->setPosition(size.width - 22.0f, 22.0f);
        addChild(badge, 4, kCountBadgeTag);
    }
    if (mpVillage != nullptr)
        ShowShopMarks(entity);
}

void EntityTableCell::ShowPicture(EntityDefinition* entity)
{
    const engine::Size& size = getContentSize();
    engine::Node* picture = nullptr;
    const std::string frame = entity->GetGraphicName() + ".png";
    // A loaded frame named after the entity is preferred; otherwise the configuration builds the
    // representation. If neither gives a node, the card has no picture.
    if (hasFrame(frame))
        picture = engine::Sprite::createWithSpriteFrameName(frame);
    else if (const Config* config = Config::GetInstance())
        picture = config->CreateEntityGraphicalRepresentation(entity, false);
    if (picture == nullptr)
        return;
    const engine::Size& pictureSize = picture->getContentSize();
    const float longest = std::max(pictureSize.width, pictureSize.height);
    // The shop's card keeps its foot clear for the price.
    const float room = mpVillage != nullptr ? 0.7f : 0.8f;
    // Only shrinks, and measures the longer side against the card's width. On a shop card 100 wide
    // the limit is 70, so a picture 140 long is scaled by 0.5; one of 60 keeps its size.
    if (longest > size.width * room)
        picture->setScale(size.width * room / longest);
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2, size.height / 2 + (mpVillage != nullptr ? 12.0f : 0.0f));
    addChild(picture, 1, kPictureTag);
}

void EntityTableCell::ShowShopMarks(EntityDefinition* entity)
{
    const engine::Size& size = getContentSize();
    if (engine::Node* price = CreateShopCardPrice(entity->GetPrice(), entity->miPriceCurrency))
    {
        price->setPosition(size.width / 2, 6.0f);
        addChild(price, 3, kPriceTag);
    }
    if (entity->mbUnlocked && hasFrame("gui_almanac_notification_01.png"))
    {
        engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
        badge->setPosition(20.0f, size.height - 20.0f);
        addChild(badge, 4, kNewBadgeTag);
    }
}

void EntityTableCell::ShowLocked()
{
    // Calling this again on a locked card adds no second lock.
    if (getChildByTag(kLockTag) != nullptr || !hasFrame("gui_locked.png"))
        return;
    engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("gui_locked.png");
    const engine::Size& lockSize = lock->getContentSize();
    lock->setPosition(getContentSize().width - lockSize.width / 2 - 6.0f, lockSize.height / 2 + 6.0f);
    addChild(lock, 3, kLockTag);
}

// Setup does not touch this state, so a reused card keeps its highlight until this is called.
void EntityTableCell::SetHighlighted(bool highlighted)
{
    mbHighlighted = highlighted;
    ShowShopCardSelected(dynamic_cast<KVScale9Node*>(mpCard), highlighted);
}

void EntityTableCell::RemoveFinger(engine::Node* cell, bool animated)
{
    engine::Node* finger = cell != nullptr ? cell->getChildByTag(kFingerTag) : nullptr;
    if (finger == nullptr)
        return;
    if (!animated)
    {
        finger->removeFromParentAndCleanup(true);
        return;
    }
    // Dropping the tag at once hides the shrinking finger from tag lookups: a second call during
    // the 0.1 seconds does not find it and start another removal.
    finger->setTag(-1);
    finger->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f), engine::RemoveSelf::create(true)));
}
