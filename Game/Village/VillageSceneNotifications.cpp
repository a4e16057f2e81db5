/*
 * Shows the village's hints: the notification bar, the markers over the spots and the bubbles that
 * announce new trade offers. The bar and markers are built once in the set-up, and the bar's
 * button ends whichever mode is running. Offers arrive as events and wait in a queue; one bubble
 * at a time stands by the trade port, and a timer on the scene removes it and asks for the next
 * until the queue is empty.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/PlaySoundAction.h"
#include "Foundation/TradeOfferData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/NotificationBar.h"
#include "Village/MapSlotDefinition.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseBackIn.h"
#include "actions/EaseBackOut.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "scene/Menu.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const engine::Color3B kMarkerTextColor(243, 231, 217);
constexpr int kMarkerFontStyle = 7;
constexpr float kMarkerGap = 10.0f;
constexpr int kConfirmButtonStyle = 2; // green, as the other buttons that say yes
constexpr float kNotificationBarHeight = 87.0f;
constexpr int kNotificationBarZ = 200;
constexpr int kTradePortSpotType = 505;
constexpr int kBubbleSound = 172;
constexpr float kBubbleStay = 3.2f;
const char* const kOfferTitle = "Trejd oferta";

// Returns null when there is no localisation manager; createMarker then lays out the remaining
// parts without this label.
engine::Label* markerLabel(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    if (strings == nullptr)
        return nullptr;
    engine::Label* label = strings->CreateLabel(strings->GetString(key), kMarkerFontStyle, engine::TextHAlignment::LEFT, 0);
    if (label != nullptr)
        label->setColor(kMarkerTextColor);
    return label;
}

// Left to right, each part's left edge 10 points after the end of the one before; the node is
// as wide as its parts and anchored in its middle.
engine::Node* createMarker(const char* firstKey, const char* iconFrame, const char* secondKey)
{
    engine::Node* marker = engine::Node::create();
    std::vector<engine::Node*> parts;
    if (engine::Label* first = markerLabel(firstKey))
        parts.push_back(first);
    if (iconFrame != nullptr)
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFrame))
            parts.push_back(icon);
    if (secondKey != nullptr)
        if (engine::Label* second = markerLabel(secondKey))
            parts.push_back(second);
    // x is the right end of what has been laid out so far. With parts 100, 40 and 60 wide, the
    // left edges fall at 0, 110 and 160 and the marker ends up 220 wide.
    float x = 0.0f;
    for (engine::Node* part : parts)
    {
        if (part != parts.front())
            x += kMarkerGap;
        part->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        part->setPosition(engine::Vec2(x, 0.0f));
        marker->addChild(part);
        // The scaled width counts, so a part drawn smaller does not leave a hole behind it.
        x += part->getContentSize().width * part->getScaleX();
    }
    // The height stays 0: the parts are centred on y 0, so the whole row is centred vertically on
    // the marker's own position.
    marker->setContentSize(engine::Size(x, 0.0f));
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The marker has no parent yet, so this extra reference keeps it alive until it is put on the
    // map.
    marker->retain();
    return marker;
}

// The size as drawn. The absolute values keep a mirrored node, whose scale is negative, from
// giving a negative size, and a null node counts as empty.
engine::Size scaledSize(const engine::Node* node)
{
    if (node == nullptr)
        return engine::Size::ZERO;
    const engine::Size size = node->getContentSize();
    return engine::Size(size.width * std::abs(node->getScaleX()), size.height * std::abs(node->getScaleY()));
}

// Null means the icon is left out; the caller lays the bubble out without it.
engine::Sprite* resourceIcon(const Config* config, int resourceId)
{
    const ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(resourceId) : nullptr;
    if (resource == nullptr)
    {
        engine::log("Trade offer: resource %i has no definition; its icon is left out", resourceId);
        return nullptr;
    }
    return engine::Sprite::createWithSpriteFrameName(resource->msIconImage);
}

} // namespace

void VillageScene::initNotifications()
{
    mpNotificationBar = NotificationBar::create(true);
    if (mpNotificationBar != nullptr)
    {
        mpNotificationBar->SetContentVisible(true);
        mpNotificationBar->mCloseCallback = [this]() { OnNotificationBarButton(); };
        mpNotificationBar->SetBarHeight(kNotificationBarHeight);
        // The top left corner lies on the scene's origin, so the 87 point high bar starts out just
        // below the lower edge of the scene.
        mpNotificationBar->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        mpNotificationBar->setPosition(engine::Vec2::ZERO);
        addChild(mpNotificationBar, kNotificationBarZ);
    }
    mpBuildMarker = createMarker("spot_choose_1", "map_marker_build.png", "spot_choose_2");
    mpUpgradeMarker = createMarker("spot_upgrade_1", "map_marker_upgrade.png", "spot_upgrade_2");
    mpSwapMarker = createMarker("spot_swap_1", "map_marker_swap.png", "spot_swap_2");
    mpConfirmMarker = createMarker("spot_confirm", nullptr, nullptr);
    // This has to follow createMarker, because the button is placed after the marker's present
    // width and then widens it. The swap confirmation below gets no such button.
    AddBuildConfirmButton(mpConfirmMarker);
    mpSwapConfirmMarker = createMarker("spot_swap_confirm", nullptr, nullptr);
}

// The question "Build here?" is answered by a second tap on the spot or by this button, beside
// the bar's cancel.
void VillageScene::AddBuildConfirmButton(engine::Node* marker)
{
    if (marker == nullptr)
        return;
    // The mode and the spot are checked when the button is pressed, not when it is made, since the
    // marker outlives a single build. A press takes the same path as a second tap on the spot.
    KVButton* confirm = KVButton::create(kConfirmButtonStyle, "options_check_icon.png", "", [this](engine::Ref*) {
        if (meCurrentMode == kVillageModeBuild && mpBuildConfirmSlot != nullptr)
            OnSlotTapped(mpBuildConfirmSlot);
    }, 0.0f);
    engine::Menu* menu = engine::Menu::create();
    if (confirm == nullptr || menu == nullptr)
        return;
    const float width = marker->getContentSize().width;
    confirm->setName("confirm");
    // The position is the button's middle. With a label 200 wide and a button 60 wide it lies at
    // 200 + 10 + 30 = 240, and the marker grows to 270.
    confirm->setPosition(engine::Vec2(width + kMarkerGap + confirm->getContentSize().width / 2, 0.0f));
    // An empty menu at the marker's origin leaves the button's position in the marker's own
    // coordinates.
    menu->setPosition(engine::Vec2::ZERO);
    menu->setContentSize(engine::Size::ZERO);
    menu->addChild(confirm);
    marker->addChild(menu);
    // The marker is anchored in its middle, so the new width keeps label and button centred
    // together over the spot.
    marker->setContentSize(engine::Size(width + kMarkerGap + confirm->getContentSize().width, 0.0f));
}

// One button serves both modes. In build mode it does nothing once construction is under way, and
// outside the two modes it is ignored.
void VillageScene::OnNotificationBarButton()
{
    switch (meCurrentMode)
    {
    case kVillageModeBuild:
        if (!mbConstructionUnderway)
            EndBuildMode(true);
        break;
    case kVillageModeSwap:
        EndSwapMode();
        break;
    default:
        break;
    }
}

// Takes in offers for this village only; an event with other data or for another village is
// ignored. While a bubble is up the offer just waits, because that bubble's timer calls
// ShowNewTradeOffer when it ends.
void VillageScene::QueueNewTradeOffer(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const TradeOfferData*>(event.GetData());
    if (data == nullptr || data->mpOffer == nullptr || mpVillageDefinition == nullptr ||
        data->miVillageId != mpVillageDefinition->GetId())
        return;
    // The open list shows the offer already.
    if (GetPopupOfType(KVPopupTypeTradeOffers) != nullptr)
        return;
    // Offers that arrive before the scene is ready are dropped, not queued.
    if (!mbReady)
        return;
    mqTradeOffers.push_back(data->mpOffer);
    if (mpTradeOfferBubble == nullptr)
        ShowNewTradeOffer();
}

// Takes the oldest offer off the queue and builds its bubble from the inside out: icons and arrow,
// then panel and tail, then the place beside the trade port. An empty queue ends the chain of
// bubbles.
void VillageScene::ShowNewTradeOffer()
{
    if (mqTradeOffers.empty())
        return;
    const TradeOfferDefinition* offer = mqTradeOffers.front();
    mqTradeOffers.pop_front();
    if (mpTradeOfferBubble != nullptr)
    {
        // The pointer is cleared along with the removal, because QueueNewTradeOffer and the timer
        // both read it to tell whether a bubble is up.
        mpTradeOfferBubble->removeFromParentAndCleanup(true);
        mpTradeOfferBubble = nullptr;
    }
    const Config* config = Config::GetInstance();

    engine::Node* content = engine::Node::create();
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("resource_tooltip_05.png");

    engine::Sprite* sellIcon = nullptr;
    // What is asked for stands left of the arrow and must be a resource, kind 2. Any other kind
    // brings up a message, and the bubble goes on without the left icon.
    if (offer->miAskedKind == 2)
        sellIcon = resourceIcon(config, offer->miAskedId);
    else
        engine::showMessageBox("Only resources are supported as sell offers!", kOfferTitle);
    if (sellIcon != nullptr)
    {
        // Anchored at its right edge, the icon grows away from the arrow whatever its width; the
        // other icon mirrors this with its left edge.
        sellIcon->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        sellIcon->setScale(0.6f);
    }

    engine::Sprite* buyIcon = nullptr;
    float buyShift = 0.0f;
    // What is given may be a currency (1), a resource (2) or a tool (3).
    switch (offer->miGivenKind)
    {
    case 1:
        // Currency 2 shows the rune and 3 the influence icon; every other currency id falls back
        // to the coin.
        if (offer->miGivenId == 2)
            buyIcon = engine::Sprite::createWithSpriteFrameName("puzzle_rune.png");
        else if (offer->miGivenId == 3)
            buyIcon = engine::Sprite::createWithSpriteFrameName("gui_influence.png");
        else
            buyIcon = engine::Sprite::createWithSpriteFrameName("puzzle_coin.png");
        // The influence picture is drawn at 0.9, the other icons at 0.6.
        if (buyIcon != nullptr)
            buyIcon->setScale(offer->miGivenId == 3 ? 0.9f : 0.6f);
        break;
    case 2:
        if ((buyIcon = resourceIcon(config, offer->miGivenId)) != nullptr)
            buyIcon->setScale(0.6f);
        break;
    case 3:
    {
        const EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(offer->miGivenId) : nullptr;
        if (tool != nullptr)
            buyIcon = engine::Sprite::createWithSpriteFrameName(tool->GetGraphicName() + ".png");
        else
            engine::log("Trade offer %i: tool %i has no definition; its icon is left out", offer->miId, offer->miGivenId);
        if (buyIcon != nullptr)
            buyIcon->setScale(0.6f);
        // Tool icons are pulled 12 points towards the arrow.
        buyShift = -12.0f;
        break;
    }
    default:
        engine::showMessageBox("Only resources, tools and currencies are supported as buy offers!", kOfferTitle);
        break;
    }
    if (buyIcon != nullptr)
        buyIcon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));

    // Sized by the sell icon; without one the buy icon stands in, so that the bubble still holds it.
    const engine::Size iconSize = sellIcon != nullptr ? scaledSize(sellIcon) : scaledSize(buyIcon);
    // The arrow between the icons is never taller than they are, so that it stays on the panel.
    if (arrow != nullptr && iconSize.height > 0.0f && arrow->getContentSize().height > iconSize.height)
        arrow->setScale(iconSize.height / arrow->getContentSize().height);
    // e is the distance from the middle of the bubble to the near edge of either icon: half the
    // drawn arrow plus 5 points.
    const float e = scaledSize(arrow).width / 2 + 5.0f;
    // With an arrow 40 wide and icons of 48 by 48, e is 25 and the content is 50 + 96 + 20 = 166
    // wide and 68 high. The left icon then spans 10 to 58 and the right one 108 to 156, leaving 10
    // points at each side.
    const engine::Size contentSize(2 * e + 2 * iconSize.width + 20.0f, iconSize.height + 20.0f);
    content->setContentSize(contentSize);
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Vec2 middle(contentSize.width / 2, contentSize.height / 2);
    if (arrow != nullptr)
    {
        arrow->setPosition(middle + engine::Vec2(0.0f, -10.0f));
        content->addChild(arrow);
    }
    if (sellIcon != nullptr)
    {
        sellIcon->setPosition(middle + engine::Vec2(-e, 0.0f));
        content->addChild(sellIcon);
    }
    if (buyIcon != nullptr)
    {
        buyIcon->setPosition(middle + engine::Vec2(e + buyShift, 0.0f));
        content->addChild(buyIcon);
    }

    KVScale9Node* panel = KVScale9Node::create("tile_border_33.png", "tile_border_34.png", "tile_border_35.png", contentSize);
    engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("text_bubble_tail_04.png");
    // Everything further is placed by the size the panel reports; the content size stands in when
    // the panel could not be made.
    const engine::Size panelSize = panel != nullptr ? panel->getContentSize() : contentSize;
    const engine::Size tailSize = tail != nullptr ? tail->getContentSize() : engine::Size::ZERO;
    const engine::Vec2 panelPosition(panelSize.width / 2, panelSize.height / 2);

    engine::Node* bubble = engine::Node::create();
    bubble->setContentSize(engine::Size(panelSize.width + tailSize.width, std::max(panelSize.height, tailSize.height)));
    // The anchor is the lower right corner, the side of the tail, so the bubble grows out of and
    // shrinks back into that corner.
    bubble->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    if (tail != nullptr)
    {
        tail->setScaleX(-1.0f);
        // The tail overlaps the panel by 8 points. With a panel 166 wide and a tail 30 wide its
        // middle lies at 83 + 83 + 15 - 8 = 173, so it starts at 158. Its order of 2 draws it over
        // the panel and under the content.
        tail->setPosition(engine::Vec2(panelPosition.x + panelSize.width / 2 + tailSize.width / 2 - 8.0f, 15.0f));
        bubble->addChild(tail, 2);
    }
    if (panel != nullptr)
    {
        panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        panel->setPosition(panelPosition);
        bubble->addChild(panel);
    }
    content->setPosition(panelPosition);
    bubble->addChild(content, 3);

    MapSlotDefinition* port = nullptr;
    // The first trade port spot in the map's order is taken.
    for (const auto& entry : mmSlots)
        if (entry.second->miSpotType == kTradePortSpotType)
        {
            port = entry.second;
            break;
        }
    EntityGraphicalRepresentation* graphic = port != nullptr ? port->mpBuildingGraphic : nullptr;
    if (graphic == nullptr || mpOverlayLayer == nullptr || graphic->getParent() == nullptr)
        return;

    // The pointer is set only once the port's picture and the overlay are known to exist, so it
    // does not name a bubble that was never put up.
    mpTradeOfferBubble = bubble;
    bubble->setScale(0.1f);
    // Growing, staying and shrinking take 0.3 + 2.5 + 0.3 = 3.1 seconds, a little less than the
    // 3.2 of the timer below, so the bubble has shrunk before it is removed.
    bubble->runAction(engine::Sequence::create(PlaySoundAction::create(kBubbleSound),
                                               engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)),
                                               engine::DelayTime::create(2.5f),
                                               engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.1f))));
    // The timer runs on the scene and not on the bubble, because its callback removes the bubble.
    // Leaving the village calls stopAllActions, which ends this timer too, so no further bubble
    // follows.
    runAction(engine::Sequence::create(engine::DelayTime::create(kBubbleStay), engine::CallFunc::create([this]() {
                                           if (mpTradeOfferBubble != nullptr)
                                               mpTradeOfferBubble->removeFromParentAndCleanup(true);
                                           mpTradeOfferBubble = nullptr;
                                           ShowNewTradeOffer();
                                       })));
    const engine::Size graphicSize = graphic->getContentSize();
    const engine::Vec2 onGraphic = graphic->getPosition() + engine::Vec2(graphicSize.width / 2, graphicSize.height / 2);
    // The port's picture and the overlay have different parents, so the point goes through world
    // space. The bubble's lower right corner ends up 70 points left of and 20 above the middle of
    // the picture, in overlay units.
    const engine::Vec2 world = graphic->getParent()->convertToWorldSpace(onGraphic);
    bubble->setPosition(mpOverlayLayer->convertToNodeSpace(world) + engine::Vec2(-70.0f, 20.0f));
    mpOverlayLayer->addChild(bubble);
}
