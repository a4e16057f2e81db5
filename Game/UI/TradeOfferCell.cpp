/*
 * Lays out one row of a trade-offer list and fills it with an offer. create() builds the parts
 * that stay, and places them from left to right by measured widths; Setup() then shows an offer in
 * them and may be called again to reuse the cell for another. Ship and counters are rebuilt at
 * each Setup(), while icons, timer and button are kept and restyled. Touches do not start here:
 * the owner passes world points to PressButton() and ReleaseButton() and acts on their answers.
 */
#include "UI/TradeOfferCell.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"
#include "UI/TimerLabel.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <new>

const engine::Color3B TradeOfferCell::kTimeColor(150, 165, 21);
const engine::Color3B TradeOfferCell::kShortTimeColor(237, 61, 14);

namespace {

constexpr float kBoxWidth = 210.0f;
constexpr float kBoxHeight = 86.0f;
constexpr int kTimerFontStyle = 3;
constexpr int kButtonFontStyle = 7;
constexpr int kCounterFontStyle = 0;
constexpr float kBoxPadding = 3.0f; // inside the box's rim
constexpr float kArrowScale = 0.7f; // narrow enough to pass between two counters
const engine::Color4B kTimerOutline(62, 39, 22, 255);
// The button's style doubles as its state: Setup() switches between these two, and PressButton()
// refuses the disabled one.
constexpr int kDisabledStyle = 5;
constexpr int kActiveStyle = 2;
const char* const kOfferTitle = "Trejd oferta";

engine::Color4B opaque(const engine::Color3B& colour)
{
    return engine::Color4B(colour.r, colour.g, colour.b, 255);
}

// The icon stands on its counter, the two centred on the box's middle line and shrunk to its
// height: a counter over the icon hid the resource it counts.
void stackOn(KVCounter* counter, engine::Sprite* icon, float middle)
{
    const engine::Size size = icon->getContentSize();
    const float counterHeight = counter->getContentSize().height;
    // With a counter 24 high, 86 - 6 - 24 leaves 56 for the icon; one 100 high at scale 0.7 would
    // take 70 and is scaled down to 0.56.
    const float room = kBoxHeight - 2.0f * kBoxPadding - counterHeight;
    // Only ever shrinks. The checks for zero avoid a division by zero and a negative scale; in
    // those cases the icon keeps its scale.
    if (size.height * icon->getScaleY() > room && size.height > 0.0f && room > 0.0f)
        icon->setScale(room / size.height);
    const float iconHeight = size.height * icon->getScaleY();
    // The foot is the seam between the two: icon above, counter below. With middle 50, icon 56 and
    // counter 24, the pair runs from 10 to 90 and the seam lies at 34.
    const float foot = middle - (iconHeight + counterHeight) / 2.0f + counterHeight;
    const engine::Vec2 anchor = icon->getAnchorPoint();
    // A position places the anchor point, so the anchor's share of the height is added to bring
    // the icon's bottom edge onto the seam. The x calculation below allows for the anchor in the
    // same way.
    icon->setPositionY(foot + anchor.y * iconHeight);
    const float centreX = icon->getPositionX() + (0.5f - anchor.x) * size.width * icon->getScaleX();
    counter->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    counter->setPosition(centreX, foot);
}

} // namespace

// The result is autoreleased, so the caller must add it to a parent or retain it. Null means that
// memory ran out or that init() failed.
TradeOfferCell* TradeOfferCell::create(const engine::Size& size, const std::map<int, int>* quantities)
{
    auto* cell = new (std::nothrow) TradeOfferCell();
    if (cell == nullptr)
        return nullptr;
    if (!cell->init(size, quantities))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Fails only without the timer label or the buy button, which later calls use unchecked. Tail,
// box, arrow and background are decoration and are left out if they cannot be made.
bool TradeOfferCell::init(const engine::Size& size, const std::map<int, int>* quantities)
{
    // Borrowed, not copied: the map must outlive the cell's use. It is read again at each Setup(),
    // so changed amounts show only after the next one. Null is allowed and leaves out the owned
    // counter.
    mpQuantities = quantities;
    mShipAnimations = {"Animations/trade_port_ship_01.sam", "Animations/trade_port_ship_02.sam",
                       "Animations/trade_port_ship_03.sam"};

    mpTimerLabel = TimerLabel::create(kTimerFontStyle);
    if (mpTimerLabel == nullptr)
        return false;
    mpTimerLabel->setTextColor(opaque(kTimeColor));
    // Both time colours read on a dark edge, whatever the list is drawn on.
    mpTimerLabel->enableOutline(kTimerOutline, 2);
    mpTimerLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Measured once, and everything to the right hangs on it; later times do not move the layout.
    // A width of 80 puts the timer's centre at 52, the tail's right edge at 116 and the box's left
    // edge at 114, so tail and box overlap by 2.
    const float timerWidth = mpTimerLabel->getContentSize().width;
    mpTimerLabel->setPosition(engine::Vec2(timerWidth / 2 + 12.0f, 18.0f));
    addChild(mpTimerLabel, 1);

    engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("text_bubble_tail.png");
    const engine::Vec2 tailPosition(mpTimerLabel->getPositionX() + timerWidth / 2 + 24.0f, size.height / 2);
    if (tail != nullptr)
    {
        tail->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        tail->setPosition(tailPosition);
        addChild(tail, 1);
    }

    const float boxX = tailPosition.x - 2.0f;
    if (KVScale9Node* box =
            KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", engine::Size(kBoxWidth, kBoxHeight)))
    {
        box->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        box->setPosition(engine::Vec2(boxX, tailPosition.y));
        addChild(box);
    }
    // Both icons start without a picture, at a quarter and three quarters of the box's width;
    // Setup() gives them frame, scale and height.
    mpSellIcon = engine::Sprite::create();
    mpSellIcon->setScale(0.8f);
    mpSellIcon->setPosition(engine::Vec2(boxX + kBoxWidth * 0.25f, size.height / 2));
    addChild(mpSellIcon, 1);
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("resource_tooltip_05.png"))
    {
        // From icon to icon on their line, which stands on the counters' line: lower down, the
        // arrow ran into the counters.
        const KVCounter* probe = KVCounter::createWithText("0", 0, kCounterFontStyle);
        // The probe is only measured, never added. In stackOn() an icon's centre always ends half
        // a counter's height above the middle line, whatever the icon's own height, so the arrow
        // gets the same offset.
        const float counterHeight = probe != nullptr ? probe->getContentSize().height : 0.0f;
        const float tall = arrow->getContentSize().height;
        const float room = kBoxHeight - 2.0f * kBoxPadding - counterHeight;
        arrow->setScale(tall > 0.0f ? std::min(kArrowScale, room / tall) : kArrowScale);
        arrow->setPosition(engine::Vec2(boxX + kBoxWidth / 2, size.height / 2 + counterHeight / 2));
        addChild(arrow, 1);
    }
    mpBuyIcon = engine::Sprite::create();
    mpBuyIcon->setScale(0.8f);
    mpBuyIcon->setPosition(engine::Vec2(boxX + kBoxWidth * 0.75f, size.height / 2));
    addChild(mpBuyIcon, 1);

    const LocalisationManager* strings = LocalisationManager::GetInstance();
    const std::string text = strings != nullptr ? strings->GetString("trade_offer_b") : "trade_offer_b";
    // This label too serves only for measuring. Without it the width stays 0 and the minimum of
    // 118 applies; a text 130 wide gives a button of 154.
    float textWidth = 0.0f;
    if (engine::Label* probe =
            strings != nullptr ? strings->CreateLabel(text, kButtonFontStyle, engine::TextHAlignment::LEFT, 0) : nullptr)
        textWidth = probe->getContentSize().width;
    const float buttonWidth = std::max(textWidth + 24.0f, 118.0f);
    mpBuyButton = KVButton::create(kDisabledStyle, "", text, nullptr, buttonWidth);
    if (mpBuyButton == nullptr)
        return false;
    mpBuyButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpBuyButton->setPosition(engine::Vec2(boxX + kBoxWidth + 24.0f + buttonWidth / 2, size.height / 2));
    addChild(mpBuyButton, 1);

    // The button's right edge lies at timer + 58 + box + button, so 84 leaves a margin of 26. With
    // a timer of 80 and a button of 118 the cell needs 492 and grows beyond a smaller requested
    // width; read the content size for the real one.
    const float width = std::max(size.width, timerWidth + 84.0f + kBoxWidth + buttonWidth);
    setContentSize(engine::Size(width, size.height));
    if (KVScale9Node* background =
            KVScale9Node::create("tile_border_05.png", "tile_border_06.png", "", engine::Size(width, size.height)))
        addChild(background, -1);
    mbInitialized = true;
    return true;
}

// Returns false and leaves the cell as it was when there is no offer or init() did not finish. The
// offer is kept by pointer, and must be stored before ShowGiven() and ShowReceived(), which read
// it.
bool TradeOfferCell::Setup(const TradeOfferDefinition* offer, bool canBuy, float timeLeft)
{
    if (offer == nullptr || !mbInitialized)
        return false;
    mpOffer = offer;
    ShowTimeLeft(timeLeft);

    if (mpShip != nullptr)
        mpShip->removeFromParentAndCleanup(true);
    mpShip = nullptr;
    // Table ids may be negative; the remainder picks a ship all the same.
    const int ship = ((offer->miId % 3) + 3) % 3;
    // Id 7 gives index 1 and id -1 gives index 2, so an offer keeps its ship however often it is
    // set up.
    msShipAnimation = mShipAnimations[static_cast<std::size_t>(ship)];
    mpShip = SamAnim::SamAnimNode::Create(msShipAnimation);
    if (mpShip != nullptr)
    {
        mpShip->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // Mirrored, and no taller than the row above the timer nor wider than the timer's column.
        const engine::Size shipSize = mpShip->getContentSize();
        // In a cell 100 high with the timer at 18 this leaves 68. The floor of 1 keeps the scale
        // positive in a very low cell.
        const float room = std::max(getContentSize().height - mpTimerLabel->getPositionY() - 14.0f, 1.0f);
        const float column = mpTimerLabel->getContentSize().width + 24.0f;
        // Starting from 1, the ship is never enlarged: one 136 high with 68 of room gets 0.5, or
        // less if its width demands it.
        float fit = 1.0f;
        if (shipSize.height > 0.0f)
            fit = std::min(fit, room / shipSize.height);
        if (shipSize.width > 0.0f)
            fit = std::min(fit, column / shipSize.width);
        mpShip->setScale(-fit, fit);
        mpShip->setPosition(mpTimerLabel->getPosition() + engine::Vec2(0.0f, 10.0f));
        mpShip->PlaySection("02", true);
        addChild(mpShip, 1);
    }

    ShowGiven();
    ShowReceived();

    // A button in a third style is left alone, and a style that already fits is not set again.
    const int style = mpBuyButton->GetButtonStyle();
    if (canBuy && style == kDisabledStyle)
        mpBuyButton->SetButtonStyle(kActiveStyle);
    else if (!canBuy && style == kActiveStyle)
        mpBuyButton->SetButtonStyle(kDisabledStyle);
    return true;
}

void TradeOfferCell::ShowTimeLeft(float timeLeft)
{
    mpTimerLabel->SetTime(timeLeft);
    // A reused cell may still carry the colour change of the offer before, which would otherwise
    // fire at the wrong moment.
    mpTimerLabel->stopActionByTag(kTimeColorActionTag);
    const Config* config = Config::GetInstance();
    const float threshold = config != nullptr ? static_cast<float>(config->miTradeOfferLeadTime) : 0.0f;
    // With 500 left and a lead time of 300 the colour turns after 200; with 250 left it turns at
    // once. Without a config the threshold is 0, so the turn comes when the time runs out.
    const float untilShort = std::max(timeLeft - threshold, 0.0f);
    if (untilShort <= 0.0f)
    {
        mpTimerLabel->setTextColor(opaque(kShortTimeColor));
        return;
    }
    mpTimerLabel->setTextColor(opaque(kTimeColor));
    TimerLabel* timer = mpTimerLabel;
    engine::Action* turn = engine::Sequence::create(
        engine::DelayTime::create(untilShort),
        engine::CallFunc::create([timer]() { timer->setTextColor(opaque(kShortTimeColor)); }));
    // The tag is what lets the next call find and stop this action.
    turn->setTag(kTimeColorActionTag);
    mpTimerLabel->runAction(turn);
}

void TradeOfferCell::ShowGiven()
{
    // A reused cell shows nothing of the offer before.
    if (mpOwnedCounter != nullptr)
        mpOwnedCounter->removeFromParentAndCleanup(true);
    mpOwnedCounter = nullptr;
    const Config* config = Config::GetInstance();
    const ResourceDefinition* resource =
        mpOffer->miAskedKind == 2 && config != nullptr ? config->GetResourceDefinition(mpOffer->miAskedId) : nullptr;
    if (mpOffer->miAskedKind != 2)
        engine::showMessageBox("Only resources are supported as sell offers!", kOfferTitle);
    else if (resource == nullptr)
        engine::log("TradeOfferCell: offer %i asks for resource %i, which has no definition", mpOffer->miId,
                    mpOffer->miAskedId);
    mpSellIcon->setVisible(resource != nullptr);
    if (resource == nullptr)
        return;
    mpSellIcon->setSpriteFrame(resource->msIconImage);
    // Scale and height are set afresh because stackOn() may have shrunk and raised the icon for
    // the previous offer.
    mpSellIcon->setScale(0.7f);
    mpSellIcon->setPositionY(getContentSize().height / 2); // without a counter it stands alone
    if (mpQuantities == nullptr)
        return;
    // A resource without an entry shows its icon alone, not a count of 0.
    const auto held = mpQuantities->find(mpOffer->miAskedId);
    if (held == mpQuantities->end())
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", held->second, mpOffer->miAskedAmount);
    // Holding 3 of 5 shows "3/5" in style 2; 5 of 5 shows style 1.
    mpOwnedCounter = KVCounter::createWithText(text, held->second < mpOffer->miAskedAmount ? 2 : 1, kCounterFontStyle);
    if (mpOwnedCounter == nullptr)
        return;
    stackOn(mpOwnedCounter, mpSellIcon, getContentSize().height / 2);
    addChild(mpOwnedCounter, 2);
}

// An empty frame name means there is nothing to show: unknown kinds and missing definitions leave
// it empty, which hides the icon and adds no counter.
void TradeOfferCell::ShowReceived()
{
    if (mpAmountCounter != nullptr)
        mpAmountCounter->removeFromParentAndCleanup(true);
    mpAmountCounter = nullptr;
    const Config* config = Config::GetInstance();
    std::string frame;
    float scale = 0.7f;
    switch (mpOffer->miGivenKind)
    {
    case 1:
        // Any currency id other than 2 or 3 falls back to the coin.
        frame = mpOffer->miGivenId == 2 ? "puzzle_rune.png" : mpOffer->miGivenId == 3 ? "gui_influence.png" : "puzzle_coin.png";
        scale = mpOffer->miGivenId == 3 ? 1.0f : 0.7f;
        break;
    case 2:
        if (const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(mpOffer->miGivenId) : nullptr)
            frame = resource->msIconImage;
        else
            engine::log("TradeOfferCell: offer %i gives resource %i, which has no definition", mpOffer->miId,
                        mpOffer->miGivenId);
        break;
    case 3:
        if (const EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(mpOffer->miGivenId) : nullptr)
            frame = tool->GetGraphicName() + ".png";
        else
            engine::log("TradeOfferCell: offer %i gives tool %i, which has no definition", mpOffer->miId,
                        mpOffer->miGivenId);
        break;
    default:
        engine::showMessageBox("Only resources, tools and currencies are supported as buy offers!", kOfferTitle);
        break;
    }
    mpBuyIcon->setVisible(!frame.empty());
    if (frame.empty())
        return;
    mpBuyIcon->setSpriteFrame(frame);
    mpBuyIcon->setScale(scale);
    mpBuyIcon->setPositionY(getContentSize().height / 2);
    char text[16];
    std::snprintf(text, sizeof text, "%i", mpOffer->miGivenAmount);
    mpAmountCounter = KVCounter::createWithText(text, 0, kCounterFontStyle);
    if (mpAmountCounter == nullptr)
        return;
    stackOn(mpAmountCounter, mpBuyIcon, getContentSize().height / 2);
    addChild(mpAmountCounter, 2);
}

bool TradeOfferCell::IsTouchOnButton(const engine::Vec2& worldPoint) const
{
    // The bounding box is in the space of the button's parent, this cell, so the world point is
    // converted to that space first.
    return mpBuyButton != nullptr && mpBuyButton->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
}

bool TradeOfferCell::PressButton(const engine::Vec2& worldPoint)
{
    // The hit test comes first because it also rules out a null button before the style is read.
    const bool pressed = IsTouchOnButton(worldPoint) && mpBuyButton->GetButtonStyle() != kDisabledStyle &&
                         mpBuyButton->isEnabled();
    if (mpBuyButton != nullptr)
        mpBuyButton->setScale(pressed ? 0.9f : 1.0f);
    return pressed;
}

bool TradeOfferCell::ReleaseButton(const engine::Vec2& worldPoint)
{
    // The scale is restored before the hit test, so the release is measured against the full-size
    // button and not the one shrunk to 0.9.
    if (mpBuyButton != nullptr)
        mpBuyButton->setScale(1.0f);
    // Tells only whether the finger is still on the button; style and enabled state are not
    // checked again, so the answer counts only after PressButton() returned true.
    return IsTouchOnButton(worldPoint);
}
