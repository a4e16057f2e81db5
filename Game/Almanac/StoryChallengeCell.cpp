/*
 * Builds a cell for one story challenge in layers: the card at the back, then the challenge's
 * representation at the top and its rewards along the foot, then a check mark once it is
 * completed. The menu is added on top only when a caller first asks for it. Pieces that can't be
 * created are left out, and the cell is still built.
 */
#include "Almanac/StoryChallengeCell.h"

#include "Almanac/ChallengeRepresentationNode.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVScale9Node.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <string>

namespace {

constexpr float kPadding = 14.0f;
const engine::Color3B kAmountColour(99, 63, 39);

// The reward kinds of the challenge table: 0 experience, 1 coins, 2 runes, 4 influence.
const char* rewardIcon(int kind)
{
    switch (kind)
    {
    case 0: return "experience.png";
    case 1: return "gui_coins_02.png";
    case 2: return "gui_rune.png";
    case 4: return "gui_influence.png";
    // Any other kind, 3 included, has no icon, so its reward is left out of the row.
    default: return nullptr;
    }
}

engine::Node* rewardLine(int kind, int amount)
{
    const char* iconName = rewardIcon(kind);
    engine::Sprite* icon = iconName != nullptr ? engine::Sprite::createWithSpriteFrameName(iconName) : nullptr;
    if (icon == nullptr)
        return nullptr;
    constexpr float kIconHeight = 30.0f;
    // Brings every icon to the same height: one 60 high gets 0.5. An icon without height keeps its
    // scale, which avoids dividing by zero.
    if (icon->getContentSize().height > 0)
        icon->setScale(kIconHeight / icon->getContentSize().height);
    engine::Label* label = LocalisationManager::MakeLabel(std::to_string(amount), 3, engine::TextHAlignment::LEFT, 0);
    label->setColor(kAmountColour);
    engine::Node* line = engine::Node::create();
    // Measured after scaling, so the line's width matches what is drawn.
    const float iconWidth = icon->getContentSize().width * icon->getScale();
    line->setContentSize(engine::Size(label->getContentSize().width + 4 + iconWidth, kIconHeight));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(0, kIconHeight / 2));
    line->addChild(label);
    icon->setAnchorPoint(engine::Vec2(0, 0.5f));
    icon->setPosition(engine::Vec2(label->getContentSize().width + 4, kIconHeight / 2));
    line->addChild(icon);
    return line;
}

} // namespace

StoryChallengeCell* StoryChallengeCell::create(ChallengeDefinition* challenge, const engine::Size& size)
{
    auto* cell = new StoryChallengeCell();
    // A cell that fails here was never handed to the autorelease pool, so it is deleted directly.
    if (!cell->init(challenge, size))
    {
        delete cell;
        return nullptr;
    }
    // The pool now holds the creation reference; the caller must add the cell to a parent or
    // retain it to keep it.
    cell->autorelease();
    return cell;
}

bool StoryChallengeCell::init(ChallengeDefinition* challenge, const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    setContentSize(size);
    // Must be set before AddRewards, which reads the rewards through it without a null check.
    mpChallenge = challenge;
    if (KVScale9Node* card = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", size))
    {
        card->setAnchorPoint(engine::Vec2::ZERO);
        addChild(card);
    }
    // A null challenge still gives a valid cell, showing the bare card.
    if (challenge == nullptr)
        return true;
    mpRepresentation = ChallengeRepresentationNode::create(challenge, -1, true, size.width - 2 * kPadding);
    if (mpRepresentation != nullptr)
    {
        // Anchored at its top left, so it hangs from the top padding whatever its height.
        mpRepresentation->setAnchorPoint(engine::Vec2(0, 1));
        mpRepresentation->setPosition(engine::Vec2(kPadding, size.height - kPadding));
        addChild(mpRepresentation, 1);
    }
    AddRewards(size);
    if (challenge->mbCompleted)
        if (engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("gui_almanac_check_sign.png"))
        {
            // Half the mark's size is taken off because the position is its centre: in a cell 300
            // wide, a mark 40 wide is centred at 266.
            check->setPosition(engine::Vec2(size.width - kPadding - check->getContentSize().width / 2,
                                            kPadding + check->getContentSize().height / 2));
            addChild(check, 2);
        }
    return true;
}

void StoryChallengeCell::AddRewards(const engine::Size& size)
{
    float x = kPadding;
    for (const auto& [kind, amount] : mpChallenge->mvRewards)
    {
        engine::Node* reward = rewardLine(kind, amount);
        // Skipped before x moves, so no gap is left in the row.
        if (reward == nullptr)
            continue;
        reward->setAnchorPoint(engine::Vec2::ZERO);
        reward->setPosition(engine::Vec2(x, kPadding));
        addChild(reward, 1);
        x += reward->getContentSize().width + 12;
        // Tested after placing, so the last reward may cross the middle. In a cell 300 wide with
        // rewards 60 wide, x goes 14, 86, 158 and the row stops after two.
        if (x > size.width / 2)
            break;
    }
}

engine::Menu* StoryChallengeCell::GetMenu()
{
    // Created once and reused, so later calls return the same menu. At the origin, its items'
    // positions are in the cell's own coordinates.
    if (mpMenu == nullptr)
    {
        mpMenu = engine::Menu::create();
        mpMenu->setPosition(engine::Vec2::ZERO);
        addChild(mpMenu, 3);
    }
    return mpMenu;
}
