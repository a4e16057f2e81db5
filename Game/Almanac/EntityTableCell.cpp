#include "Almanac/EntityTableCell.h"

#include "Config/EntityDefinition.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include <algorithm>

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace {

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

EntityTableCell::~EntityTableCell()
{
    if (mpListener != nullptr)
        mpListener->OnEntityTableCellDestroyed(this);
}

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
    removeChildByTag(kCountBadgeTag);
    if (entity == nullptr)
        return;
    const engine::Size& size = getContentSize();
    const std::string picture = entity->GetGraphicName() + ".png";
    if (hasFrame(picture))
    {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(picture);
        const engine::Size& iconSize = icon->getContentSize();
        const float longest = std::max(iconSize.width, iconSize.height);
        if (longest > size.width * 0.8f)
            icon->setScale(size.width * 0.8f / longest);
        icon->setPosition(size.width / 2, size.height / 2);
        addChild(icon, 1);
    }
    const Profile* profile = Profile::GetInstance();
    const int count = profile != nullptr ? profile->GetToolCount(entity->GetId()) : 0;
    if (KVCounter* badge = KVCounter::create(count, 0, 2))
    {
        badge->setPosition(size.width - 22.0f, 22.0f);
        addChild(badge, 4, kCountBadgeTag);
    }
}

void EntityTableCell::ShowLocked()
{
    if (getChildByTag(kLockTag) != nullptr || !hasFrame("gui_locked.png"))
        return;
    engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("gui_locked.png");
    const engine::Size& lockSize = lock->getContentSize();
    lock->setPosition(getContentSize().width - lockSize.width / 2 - 6.0f, lockSize.height / 2 + 6.0f);
    addChild(lock, 3, kLockTag);
}

void EntityTableCell::SetHighlighted(bool highlighted)
{
    mbHighlighted = highlighted;
    if (mpCard != nullptr)
        mpCard->setScale(highlighted ? 1.05f : 1.0f);
}
