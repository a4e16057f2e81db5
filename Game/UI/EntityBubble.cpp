/*
 * Builds the bubbles that stand beside a point on the map, such as texts, bonus drops, icon menus,
 * content gates and plain panels. Each creator passes an init step to make, which returns an
 * autoreleased bubble or null. Apart from the panel, which draws its own background, the content
 * goes through wrapInFrame, and placeTail then finds frame and tail again by their tags, as
 * setTailSide does later. Every bubble starts out invisible and appears through popIn. Missing
 * labels and sprites are mostly tolerated: they count as size zero and are left out.
 */
#include "UI/EntityBubble.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/GUIHelper.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/PaintPopupData.h"
#include "UI/TimerLabel.h"
#include "UI/VillageShopPopupData.h"

#include "actions/CallFunc.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>

namespace
{

const engine::Color3B kTextColor(97, 62, 34);
const engine::Color3B kGateColor(112, 91, 38);
const engine::Color3B kBonusColor(113, 92, 38);
const engine::Color3B kCountdownColor(229, 112, 15);
// Height kept free for the tail, above or below the frame.
constexpr float kTailGap = 20.0f;

// Null when there is no localisation manager or it makes no label, so callers check the result
// before using it.
engine::Label* makeLabel(const std::string& text, int style, engine::TextHAlignment alignment, unsigned int width,
                         engine::Color3B color)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings != nullptr ? strings->CreateLabel(text, style, alignment, width) : nullptr;
    if (label != nullptr)
        label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    return label;
}

// Null counts as zero, which lets the layout sums below run unchanged when a part is missing.
engine::Size sizeOf(const engine::Node* node)
{
    return node != nullptr ? node->getContentSize() : engine::Size::ZERO;
}

// The content size ignores scale: a sprite of 100 by 80 at scale 0.65 takes up 65 by 52.
engine::Size scaledSizeOf(const engine::Node* node)
{
    if (node == nullptr)
        return engine::Size::ZERO;
    const engine::Size size = node->getContentSize();
    return engine::Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

// Lays the tail out on side `side` of the frame and anchors the framed node on that side.
void placeTail(engine::Node* framed, int side)
{
    if (framed == nullptr)
        return;
    // Both parts are needed to place the tail; if either failed to load, the node keeps its
    // present layout and anchor.
    engine::Node* frame = framed->getChildByTag(EntityBubble::kFrameTag);
    auto* tail = dynamic_cast<engine::Sprite*>(framed->getChildByTag(EntityBubble::kTailTag));
    if (frame == nullptr || tail == nullptr)
        return;
    const engine::Vec2 origin = frame->getPosition();
    const engine::Size frameSize = frame->getContentSize();
    const float tailHeight = tail->getContentSize().height;
    const float middleY = origin.y + frameSize.height * 0.5f;
    // Set for every side, so a tail that was on top is turned back when it moves elsewhere.
    tail->setFlippedY(side == EntityBubble::kTailTop);
    switch (side)
    {
    // The node is anchored at its right edge, so the bubble lies to the left of its position. A
    // frame at (0, 20) of 200 by 100 with a tail 30 high has its middle at y 70 and puts the tail
    // at (204, 55).
    case EntityBubble::kTailRight:
        tail->setRotation(-90.0f);
        tail->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        tail->setPosition(engine::Vec2(origin.x + frameSize.width + 4.0f, middleY - tailHeight * 0.5f));
        framed->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        break;
    case EntityBubble::kTailLeft:
        tail->setRotation(90.0f);
        tail->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        tail->setPosition(engine::Vec2(origin.x - 4.0f, middleY - tailHeight * 0.5f));
        framed->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        break;
    case EntityBubble::kTailTop:
        tail->setRotation(0.0f);
        tail->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // With the frame at y 0 the tail ends level with the whole node: a frame 100 high and a
        // tail 30 high give y 90, and 90 + 30 is the node's 120.
        tail->setPosition(engine::Vec2(origin.x + frameSize.width * 0.5f, frameSize.height - tailHeight + kTailGap));
        framed->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        break;
    // Also takes values that name no side: they get the bottom tail, but the node's anchor stays
    // as it was.
    default:
        tail->setRotation(0.0f);
        tail->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        tail->setPosition(engine::Vec2(origin.x + frameSize.width * 0.5f, 0.0f));
        if (side == EntityBubble::kTailBottom)
            framed->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        break;
    }
}

// The frame sized to the content plus its margins, the tail on side `side`, the content centred.
engine::Node* wrapInFrame(engine::Node* content, int side)
{
    // A content of 200 by 60 gives a frame of 230 by 80 in a node of 230 by 100; the last 20 are
    // for the tail. Without content a small frame of 30 by 20 remains.
    const engine::Size contentSize = sizeOf(content);
    const engine::Size size(contentSize.width + 30.0f, contentSize.height + 20.0f);
    engine::Node* framed = engine::Node::create();
    if (framed == nullptr)
        return nullptr;
    framed->setContentSize(engine::Size(size.width, size.height + kTailGap));
    KVScale9Node* frame = KVScale9Node::createWithSixPieces(
        "bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png",
        "bonustime_tooltip_02.png", "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", size);
    if (frame != nullptr)
    {
        frame->setTag(EntityBubble::kFrameTag);
        frame->setAnchorPoint(engine::Vec2::ZERO);
        // With the tail on top the frame rests on the node's bottom; otherwise it is raised by the
        // gap, so the tail fits underneath.
        frame->setPosition(side == EntityBubble::kTailTop ? engine::Vec2::ZERO : engine::Vec2(0.0f, kTailGap));
        framed->addChild(frame, 0);
    }
    if (engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png"))
    {
        tail->setTag(EntityBubble::kTailTag);
        framed->addChild(tail, 1);
    }
    // Looked up again because creating the frame may have failed; the origin is then zero.
    const engine::Node* placed = framed->getChildByTag(EntityBubble::kFrameTag);
    const engine::Vec2 frameOrigin = placed != nullptr ? placed->getPosition() : engine::Vec2::ZERO;
    const engine::Vec2 anchor = framed->getAnchorPoint();
    placeTail(framed, side);
    // Only setTailSide moves the framed node's anchor; the creators set it themselves.
    framed->setAnchorPoint(anchor);
    if (content != nullptr)
    {
        content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Centred in the frame and not in the whole node, which would be off by half the tail gap.
        // In the 230 by 80 example with the tail at the bottom this is (115, 60).
        content->setPosition(frameOrigin + engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        framed->addChild(content, 2);
    }
    return framed;
}

// The title over `body`, both centred; either may be missing.
engine::Node* titledContent(const std::string& title, engine::Node* body)
{
    engine::Node* node = engine::Node::create();
    if (node == nullptr)
        return nullptr;
    // An empty title makes no heading and takes no height.
    engine::Label* heading =
        title.empty() ? nullptr : makeLabel(title, 5, engine::TextHAlignment::CENTER, 300, kTextColor);
    const engine::Size bodySize = sizeOf(body);
    const engine::Size headingSize = sizeOf(heading);
    const float width = std::max(bodySize.width, headingSize.width);
    // A body of 200 by 40 under a heading of 120 by 30 gives 200 by 70, with the heading starting
    // at y 40.
    node->setContentSize(engine::Size(width, headingSize.height + bodySize.height));
    if (body != nullptr)
    {
        body->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        body->setPosition(engine::Vec2(width * 0.5f, 0.0f));
        node->addChild(body);
    }
    if (heading != nullptr)
    {
        heading->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        heading->setPosition(engine::Vec2(width * 0.5f, bodySize.height));
        node->addChild(heading);
    }
    return node;
}

// Runs init on a fresh bubble. If it returns false the bubble is deleted here, since nothing else
// holds it yet; otherwise the autorelease pool takes over the reference, and the caller must add
// the bubble to a parent or retain it.
template <typename Init>
EntityBubble* make(Init init)
{
    auto* bubble = new EntityBubble();
    if (!init(bubble))
    {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

} // namespace

// ---- Creators ----

bool EntityBubble::initFramed(engine::Node* content, bool below)
{
    if (!Node::init())
        return false;
    mbBelow = below;
    // If no frame can be made, the bubble is still created, but with nothing in it; setTailSide
    // checks for that.
    mpContent = wrapInFrame(content, below ? kTailTop : kTailBottom);
    if (mpContent != nullptr)
    {
        // Needed because wrapInFrame restores the default anchor. Now the edge with the tail faces
        // the bubble's point: the top edge 60 below it, or the bottom edge 25 above it.
        mpContent->setAnchorPoint(below ? engine::Vec2(0.5f, 1.0f) : engine::Vec2(0.5f, 0.0f));
        mpContent->setPosition(below ? engine::Vec2(0.0f, -60.0f) : engine::Vec2(0.0f, 25.0f));
        addChild(mpContent);
    }
    // With a size of zero the bubble's anchor coincides with its own origin, so popIn scales it
    // around the point it marks.
    setContentSize(engine::Size::ZERO);
    setVisible(false);
    return true;
}

EntityBubble* EntityBubble::createWithTexts(const std::string& title, const std::string& text, bool below)
{
    return make([&](EntityBubble* bubble) {
        // Here the body text is remembered, whereas createForEntity remembers the title.
        bubble->mText = text;
        engine::Label* body = makeLabel(text, 2, engine::TextHAlignment::CENTER, 300, kTextColor);
        return bubble->initFramed(titledContent(title, body), below);
    });
}

EntityBubble* EntityBubble::createForEntity(const std::string& title, engine::Node* content, bool below)
{
    return make([&](EntityBubble* bubble) {
        bubble->mText = title;
        return bubble->initFramed(titledContent(title, content), below);
    });
}

EntityBubble* EntityBubble::createForBonusDrop(int currencyType, int amount, bool below, float secondsLeft)
{
    return make([&](EntityBubble* bubble) {
        bubble->miCurrencyType = currencyType;
        bubble->miAmount = amount;
        bubble->mfTimeLeft = secondsLeft;
        return bubble->initFramed(createContentsForBonusDrop(currencyType, amount, secondsLeft), below);
    });
}

// Lays out icon, words and countdown in one row, with the amount over the icon's lower right
// corner. An icon 40 wide, words of 100 and a countdown of 50 give a width of 206: the words start
// at 50 and the countdown at 156, ending exactly at the edge.
engine::Node* EntityBubble::createContentsForBonusDrop(int currencyType, int amount, float secondsLeft)
{
    const char* iconName = nullptr;
    if (currencyType == kCurrencyRunes)
        iconName = "gui_rune.png";
    else if (currencyType == kCurrencyCoins)
        iconName = "gui_coins.png";
    else
        // The village table may give an influence drop: the bubble then shows without an icon
        // rather than stopping the game.
        engine::log("EntityBubble::createContentsForBonusDrop: lolwut? another currency (%d)", currencyType);
    engine::Node* node = engine::Node::create();
    if (node == nullptr)
        return nullptr;
    engine::Sprite* icon = iconName != nullptr ? engine::Sprite::createWithSpriteFrameName(iconName) : nullptr;
    KVCounter* counter = KVCounter::create(amount, 3, 2);
    engine::Label* label =
        makeLabel(LocalisationManager::Localised("t_bonus_village"), 3, engine::TextHAlignment::LEFT, 0, kBonusColor);
    TimerLabel* countdown = TimerLabel::createWithStyle(3, 0, 0, secondsLeft);
    if (countdown != nullptr)
        countdown->setTextColor(engine::Color4B(kCountdownColor.r, kCountdownColor.g, kCountdownColor.b, 255));
    const engine::Size iconSize = sizeOf(icon);
    // A space's width apart: the time ran on from the words' last letter.
    constexpr float kCountdownGap = 6.0f;
    const float labelWidth = sizeOf(label).width + kCountdownGap;
    // The height comes from the icon alone; without one it is zero, and the words and the
    // countdown are centred on y 0.
    const engine::Size size(iconSize.width + labelWidth + sizeOf(countdown).width + 10.0f, iconSize.height);
    node->setContentSize(size);
    if (icon != nullptr)
    {
        icon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        icon->setPosition(engine::Vec2(0.0f, size.height * 0.5f));
        node->addChild(icon);
    }
    if (counter != nullptr)
    {
        counter->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        counter->setPosition(engine::Vec2(iconSize.width, 0.0f));
        node->addChild(counter, 1);
    }
    if (label != nullptr)
    {
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(engine::Vec2(iconSize.width + 10.0f, size.height * 0.5f));
        node->addChild(label);
    }
    if (countdown != nullptr)
    {
        countdown->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        countdown->setPosition(engine::Vec2(iconSize.width + 10.0f + labelWidth, size.height * 0.5f));
        node->addChild(countdown);
    }
    return node;
}

EntityBubble* EntityBubble::createWithIcons(const BaseEntity* entity, engine::Color3B color1, engine::Color3B color2,
                                            int flags, int currencyType, int amount, bool below, float secondsLeft)
{
    return make([&](EntityBubble* bubble) {
        return bubble->initWithIcons(entity, color1, color2, flags, currencyType, amount, below, secondsLeft);
    });
}

bool EntityBubble::initWithIcons(const BaseEntity* entity, engine::Color3B color1, engine::Color3B color2, int flags,
                                 int currencyType, int amount, bool below, float secondsLeft)
{
    // Only the pointer is kept, with no reference taken, so the entity must still exist when the
    // paint button is tapped.
    mpPaintEntity = entity;
    mPaintColor1 = color1;
    mPaintColor2 = color2;
    miCurrencyType = currencyType;
    miAmount = amount;
    mfTimeLeft = secondsLeft;
    // Comes first because it initialises the node and places the bonus content that the icons are
    // added to.
    if (!initFramed(createContentsForBonusDrop(currencyType, amount, secondsLeft), below))
        return false;
    mpIconsMenu = engine::Menu::create();
    // Without a menu the bubble is still usable; it just has no buttons.
    if (mpIconsMenu == nullptr)
        return true;
    // Bit 0 of flags asks for the upgrade button, while the paint button depends on having an
    // entity. Both callbacks capture this, so they may only run while the bubble exists.
    KVButton* upgrade = (flags & 1) != 0 ? KVButton::create(2, "upgrade_icon.png", "", [this](engine::Ref*) {
        onUpgradeTapped();
    }, 68.0f)
                                         : nullptr;
    KVButton* paint = entity != nullptr ? KVButton::create(2, "paint_icon.png", "", [this](engine::Ref*) {
        onPaintTapped();
    }, 68.0f)
                                        : nullptr;
    const engine::Size upgradeSize = sizeOf(upgrade);
    if (upgrade != nullptr)
    {
        upgrade->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        upgrade->setPosition(engine::Vec2(upgradeSize.width * 0.5f, upgradeSize.height * 0.5f));
        mpIconsMenu->addChild(upgrade);
    }
    if (paint != nullptr)
    {
        paint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        paint->setPosition(engine::Vec2(upgradeSize.width * 0.5f + 150.0f, upgradeSize.height * 0.5f));
        mpIconsMenu->addChild(paint);
    }
    // The menu is shifted left by half this width, which puts the buttons 75 either side of the
    // bubble's point whatever their size. With an upgrade button 68 wide the menu is 218 wide, and
    // 34 - 109 is -75 while 184 - 109 is 75. If the upgrade button is missing, its size is zero
    // and the paint button still lands at 75.
    const engine::Size menuSize(upgradeSize.width + 150.0f, upgradeSize.height);
    mpIconsMenu->setContentSize(menuSize);
    mpIconsMenu->setAnchorPoint(engine::Vec2::ZERO);
    // Centred on the bubble's point.
    mpIconsMenu->setPosition(engine::Vec2(-menuSize.width * 0.5f, -menuSize.height * 0.5f));
    addChild(mpIconsMenu);
    setContentSize(engine::Size::ZERO);
    setVisible(false);
    return true;
}

void EntityBubble::onUpgradeTapped()
{
    // The running scene can be of another class; the tap is then dropped, and the popup data is
    // not allocated at all.
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene != nullptr)
        scene->TryToAddPopup(KVPopupTypeShop, new VillageShopPopupData(5, -1), false);
}

void EntityBubble::onPaintTapped()
{
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene != nullptr)
        scene->TryToAddPopup(KVPopupTypePaint,
                             new PaintPopupData(const_cast<BaseEntity*>(mpPaintEntity), mPaintColor1, mPaintColor2),
                             false);
}

EntityBubble* EntityBubble::createContentGate(const LandSpotDefinition* spot, int tailSide,
                                              const KVButton::Callback& callback, bool travel, bool hideText)
{
    // Checked before make, because initContentGate uses the spot without testing it.
    if (spot == nullptr)
        return nullptr;
    return make([&](EntityBubble* bubble) { return bubble->initContentGate(spot, tailSide, callback, travel, hideText); });
}

bool EntityBubble::initContentGate(const LandSpotDefinition* spot, int tailSide, const KVButton::Callback& callback,
                                   bool travel, bool hideText)
{
    // The gate is laid out by hand in a fixed width, from top to bottom: header, gate text, puzzle
    // grid, then the button with its caption. The button block and the texts are measured first,
    // as the header gets the height they leave over.
    constexpr float W = 354.0f;
    if (!Node::init())
        return false;
    const std::vector<std::int32_t>& puzzles = spot->GetRequiredPuzzles();
    const int n = static_cast<int>(puzzles.size());
    // The height goes by the number of puzzles: 150 for none, 220 for one to four, 300 for more,
    // and 100 extra for a button. Six puzzles with a button make 400.
    float H = n == 0 ? 150.0f : (n <= 4 ? 220.0f : 300.0f);
    if (callback)
        H += 100.0f;
    engine::Node* content = engine::Node::create();
    if (content == nullptr)
        return false;

    engine::Label* gateText = nullptr;
    if (n > 0)
    {
        gateText = makeLabel(LocalisationManager::Localised(travel ? "content_gate_alt_t" : "content_gate_t"), 3,
                             engine::TextHAlignment::CENTER, static_cast<unsigned int>(W - 20), kGateColor);
        if (gateText != nullptr)
        {
            gateText->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            // A hidden text is still measured and positioned, so the rest of the layout is the
            // same with or without it.
            gateText->setVisible(!hideText);
        }
    }

    engine::Node* block = nullptr;
    // The callback decides whether there is a button at all; travel only chooses between a yes
    // button and one with the rune price.
    if (callback)
    {
        mpGateMenu = engine::Menu::create();
        KVButton* button = travel ? KVButton::create(2, "", LocalisationManager::Localised("t_yes"), callback, 200.0f)
                                  : KVButton::create(1, GetBigIconForCurrency(kCurrencyRunes),
                                                     std::to_string(spot->GetRunePrice()), callback, 200.0f);
        engine::Label* label = makeLabel(LocalisationManager::Localised(travel ? "t_travel_to_village" : "unlock_village_with_runes"), 3,
                                         engine::TextHAlignment::CENTER, static_cast<unsigned int>(W - 20),
                                         kGateColor);
        block = engine::Node::create();
        if (block != nullptr && mpGateMenu != nullptr)
        {
            const engine::Size buttonSize = sizeOf(button);
            const engine::Size labelSize = sizeOf(label);
            const float width = std::max(buttonSize.width, labelSize.width);
            // A button of 200 by 70 and a caption of 300 by 25 give a block of 300 by 105. The
            // caption starts 5 above the button, which leaves 5 free at the top.
            block->setContentSize(engine::Size(width, buttonSize.height + labelSize.height + 10.0f));
            block->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
            mpGateMenu->setAnchorPoint(engine::Vec2::ZERO);
            mpGateMenu->setPosition(engine::Vec2::ZERO);
            if (button != nullptr)
            {
                button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
                button->setPosition(engine::Vec2(width * 0.5f, 0.0f));
                mpGateMenu->addChild(button);
            }
            block->addChild(mpGateMenu);
            if (label != nullptr)
            {
                label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
                label->setPosition(engine::Vec2(width * 0.5f, buttonSize.height + 5.0f));
                block->addChild(label);
            }
        }
    }
    const float blockHeight = sizeOf(block).height;

    // The header: the spot's name beside its icon.
    float m = H - 10.0f - sizeOf(gateText).height;
    // For three puzzles with a button, H is 320; a gate text 40 high leaves 270, and three
    // quarters of a block of 105 bring that to 191.25. Taking off 0.33 of H, 105.6, gives a header
    // 85.65 high. With no puzzles or at least five, only half of the block is subtracted.
    m += blockHeight * ((n == 0 || n >= 5) ? -0.5f : -0.75f);
    const float f = n < 5 ? 0.33f : 0.5f;
    // A tall text or block could push the result below zero, so it is clamped.
    const engine::Size headerSize(W - 6.0f, std::max(0.0f, m - H * f));
    KVScale9Node* header = KVScale9Node::create("tile_05_01.png", "tile_05_02.png", "tile_04_03.png", headerSize);
    if (header != nullptr)
    {
        const engine::Size frameSize = header->getContentSize();
        float iconWidth = 0.0f;
        if (!spot->msText.empty())
        {
            if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(spot->msText))
            {
                const float height = icon->getContentSize().height;
                // Scales the icon to leave 10 above and below it in the header; the test avoids
                // dividing by zero.
                if (height > 0)
                    icon->setScale(std::max(0.0f, frameSize.height - 20.0f) / height);
                icon->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
                icon->setPosition(engine::Vec2(frameSize.width - 10.0f, frameSize.height * 0.5f));
                iconWidth = scaledSizeOf(icon).width;
                header->addChild(icon, 1);
            }
        }
        // The name wraps in what the icon leaves: 348 - 60 - 20 is 268 for an icon 60 wide. The
        // minimum of 1 matters because converting a negative float to unsigned is undefined.
        const float nameWidth = std::max(1.0f, frameSize.width - iconWidth - 20.0f);
        if (engine::Label* name = makeLabel(LocalisationManager::Localised(spot->msName), 2, engine::TextHAlignment::LEFT,
                                            static_cast<unsigned int>(nameWidth), kTextColor))
        {
            name->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            name->setPosition(engine::Vec2(10.0f, frameSize.height * 0.5f));
            header->addChild(name, 1);
        }
        header->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    }

    // The puzzles the spot asks for, checked once unlocked.
    engine::Node* grid = nullptr;
    if (n > 0)
    {
        grid = engine::Node::create();
        const Config* config = Config::GetInstance();
        const Profile* profile = Profile::GetInstance();
        // Each sprite is stored with its puzzle id: puzzles that are unknown or have no sprite are
        // skipped, so a position here need not match one in puzzles.
        std::vector<std::pair<int, engine::Sprite*>> sprites;
        for (std::int32_t id : puzzles)
        {
            const PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(id) : nullptr;
            engine::Sprite* sprite = puzzle != nullptr ? puzzle->CreateSprite(false, false, false, false) : nullptr;
            if (sprite != nullptr)
                sprites.emplace_back(id, sprite);
        }
        if (grid != nullptr && !sprites.empty())
        {
            const int columns = std::min(n, 4);
            // Rounds up: six puzzles in four columns give (6 + 3) / 4 = 2 rows. The count is that
            // of the required puzzles, so skipped ones leave free cells at the end.
            const int rows = (n + columns - 1) / columns;
            sprites.front().second->setScale(0.65f);
            // The first sprite sets the cell size for all, which is why it is scaled before being
            // measured. A sprite of 100 by 100 gives cells of 65, and six puzzles a grid of 290 by
            // 140.
            const engine::Size cell = scaledSizeOf(sprites.front().second);
            const engine::Size gridSize((columns - 1) * 10.0f + columns * cell.width,
                                        (rows - 1) * 10.0f + rows * cell.height);
            grid->setContentSize(gridSize);
            for (std::size_t i = 0; i < sprites.size(); ++i)
            {
                engine::Sprite* sprite = sprites[i].second;
                sprite->setScale(0.65f);
                sprite->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
                const int index = static_cast<int>(i);
                // Fills rows from the top left, each sprite hanging from its upper left corner. In
                // the 290 by 140 grid, index 5 is column 1 of row 1 and lands at (75, 65).
                sprite->setPosition(engine::Vec2((cell.width + 10.0f) * static_cast<float>(index % columns),
                                                 gridSize.height - (cell.height + 10.0f) *
                                                                       static_cast<float>(index / columns)));
                grid->addChild(sprite);
                if (profile != nullptr && profile->IsPuzzleUnlocked(sprites[i].first))
                {
                    if (engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("gui_almanac_check_sign.png"))
                    {
                        // The mark is a child of a sprite scaled to 0.65, so dividing by that
                        // factor gives it 0.6 on screen.
                        check->setScale(0.6f / 0.65f);
                        check->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
                        // Uses the unscaled width because a child's position is in its parent's
                        // own coordinates.
                        check->setPosition(engine::Vec2(sprite->getContentSize().width, 0.0f));
                        sprite->addChild(check, 1);
                    }
                }
            }
        }
    }

    content->setContentSize(engine::Size(W, H));
    content->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // Without a header the gate text hangs from the top edge instead.
    float headerY = H;
    if (header != nullptr)
    {
        // Continuing the example, a header 85.65 high in 320 stands at 228.35, and a gate text 40
        // high goes below it at 184.35.
        headerY = H - 6.0f - header->getContentSize().height;
        header->setPosition(engine::Vec2(W * 0.5f, headerY));
        content->addChild(header);
    }
    if (gateText != nullptr)
    {
        gateText->setPosition(engine::Vec2(W * 0.5f, headerY - 4.0f - gateText->getContentSize().height));
        content->addChild(gateText);
    }
    if (grid != nullptr)
    {
        const engine::Size gridSize = grid->getContentSize();
        // This is the grid's top left corner. One row 65 high above a block of 105 has its top at
        // 175 and its bottom at 110, just where the block's top is.
        grid->setPosition(engine::Vec2((W - gridSize.width) * 0.5f, gridSize.height + 5.0f + blockHeight));
        grid->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        content->addChild(grid);
    }
    if (block != nullptr)
    {
        const engine::Size blockSize = block->getContentSize();
        block->setPosition(engine::Vec2((W - blockSize.width) * 0.5f, blockSize.height + 5.0f));
        content->addChild(block);
    }

    mpContent = wrapInFrame(content, tailSide);
    if (mpContent == nullptr)
        return false;
    // wrapInFrame has placed the tail but put the anchor back, so this second call is what anchors
    // the gate on its tail side. Placing the tail twice does no harm, since its position is
    // computed from the frame each time.
    placeTail(mpContent, tailSide);
    addChild(mpContent);
    // Unlike the bubbles from initFramed, the gate reports the size of its frame.
    setContentSize(mpContent->getContentSize());
    setVisible(false);
    return true;
}

// ---- The plain panel ----

EntityBubble* EntityBubble::createPanel(const std::string& title, engine::Node* content, const BaseEntity*)
{
    return make([&](EntityBubble* bubble) { return bubble->initPanel(title, content); });
}

bool EntityBubble::initPanel(const std::string& title, engine::Node* content)
{
    constexpr float kPadding = 16.0f;
    constexpr float kTitleGap = 8.0f;
    constexpr float kAbovePoint = 25.0f;
    if (!Node::init())
        return false;
    mText = title;
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* heading =
        strings != nullptr ? strings->CreateLabel(title, 7, engine::TextHAlignment::CENTER, 0) : nullptr;
    const engine::Size contentSize = content != nullptr ? content->getContentSize() : engine::Size();
    const engine::Size headingSize = heading != nullptr ? heading->getContentSize() : engine::Size();
    // Content of 200 by 100 under a heading of 150 by 30 gives a body of 232 by 170: 16 of padding
    // on every side and 8 between the two.
    const engine::Size body(std::max(contentSize.width, headingSize.width) + 2 * kPadding,
                            contentSize.height + headingSize.height + kTitleGap + 2 * kPadding);
    KVGUIBackground* panel = KVGUIBackground::create(body, false);
    if (panel == nullptr)
        return false;
    // The body's bottom middle stands above the point the bubble is placed at.
    const engine::Vec2 origin(-body.width / 2, kAbovePoint);
    panel->setPosition(origin);
    addChild(panel);
    if (engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("text_bubble_tail.png"))
    {
        // In the panel's wood, so the point reads as part of the panel and not as a sign of its own.
        tail->setColor(engine::Color3B(150, 100, 55));
        tail->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // The top of the tail reaches 2 into the panel, so no gap shows between them.
        tail->setPosition(engine::Vec2(0, kAbovePoint + 2));
        addChild(tail, 1);
    }
    if (heading != nullptr)
    {
        heading->setTextColor(engine::Color4B(99, 63, 39, 255));
        heading->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // In the example the heading runs from 179 down to 149 and the content from 141 down to
        // 41, 16 above the body's lower edge at 25.
        heading->setPosition(engine::Vec2(0, origin.y + body.height - kPadding));
        addChild(heading, 2);
    }
    if (content != nullptr)
    {
        content->setAnchorPoint(engine::Vec2::ZERO);
        content->setPosition(origin + engine::Vec2((body.width - contentSize.width) / 2, kPadding));
        addChild(content, 2);
    }
    // Includes the space under the body where the tail is: 232 by 195 in the example.
    setContentSize(engine::Size(body.width, body.height + kAbovePoint));
    setVisible(false);
    return true;
}

// ---- Showing and hiding ----

void EntityBubble::popIn()
{
    // A bubble that is already visible is left alone, so repeated calls do not restart the
    // animation.
    if (isVisible())
        return;
    // Ends anything still running on the node, which could otherwise go on changing it during the
    // pop.
    stopAllActions();
    setVisible(true);
    setScale(0.5f);
    // Grows from half size to slightly too large and settles at full size, 0.2 seconds in all.
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1.0f)));
}

void EntityBubble::fadeOutAndCleanup(bool remove)
{
    ::FadeOutAndCleanup(this, remove);
}

// Moves the tail, and with it the side the framed node is anchored on. The offset shifts the tail
// along its edge, so it changes x at the top or bottom and y at the left or right.
void EntityBubble::setTailSide(int side, float offset)
{
    if (mpContent == nullptr)
        return;
    // Resets the tail to the middle of the side first, so offsets from earlier calls do not add
    // up.
    placeTail(mpContent, side);
    engine::Node* tail = mpContent->getChildByTag(kTailTag);
    if (tail == nullptr)
        return;
    if (side == kTailTop || side == kTailBottom)
        tail->setPositionX(tail->getPositionX() + offset);
    else if (side == kTailLeft || side == kTailRight)
        tail->setPositionY(tail->getPositionY() + offset);
}
