/*
 * Builds and refreshes a panel that shows one resource with its stock, trade buttons and castle
 * need. Creation stores the trade switches, then init makes the lasting nodes and hands over to
 * SetEntity, which ends in Refresh. Refresh recomputes everything that depends on prices, stock
 * and the castle order, throws away and remakes the nodes that vary with the order, and finishes
 * with LayOut. LayOut picks one of two arrangements from mbCastleWantsIt, so that flag must be
 * settled first. Touches on the picture take a separate path that opens a tooltip and removes it
 * when the finger lifts.
 */
#include "Village/ResourceInfoNode.h"

#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/GUIHelper.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScaleBar.h"
#include "Village/ResourceTooltip.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kTradeButtonWidth = 157.0f;
const engine::Color3B kTextColour(110, 71, 42);
// A deep red: the bright one does not read on the panels\' cream.
const engine::Color3B kNeedColour(180, 30, 10);

// Takes the pointer by reference so the member itself is cleared: once the parent lets go of the
// node, a kept pointer could dangle, and Refresh would use it again on its next run. A null
// pointer is accepted, which the first Refresh relies on.
template <typename T>
void removeNode(T*& node)
{
    if (node != nullptr)
        node->removeFromParent();
    node = nullptr;
}

// Height as it appears in the parent: content size ignores the node's own scale, so a node 50 high
// at scale 0.8 counts as 40. The stacking in LayOut needs this because ScaleNodeToFit may have
// changed some parts.
float scaledHeight(const engine::Node* node)
{
    return node->getContentSize().height * node->getScaleY();
}

} // namespace

ResourceInfoNode* ResourceInfoNode::create(VillageDefinition* village, ResourceDefinition* resource,
                                           const KVButton::Callback& sellCallback,
                                           const KVButton::Callback& buyCallback,
                                           const KVButton::Callback& sendCallback, const engine::Size& size)
{
    return createWithTrade(village, resource, sellCallback, buyCallback, sendCallback, size, true, true);
}

ResourceInfoNode* ResourceInfoNode::createWithTrade(VillageDefinition* village, ResourceDefinition* resource,
                                                    const KVButton::Callback& sellCallback,
                                                    const KVButton::Callback& buyCallback,
                                                    const KVButton::Callback& sendCallback, const engine::Size& size,
                                                    bool sellingAllowed, bool buyingAllowed)
{
    auto* panel = new ResourceInfoNode();
    // Both switches must be set before init, which reads them to decide which buttons exist.
    panel->mbSellingAllowed = sellingAllowed;
    panel->mbBuyingAllowed = buyingAllowed;
    if (!panel->init(village, resource, sellCallback, buyCallback, sendCallback, size))
    {
        // Deleted directly because autorelease has not been called yet; after that call the pool
        // would release the panel as well.
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// The resource must be stored before the buttons are made, since their contents read its prices.
// Returns false when the base node or the background fails; a trade button that cannot be made is
// left null and skipped by later code.
bool ResourceInfoNode::init(VillageDefinition* village, ResourceDefinition* resource,
                            const KVButton::Callback& sellCallback, const KVButton::Callback& buyCallback,
                            const KVButton::Callback& sendCallback, const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    setContentSize(size);
    mpVillage = village;
    mSendCallback = sendCallback;
    mpResource = resource;
    mpEntity = resource;

    mpBackground = KVGUIBackground::create(size, true);
    if (mpBackground == nullptr)
        return false;
    addChild(mpBackground, 0);
    // Placeholder text, replaced in SetEntity as soon as there is a resource.
    mpTitle = LocalisationManager::MakeLabel("EMPTY", 7);
    mpTitle->setColor(engine::Color3B(255, 255, 255));
    mpTitle->setAnchorPoint(engine::Vec2(0, 0.5f));
    addChild(mpTitle, 1);
    mpPicture = engine::Sprite::create();
    // Anchored at the top centre, so the picture hangs down from the y that LayOut gives it,
    // whatever its height or scale.
    mpPicture->setAnchorPoint(engine::Vec2(0.5f, 1));
    addChild(mpPicture, 2);
    mpEntityPicture = mpPicture;
    mpOwnMenu = engine::Menu::create();
    // With the menu at the panel's origin, buttons inside it and labels outside it share one set
    // of coordinates, which LayOut depends on.
    mpOwnMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpOwnMenu, 3);
    if (village != nullptr && mbSellingAllowed)
    {
        // The content is built twice because a node can have just one parent, and the button takes
        // two separate contents.
        mpSellButton = KVButton::createWithContent(2, CreateSellContent(), CreateSellContent(), sellCallback,
                                                   kTradeButtonWidth);
        if (mpSellButton != nullptr)
        {
            mpSellButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpOwnMenu->addChild(mpSellButton, 0);
        }
    }
    if (village != nullptr && mbBuyingAllowed)
    {
        mpBuyButton = KVButton::createWithContent(3, CreatePriceContent(), CreatePriceContent(), buyCallback,
                                                  kTradeButtonWidth);
        if (mpBuyButton != nullptr)
        {
            mpBuyButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpOwnMenu->addChild(mpBuyButton, 0);
        }
    }
    // Has to stay last: it writes to the title and picture, and the Refresh it triggers reads the
    // background, the menu and both buttons.
    SetEntity(resource);
    return true;
}

// Lays the text and a coin side by side, both centred on the taller of the two. With a label 40
// wide and a coin 30 wide, the coin starts at 45 and the container is 75 wide. Without a resource
// the container is returned empty, not null, so callers can pass it straight on.
engine::Node* ResourceInfoNode::PriceContent(const std::string& text) const
{
    engine::Node* container = engine::Node::create();
    if (mpResource == nullptr)
        return container;
    engine::Label* amount = LocalisationManager::MakeLabel(text, 7);
    amount->setColor(engine::Color3B(255, 255, 255));
    amount->enableShadow(engine::Color4B(0, 0, 0, 50), engine::Size(2, -2), 0);
    amount->setAnchorPoint(engine::Vec2(0, 0.5f));
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("gui_coins_02.png");
    const engine::Size labelSize = amount->getContentSize();
    // A missing coin frame counts as zero size, so the price still appears by itself.
    const engine::Size coinSize = coin != nullptr ? coin->getContentSize() : engine::Size(0, 0);
    const float height = std::max(labelSize.height, coinSize.height);
    amount->setPosition(engine::Vec2(0, height / 2));
    container->addChild(amount);
    if (coin != nullptr)
    {
        coin->setAnchorPoint(engine::Vec2(0, 0.5f));
        coin->setPosition(engine::Vec2(labelSize.width + 5, height / 2));
        container->addChild(coin);
    }
    // A plain node does not grow with its children; the size is set by hand so whoever places the
    // container can measure it.
    container->setContentSize(engine::Size(labelSize.width + 5 + coinSize.width, height));
    return container;
}

engine::Node* ResourceInfoNode::CreatePriceContent()
{
    // What the village scene charges for one unit, so the button never promises another price.
    return PriceContent(mpResource != nullptr ? std::to_string(mpResource->miMaxTradePrice) : std::string());
}

// Selling goes by the current trade price while buying goes by the maximum one, so the two buttons
// can show different numbers. A current price of 3 reads "+3".
engine::Node* ResourceInfoNode::CreateSellContent()
{
    return PriceContent(mpResource != nullptr ? "+" + std::to_string(mpResource->miCurrentTradePrice) : std::string());
}

// An entity of another type, or null, leaves mpResource null through the dynamic_cast. The title
// and picture then keep their last content, while Refresh empties the price contents and drops the
// castle part.
void ResourceInfoNode::SetEntity(BaseEntity* entity)
{
    mpResource = dynamic_cast<ResourceDefinition*>(entity);
    mpEntity = mpResource;
    if (mpResource != nullptr)
    {
        mpTitle->setString(LocalisationManager::Localised(mpResource->msResourceNameKey));
        mpPicture->setSpriteFrame(mpResource->msIconImage);
    }
    Refresh();
}

// Switches the menu's buttons and the panel's own touch listening together, so the tooltip follows
// the same state as the buttons.
void ResourceInfoNode::SetInteractive(bool interactive)
{
    mpOwnMenu->setEnabled(interactive);
    SetTouchListening(interactive);
}

// Can be called at any time after init and as often as needed; it starts from the profile and
// village as they are now and keeps no amounts between calls.
void ResourceInfoNode::Refresh()
{
    const Profile* profile = Profile::GetInstance();
    int sendable = 0;
    int shortfall = 0;
    if (profile != nullptr && profile->mpNextKingdomBuilding != nullptr && mpResource != nullptr)
    {
        shortfall = profile->GetResourceShortfall(mpResource->GetId());
        const int owned = mpVillage != nullptr ? mpVillage->GetResourceQuantity(mpResource->GetId()) : 0;
        // What can be sent is limited by both need and stock: a shortfall of 12 with 5 owned gives
        // 5. The lower bound of 0 keeps a negative shortfall from reaching the button text.
        sendable = std::max(0, std::min(shortfall, owned));
        // Depends on the need alone, so the castle part also appears when the village owns none of
        // the resource; its button is then disabled.
        mbCastleWantsIt = shortfall > 0;
    }
    else
        // The order has ended (or there is none): nothing to send any more.
        mbCastleWantsIt = false;

    if (mpBuyButton != nullptr)
        mpBuyButton->SetContentNodes(CreatePriceContent(), CreatePriceContent());
    if (mpSellButton != nullptr)
    {
        mpSellButton->SetContentNodes(CreateSellContent(), CreateSellContent());
        if (mpResource != nullptr && mpVillage != nullptr)
        {
            // Selling takes at least one unit in stock and a price of at least 1. Both can change
            // between refreshes, so style and enabled state are set in either direction each time.
            const bool sellable =
                mpVillage->GetResourceQuantity(mpResource->GetId()) >= 1 && mpResource->miCurrentTradePrice >= 1;
            mpSellButton->SetButtonStyle(sellable ? 2 : 5);
            mpSellButton->setEnabled(sellable);
        }
    }

    // These nodes depend on whether the castle wants the resource, so they are removed on every
    // refresh and made again below. Without the removal, repeated refreshes would pile up copies.
    removeNode(mpSendButton);
    removeNode(mpCastleIcon);
    removeNode(mpSendHeading);
    removeNode(mpSellLabel);
    removeNode(mpBuyLabel);
    // The labels take a different style in the castle layout, where they share the column with
    // three more parts.
    const int labelStyle = mbCastleWantsIt ? 5 : 7;
    // The same two conditions as for the sell button in init, so label and button are wanted
    // together.
    if (mpVillage != nullptr && mbSellingAllowed)
    {
        mpSellLabel = LocalisationManager::MakeLabel(LocalisationManager::Localised("t_sell_resource"), labelStyle);
        mpSellLabel->setColor(kTextColour);
        mpSellLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(mpSellLabel, 0);
    }
    if (mpVillage != nullptr && mbBuyingAllowed)
    {
        mpBuyLabel = LocalisationManager::MakeLabel(LocalisationManager::Localised("t_buy_resource"), labelStyle);
        mpBuyLabel->setColor(kTextColour);
        mpBuyLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(mpBuyLabel, 0);
    }
    removeNode(mpCastleNeed);

    if (mbCastleWantsIt)
    {
        // Widest and tallest space for the heading and the need line: 20 less than the
        // background's width, and 50 high.
        const engine::Size fit(mpBackground->getContentSize().width - 20, 50);
        char text[100];
        // The translation is passed as an argument, not as the format, so a percent sign in it
        // stays plain text. Output longer than 99 characters is cut and still terminated.
        std::snprintf(text, sizeof text, "%s %i", LocalisationManager::Localised("castle_send_b").c_str(), sendable);
        // The button is remade on each refresh, which is why the panel keeps its own copy of the
        // send callback; the trade buttons get theirs once in init.
        mpSendButton = KVButton::create(2, "", text, mSendCallback, 0);
        if (mpSendButton != nullptr)
        {
            mpSendButton->SetMargin(27);
            mpSendButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpOwnMenu->addChild(mpSendButton, 0);
            // With nothing to give, the button stays in place but greyed by style and disabled, as
            // LayOut needs it for the column.
            if (sendable == 0)
            {
                mpSendButton->SetButtonStyle(5);
                mpSendButton->setEnabled(false);
            }
        }
        mpSendHeading = LocalisationManager::MakeLabel(LocalisationManager::Localised("castle_send_h"), 7);
        mpSendHeading->setColor(kTextColour);
        mpBackground->addChild(mpSendHeading);
        // Scaling must come before LayOut, which stacks the parts by their scaled heights.
        ScaleNodeToFit(mpSendHeading, fit);
        mpCastleIcon = engine::Sprite::createWithSpriteFrameName("gui_castle_icon.png");
        if (mpCastleIcon != nullptr)
            addChild(mpCastleIcon, 1);

        engine::Label* required = LocalisationManager::MakeLabel(LocalisationManager::Localised("castle_required"), 2);
        required->setColor(kTextColour);
        // Shows the whole shortfall, not the amount that can be sent: needing 12 with 5 in stock
        // shows 12 here and 5 on the button.
        engine::Label* amount = LocalisationManager::MakeLabel(std::to_string(shortfall), 2);
        amount->setColor(kNeedColour);
        const engine::Size first = required->getContentSize();
        const engine::Size second = amount->getContentSize();
        const float height = std::max(first.height, second.height);
        // Caption and number get a common container so they can be scaled and stacked as one part.
        // Widths of 100 and 30 with the gap of 4 make it 134 wide, with the number starting at
        // 104.
        mpCastleNeed = engine::Node::create();
        mpCastleNeed->setContentSize(engine::Size(first.width + 4 + second.width, height));
        mpCastleNeed->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        required->setAnchorPoint(engine::Vec2(0, 0.5f));
        required->setPosition(engine::Vec2(0, height / 2));
        amount->setAnchorPoint(engine::Vec2(0, 0.5f));
        amount->setPosition(engine::Vec2(first.width + 4, height / 2));
        mpCastleNeed->addChild(required);
        mpCastleNeed->addChild(amount);
        ScaleNodeToFit(mpCastleNeed, fit);
        mpBackground->addChild(mpCastleNeed);
    }

    if (mpResource != nullptr && mpVillage != nullptr)
    {
        const int owned = mpVillage->GetResourceQuantity(mpResource->GetId());
        // Made once and then updated in place, unlike the castle nodes. As a child of the picture
        // it moves and scales along with it.
        if (mpStockCounter == nullptr)
        {
            mpStockCounter = KVCounter::create(owned, 0, 2);
            if (mpStockCounter != nullptr)
                mpPicture->addChild(mpStockCounter);
        }
        else
            mpStockCounter->SetValue(owned, 0);
        if (mpStockCounter != nullptr)
        {
            mpStockCounter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // Near the picture's lower right corner; set again each time because a new sprite
            // frame can change the picture's width.
            mpStockCounter->setPosition(engine::Vec2(mpPicture->getContentSize().width - 10, 10));
        }
    }
    // Last, since it measures the nodes made above and new ones have no position yet.
    LayOut();
}

// Places the parts for the plain or the castle layout. Without a stock counter, which Refresh
// makes when there is both a resource and a village, it returns and leaves everything where it is.
void ResourceInfoNode::LayOut()
{
    KVScaleBar* bar = mpBackground != nullptr ? mpBackground->GetTopRow() : nullptr;
    if (bar == nullptr || mpTitle == nullptr || mpPicture == nullptr || mpStockCounter == nullptr)
        return;
    const float width = mpBackground->getContentSize().width;
    const float titleY = mpBackground->getPositionY() + bar->getPositionY() + bar->getContentSize().height / 2 + 3;
    if (!mbCastleWantsIt)
    {
        mpTitle->setPosition(engine::Vec2(bar->getPositionX() + 13, titleY));
        mpPicture->setScale(1.0f);
        mpStockCounter->setScale(1.0f);
        mpPicture->setPosition(engine::Vec2(width / 2, mpTitle->getPositionY() - 35));
        // Each label is placed together with its button, so a trade that is switched off simply
        // leaves its rows empty.
        if (mpSellLabel != nullptr && mpSellButton != nullptr)
        {
            mpSellLabel->setPosition(engine::Vec2(width / 2, 240));
            mpSellButton->setPosition(engine::Vec2(width / 2, 180));
        }
        if (mpBuyLabel != nullptr && mpBuyButton != nullptr)
        {
            mpBuyLabel->setPosition(engine::Vec2(width / 2, 110));
            mpBuyButton->setPosition(engine::Vec2(width / 2, 50));
        }
        return;
    }
    if (mpCastleIcon == nullptr || mpSellButton == nullptr || mpBuyButton == nullptr || mpSellLabel == nullptr ||
        mpBuyLabel == nullptr || mpSendHeading == nullptr || mpSendButton == nullptr || mpCastleNeed == nullptr)
        return;
    // The icon is placed by its centre and the title by its left edge. With the bar at x 10 and an
    // icon 40 wide, the icon's centre is at 39 and the title starts at 68.
    const float iconWidth = mpCastleIcon->getContentSize().width * mpCastleIcon->getScaleX();
    mpCastleIcon->setPosition(engine::Vec2(bar->getPositionX() + 9 + iconWidth / 2, titleY));
    mpTitle->setPosition(engine::Vec2(mpCastleIcon->getPositionX() + iconWidth / 2 + 9, titleY));
    mpPicture->setScale(0.7f);
    // Cancels the scale inherited from the picture, 0.7 times 1/0.7 being 1, so the stock number
    // stays as large as in the plain layout.
    mpStockCounter->setScale(1.0f / 0.7f);
    // Where the plain layout puts it, so the first layout need not be a plain one.
    mpPicture->setPosition(engine::Vec2(width / 2, mpTitle->getPositionY() - 35));
    const float centre = mpBackground->getContentSize().width * mpBackground->getScaleX() / 2;
    // Listed from bottom to top, because each part is placed on the one before it; changing the
    // order here changes the order on screen.
    const std::vector<engine::Node*> column = {mpBuyButton,   mpBuyLabel,   mpSellButton,  mpSellLabel,
                                               mpCastleNeed, mpSendButton, mpSendHeading};
    engine::Node* previous = nullptr;
    // The first part is centred at y 45, and each next one sits above the last with a gap of 1. If
    // the buy button is 60 high and its label 20, the label's centre is at 45 + 30 + 1 + 10 = 86.
    for (engine::Node* part : column)
    {
        // The heading and the need are children of the background, the rest of the panel or its
        // menu; both lie at the panel's origin.
        const float y = previous == nullptr ? 45.0f
                                            : previous->getPositionY() + scaledHeight(previous) / 2 + 1 +
                                                  scaledHeight(part) / 2;
        // The half heights in the sum hold for centred anchors only, and the send heading gets its
        // anchor nowhere else.
        part->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        part->setPosition(engine::Vec2(centre, y));
        previous = part;
    }
}

// Claims the touch only when it lies on the picture, edges included, and a tooltip could be shown;
// otherwise the touch is left for others.
bool ResourceInfoNode::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (touch == nullptr || mpPicture == nullptr || mpPicture->getParent() == nullptr || mpResource == nullptr)
        return false;
    const engine::Vec2 world = touch->getLocation();
    engine::Rect box = mpPicture->getBoundingBox();
    // The bounding box is in the parent's space while the touch is in world space, so its corner
    // is converted before the comparison.
    box.origin = mpPicture->getParent()->convertToWorldSpace(box.origin);
    if (world.x < box.getMinX() || world.x > box.getMaxX() || world.y < box.getMinY() || world.y > box.getMaxY())
        return false;
    mpTooltip = ResourceTooltip::Show(mpResource, mpVillage, world);
    return mpTooltip != nullptr;
}

// The tooltip hangs in the running scene, not in this panel, so it has to be taken down here.
// Clearing the pointer lets a later call pass without effect.
void ResourceInfoNode::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (mpTooltip != nullptr)
        mpTooltip->removeFromParent();
    mpTooltip = nullptr;
}
