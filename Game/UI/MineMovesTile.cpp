/*
 * Builds a tile from two cached pictures: a background, whose size becomes the tile's own, and a
 * fill drawn over it by a bar timer. If either picture is missing, init fails before adding a
 * child and create returns null. The timer's percentage is the only record of the fill, so GetFill
 * reads it back instead of keeping a copy.
 */
#include "UI/MineMovesTile.h"

#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace {

engine::Sprite* sprite(const char* name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

MineMovesTile* MineMovesTile::create()
{
    auto* tile = new MineMovesTile();
    if (!tile->init())
    {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool MineMovesTile::init()
{
    if (!engine::Node::init())
        return false;
    mpBackground = sprite("progress_bar_03.png");
    engine::Sprite* fill = sprite("progress_bar_04.png");
    if (mpBackground == nullptr || fill == nullptr)
        return false;
    const engine::Size& size = mpBackground->getContentSize();
    setContentSize(size);
    mpBackground->setPosition(size.width / 2.0f, size.height / 2.0f);
    addChild(mpBackground, -1);
    mpTimer = engine::ProgressTimer::create(fill);
    mpTimer->setType(engine::ProgressTimer::Type::BAR);
    // Only the width follows the percentage, and the midpoint's x of 0 pins the left edge: 30
    // percent shows the left three tenths, 3 moves of 10.
    mpTimer->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    mpTimer->setMidpoint(engine::Vec2(0.0f, 0.5f));
    mpTimer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpTimer->setPosition(size.width / 2.0f, size.height / 2.0f);
    addChild(mpTimer);
    return true;
}

float MineMovesTile::GetFill() const
{
    return mpTimer != nullptr ? mpTimer->getPercentage() : 0.0f;
}
