/*
 * Fills the shop panel for one entity of a village and turns touches on it into callbacks, events
 * and tooltips. SetEntity drives nearly all of it: it replaces picture, caravan mark, price button
 * and resource cells, has the requirements tested, then rebuilds the count badge, each step
 * clearing what the last entity left. CreateResourceCells leaves its verdict in
 * mbResourcesSufficient, which the requirement check and SetInteractive read when they enable the
 * buttons. Touches on a cell open a tooltip that lives until the touch ends, and the buttons only
 * pass control on to the two callbacks.
 */
#include "Village/VillageEntityInfoNode.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/SocialManager.h"
#include "Progress/Profile.h"
#include "UI/EntityBubble.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "Village/ResourceTooltip.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kPriceButtonWidth = 147.0f;
constexpr int kInfluenceResource = VillageDefinition::kInfluenceResource;
constexpr int kFreeWorkersResource = VillageDefinition::kFreeWorkersResource;
constexpr float kIconRise = 0.62f; // a requirement's icon, of its cell's height
constexpr float kCounterY = 15.0f;
const engine::Color3B kCountAtLimit(242, 189, 47);
const engine::Color3B kCountBelowLimit(243, 231, 217);

// The rectangle of a child in world space, edges included in the tests.
bool hitsInWorld(engine::Node* node, const engine::Vec2& world)
{
    // A node without a parent has no space to be converted from, so it counts as not hit.
    if (node == nullptr || node->getParent() == nullptr)
        return false;
    // The bounding box is in the parent's space, so the parent converts its corner. Width and
    // height are taken over unchanged, which fits as long as no ancestor is scaled or rotated.
    engine::Rect box = node->getBoundingBox();
    box.origin = node->getParent()->convertToWorldSpace(box.origin);
    return world.x >= box.getMinX() && world.x <= box.getMaxX() && world.y >= box.getMinY() &&
           world.y <= box.getMaxY();
}

} // namespace

VillageEntityInfoNode::VillageEntityInfoNode()
{
    // A virtual call in a constructor stops at this class, so the RegisterEvents defined here runs
    // even if a subclass overrides it. Without an event manager the panel is simply not
    // registered.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

VillageEntityInfoNode::~VillageEntityInfoNode()
{
    unregisterFromAllEvents(this);
}

VillageEntityInfoNode* VillageEntityInfoNode::create(VillageDefinition* village, EntityDefinition* entity,
                                                     std::function<void()> buildCallback,
                                                     std::function<void()> priceCallback, const engine::Size& size)
{
    // Until init succeeds the panel is owned here, so a failure deletes it directly. Only a
    // finished panel goes to the autorelease pool, and the caller has to add it to a node or
    // retain it to keep it.
    auto* panel = new VillageEntityInfoNode();
    if (!panel->init(village, entity, std::move(buildCallback), std::move(priceCallback), size))
    {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool VillageEntityInfoNode::init(VillageDefinition* village, EntityDefinition* entity,
                                 std::function<void()> buildCallback, std::function<void()> priceCallback,
                                 const engine::Size& size)
{
    // SetEntity uses mpTile, mpMenu and mpFirstButton but this class creates none of them, so the
    // base set-up has to succeed first.
    if (!engine::Node::init() || !initWithSize(size))
        return false;
    mpDescription = EntityDescriptionTextField::create(entity, engine::Size(250, 115), false, "_DESC");
    if (mpDescription != nullptr)
    {
        addChild(mpDescription, 2);
        mpDescription->setAnchorPoint(engine::Vec2(0, 0));
        mpDescription->setPosition(engine::Vec2(135, 292));
    }
    // Callbacks and village must be in place before SetEntity, which counts entities and resources
    // through mpVillage. It runs while mbInteractive is still false, so the buttons come out
    // disabled; SetInteractive(true) then enables those that may work and starts listening for
    // touches.
    mBuildCallback = std::move(buildCallback);
    mPriceCallback = std::move(priceCallback);
    mpVillage = village;
    SetEntity(entity);
    SetInteractive(true);
    return true;
}

void VillageEntityInfoNode::RegisterEvents()
{
    registerForEvent(this, kMRWEventToolBought);
    registerForEvent(this, kMRWEventToolBoughtGold);
}

bool VillageEntityInfoNode::HandleEvent(const MRWEvent& event)
{
    // Only notes the side for the buy-more button: over the first button after
    // kMRWEventToolBoughtGold, over the price button after kMRWEventToolBought. Nothing moves
    // until PlaceBuyMoreButton runs again.
    if (event.GetType() == kMRWEventToolBoughtGold)
        mbBuyMoreBesidePrice = false;
    else if (event.GetType() == kMRWEventToolBought)
        mbBuyMoreBesidePrice = true;
    return false;
}

engine::Node* VillageEntityInfoNode::GetIconFrame() const
{
    return mpTile;
}

void VillageEntityInfoNode::Refresh()
{
    // SetEntity(nullptr) clears mpEntity, so the entity is saved first. The null pass drops cells
    // and requirement labels and the second pass builds everything anew. With nothing shown, both
    // passes take the null path.
    BaseEntity* shown = mpEntity;
    SetEntity(nullptr);
    SetEntity(shown);
}

void VillageEntityInfoNode::SetEntity(BaseEntity* entity)
{
    mpEntity = entity;
    // Whatever is not an EntityDefinition is treated like null, and mpEntity is cleared along with
    // it so that both pointers agree on whether something is shown.
    mpShownEntity = dynamic_cast<EntityDefinition*>(entity);
    if (mpShownEntity == nullptr)
        mpEntity = nullptr;
    if (mpDescription != nullptr)
        mpDescription->SetEntity(mpShownEntity);
    if (mpShownEntity == nullptr)
    {
        // A tab with nothing to offer says so rather than keep the panel's first title; a panel
        // that showed an entity keeps its name.
        if (mpTitleLabel != nullptr && !mbShowedEntity)
            mpTitleLabel->setString(LocalisationManager::Localised("sh_nothing_yet"));
        for (engine::Node* cell : mvCells)
            cell->removeFromParent();
        // Removal may free the cells, and onTouchBegan walks this list on the next touch, so no
        // pointer may stay in it.
        mvCells.clear();
        RemoveRequirementLabels();
        return;
    }
    // Made once, for the first tool shown, and kept for later ones; buildings and workers alone
    // never need it.
    if (mpBuyMoreButton == nullptr && mpShownEntity->GetEntityType() == EntityType::ENTITY_TOOL)
        CreateBuyMoreButton();
    mbShowedEntity = true;
    if (mpTitleLabel != nullptr)
        mpTitleLabel->setString(LocalisationManager::Localised(mpShownEntity->GetNameKey()));
    ShowPicture();
    ShowCaravanMark();

    const bool freeTool = mpShownEntity->IsFreeTool();
    const bool decoration = mpShownEntity->IsBuildingWithBonus();
    // Separators and lock group exclude each other. Free tools and decorations show the group with
    // a line of explanation, and the free tool's text wins if an entity is both.
    mpSeparators->setVisible(!freeTool && !decoration);
    mpLockGroup->setVisible(freeTool || decoration);
    if (freeTool)
        mpDescriptionLabel->setString(LocalisationManager::Localised("tool_unique_t"));
    else if (decoration)
    {
        mpDescriptionLabel->setString(LocalisationManager::Localised("sh_decoration_t"));
        mpLockIcon->setVisible(false);
    }

    // The order matters: CheckRequirements ends in UpdateButtons, which shows or hides the price
    // button just made and reads mbResourcesSufficient, set by CreateResourceCells. Run earlier,
    // it would set up the previous entity's button and judge by the previous entity's cost.
    ShowPriceButton();
    CreateResourceCells();
    CheckRequirements();
    CreateCountBadge();
}

void VillageEntityInfoNode::ShowPicture()
{
    if (mpEntityPicture != nullptr)
        mpEntityPicture->removeFromParent();
    // Cleared before the new picture is known, because the failure path below returns early and
    // GetPicture would otherwise hand out a removed node.
    mpEntityPicture = nullptr;
    const Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* picture =
        config != nullptr ? config->CreateEntityGraphicalRepresentation(mpShownEntity, false) : nullptr;
    if (picture == nullptr)
    {
        char message[256];
        std::snprintf(message, sizeof message, "mpEntityIcon is NULL for entity def ID=%i name=%s",
                      mpShownEntity->GetId(), mpShownEntity->GetNameKey().c_str());
        engine::showMessageBox(message, "Error");
        return;
    }
    mpEntityPicture = picture;
    const engine::Size frame = mpTile->getContentSize();
    const engine::Size size = picture->getContentSize();
    float scale = 1.0f;
    // A tool covers the whole frame with a tenth to spare: in a frame of 100 by 100, a picture of
    // 200 by 100 gets max(0.55, 1.1) = 1.1. Other entities fit within nine tenths of the frame and
    // are never enlarged: the same picture gets min(0.45, 0.9) = 0.45, and one of 50 by 50 stays
    // at 1. An empty size keeps scale 1 instead of dividing by zero.
    if (size.width > 0 && size.height > 0)
    {
        if (mpShownEntity->GetEntityType() == EntityType::ENTITY_TOOL)
            scale = std::max(1.1f * frame.width / size.width, 1.1f * frame.height / size.height);
        else
            scale = std::min(std::min(size.width, 0.9f * frame.width) / size.width,
                             std::min(size.height, 0.9f * frame.height) / size.height);
    }
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setScale(scale);
    picture->setPosition(engine::Vec2(frame.width / 2, frame.height / 2));
    mpTile->addChild(picture, 2);
}

void VillageEntityInfoNode::ShowCaravanMark()
{
    // One effect of kind 19 is enough for the mark. The old sprites go by tag before the result is
    // used, so an entity without the effect also clears the mark of the one before it.
    const bool caravan = std::any_of(mpShownEntity->mvEffects.begin(), mpShownEntity->mvEffects.end(),
                                     [](const EntityEffect& item) { return item.miKind == 19; });
    removeChildByTag(kCaravanTag);
    removeChildByTag(kCaravanArrowTag);
    if (!caravan)
        return;
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("travel_caravan_arrow.png");
    engine::Sprite* wagon = engine::Sprite::createWithSpriteFrameName("travel_caravan.png");
    if (arrow == nullptr || wagon == nullptr)
        return;
    // Both sprites are placed by their lower right corner, the wagon ending where the arrow
    // begins. The arrow is centred on the wagon's height: with a wagon 40 high and an arrow 20
    // high, its foot is at 270 + 10 = 280.
    arrow->setAnchorPoint(engine::Vec2(1, 0));
    wagon->setAnchorPoint(engine::Vec2(1, 0));
    const float arrowX = getContentSize().width - 15;
    arrow->setPosition(
        engine::Vec2(arrowX, 270 + (wagon->getContentSize().height - arrow->getContentSize().height) / 2));
    wagon->setPosition(engine::Vec2(arrowX - arrow->getContentSize().width, 270));
    addChild(arrow, 5, kCaravanArrowTag);
    addChild(wagon, 5, kCaravanTag);
}

void VillageEntityInfoNode::ShowPriceButton()
{
    // The button is made anew for each entity because its style follows the currency.
    // CreatePriceContent is called twice so that the button gets two nodes of its own rather than
    // one node used in two places.
    if (mpSecondButton != nullptr)
        mpSecondButton->removeFromParentAndCleanup(true);
    const auto currency = static_cast<CurrencyType>(mpShownEntity->miPriceCurrency);
    mpSecondButton = KVButton::createWithContent(GetButtonStyleForCurrency(currency), CreatePriceContent(),
                                                 CreatePriceContent(),
                                                 [this](engine::Ref*) { OnSecondButtonPressed(); }, kPriceButtonWidth);
    if (mpSecondButton != nullptr)
    {
        mpMenu->addChild(mpSecondButton, 0);
        // Mirrors the first button at the other side of the panel, 6 further in. In a panel 600
        // wide, a first button 160 wide centred at 100 has its left edge at 20, so the price
        // button's right edge is at 600 - 26 = 574 and, if 140 wide, its centre at 504.
        const float textLeft = mpFirstButton->getPositionX() - mpFirstButton->getContentSize().width / 2;
        mpSecondButton->setPosition(
            engine::Vec2(getContentSize().width - (textLeft + 6) - mpSecondButton->getContentSize().width / 2,
                         mpFirstButton->getPositionY()));
    }
    switch (mpShownEntity->GetEntityType())
    {
    case EntityType::ENTITY_TOOL: mpFirstButton->SetText(LocalisationManager::Localised("sh_craft")); break;
    case EntityType::ENTITY_WORKER: mpFirstButton->SetText(LocalisationManager::Localised("sh_hire")); break;
    case EntityType::ENTITY_BUILDING: mpFirstButton->SetText(LocalisationManager::Localised("sh_build")); break;
    default: break;
    }
}

void VillageEntityInfoNode::CreateResourceCells()
{
    for (engine::Node* cell : mvCells)
        cell->removeFromParent();
    mvCells.clear();
    const Config* config = Config::GetInstance();
    std::vector<ResourceDefinition*> resources;
    // A cost whose resource has no definition gets no cell, but it still counts in the sufficiency
    // test below.
    for (const auto& cost : mpShownEntity->mmCost)
        if (ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(cost.first) : nullptr)
            resources.push_back(resource);
    std::sort(resources.begin(), resources.end(), ResourceDefinition::CompareResources);

    const bool worker = mpShownEntity->GetEntityType() == EntityType::ENTITY_WORKER;
    const int hired = mpVillage != nullptr && worker ? mpVillage->GetEntityCount(mpShownEntity->GetId()) : 0;
    // Each further worker costs more: the base cost times one more than the number already hired.
    // With 2 hired, a cost of 5 becomes 15. The free workers themselves are exempt, so a cost of 1
    // stays 1 however many are hired.
    auto needed = [&](int resourceId) {
        const auto found = mpShownEntity->mmCost.find(resourceId);
        const int cost = found != mpShownEntity->mmCost.end() ? found->second : 0;
        return worker && resourceId != kFreeWorkersResource ? cost * (hired + 1) : cost;
    };
    // Judged over the whole cost, not over the cells, so a resource without a slot can still make
    // it fail. A resource the village has no entry for counts as missing. An empty cost passes,
    // and without a village the answer is false.
    mbResourcesSufficient = mpVillage != nullptr;
    for (const auto& cost : mpShownEntity->mmCost)
        if (mpVillage == nullptr || mpVillage->HasResourceEntry(cost.first) == nullptr ||
            mpVillage->GetResourceQuantity(cost.first) < needed(cost.first))
        {
            mbResourcesSufficient = false;
            break;
        }

    const float cellWidth = GetCellWidth();
    for (std::size_t i = 0; i < resources.size() && i < mvSlotPositions.size(); ++i)
    {
        ResourceDefinition* resource = resources[i];
        engine::Node* cell = engine::Node::create();
        // onTouchBegan reads this pointer back to learn which resource was touched. The cell does
        // not own it.
        cell->setUserData(resource);
        cell->setContentSize(engine::Size(cellWidth, cellWidth));
        cell->setPosition(mvSlotPositions[i]);
        addChild(cell, 2);
        if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(resource->msIconImage))
        {
            // Above the counter at the cell's foot, which would hide its lower half.
            image->setPosition(engine::Vec2(cellWidth / 2, cellWidth * kIconRise));
            if (resource->GetId() == kInfluenceResource)
                image->setPositionY(image->getPositionY() + 10);
            else
                image->setScale(0.55f);
            cell->addChild(image);
        }
        const int need = needed(resource->GetId());
        const int owned = mpVillage != nullptr ? mpVillage->GetResourceQuantity(resource->GetId()) : 0;
        // Influence shows only the amount needed, other resources owned against needed. With 3
        // owned and 5 needed the text is 3/5 and the counter is created with 2 as its second
        // argument; from 5 owned on it is 1.
        const std::string text = resource->GetId() == kInfluenceResource
                                     ? std::to_string(need)
                                     : std::to_string(owned) + "/" + std::to_string(need);
        KVCounter* counter = KVCounter::createWithText(text, owned < need ? 2 : 1, 2);
        if (counter != nullptr)
        {
            if (counter->getContentSize().width > cellWidth)
                ScaleNodeToFit(counter, engine::Size(cellWidth, cellWidth));
            counter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            counter->setPosition(engine::Vec2(cellWidth / 2, kCounterY));
            cell->addChild(counter);
        }
        mvCells.push_back(cell);
    }
}

void VillageEntityInfoNode::CreateCountBadge()
{
    // The label is a child of the bar and leaves with it, so it is removed by itself only when
    // there is no bar. Removing it after the bar could touch a freed node.
    if (mpCountBackground != nullptr)
        mpCountBackground->removeFromParent();
    else if (mpCountLabel != nullptr)
        mpCountLabel->removeFromParent();
    mpCountBackground = nullptr;
    mpCountLabel = nullptr;
    const int owned = mpVillage != nullptr ? mpVillage->GetEntityCount(mpShownEntity->GetId()) : 0;
    const int allowed = mpVillage != nullptr ? mpVillage->GetEntityAvailabilityCount(mpShownEntity->GetId()) : 0;
    const std::string text = mpShownEntity->IsFreeTool()
                                 ? std::to_string(owned)
                                 : std::to_string(owned) + "/" + std::to_string(allowed);
    mpCountLabel = LocalisationManager::MakeLabel(text, 5);
    mpCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With 3 of 3 owned the count takes the limit colour, with 2 of 3 the other. A count of none
    // is also faded to 76 of 255, about 30 percent.
    mpCountLabel->setColor(owned == allowed ? kCountAtLimit : kCountBelowLimit);
    if (owned == 0)
        mpCountLabel->setOpacity(76);
    // The bar takes its width from the finished label, so the label has to be made first.
    mpCountBackground =
        KVScaleBar::create("tile_counter_01.png", "tile_counter_02.png", mpCountLabel->getContentSize().width + 4);
    const engine::Size frame = mpTile->getContentSize();
    mpTile->addChild(mpCountBackground, 3);
    mpCountBackground->setPosition(
        engine::Vec2(frame.width - 10 - mpCountBackground->getContentSize().width, 10));
    const engine::Size bar = mpCountBackground->getContentSize();
    mpCountBackground->addChild(mpCountLabel, 2);
    mpCountLabel->setPosition(engine::Vec2(bar.width / 2, bar.height / 2));
}

void VillageEntityInfoNode::CreateBuyMoreButton()
{
    mpBuyMoreButton =
        KVButton::create(2, "", LocalisationManager::Localised("buy_more_button"), [this](engine::Ref*) { OnBuyMorePressed(); }, 0);
    if (mpBuyMoreButton == nullptr)
        return;
    // Starts hidden and disabled; UpdateButtons alone decides when a tool may offer it.
    mpBuyMoreButton->setVisible(false);
    mpBuyMoreButton->setEnabled(false);
    // For the first tool there may be no price button yet, since SetEntity calls ShowPriceButton
    // later. The button then goes straight into mpMenu, where the price button will also be added,
    // so positions of both are in the same space.
    engine::Node* parent = mpSecondButton != nullptr && mpSecondButton->getParent() != nullptr
                               ? mpSecondButton->getParent()
                               : mpMenu;
    parent->addChild(mpBuyMoreButton, mpSecondButton != nullptr ? mpSecondButton->getLocalZOrder() + 1 : 1);
    PlaceBuyMoreButton();
}

void VillageEntityInfoNode::PlaceBuyMoreButton()
{
    if (mpBuyMoreButton == nullptr)
        return;
    if (mbBuyMoreBesidePrice && mpSecondButton != nullptr)
    {
        const engine::Size size = mpSecondButton->getContentSize();
        // Taking off size times anchor gives the lower left corner whatever the anchor is. A price
        // button of 140 by 60 at (500, 40) with a centred anchor has its corner at (430, 10), so
        // the buy-more button's right edge is put at (570, 40) and the two end flush.
        const engine::Vec2 corner = mpSecondButton->getPosition() -
                                    engine::Vec2(size.width * mpSecondButton->getAnchorPoint().x,
                                                 size.height * mpSecondButton->getAnchorPoint().y);
        mpBuyMoreButton->setAnchorPoint(engine::Vec2(1, 0.5f));
        mpBuyMoreButton->setPosition(corner + engine::Vec2(size.width, size.height / 2));
    }
    else if (mpFirstButton != nullptr)
    {
        const engine::Size size = mpFirstButton->getContentSize();
        const engine::Vec2 corner = mpFirstButton->getPosition() -
                                    engine::Vec2(size.width * mpFirstButton->getAnchorPoint().x,
                                                 size.height * mpFirstButton->getAnchorPoint().y);
        mpBuyMoreButton->setAnchorPoint(engine::Vec2(0, 0.5f));
        // Here the left edges are flush instead, again at half the button's height.
        mpBuyMoreButton->setPosition(corner + engine::Vec2(0, size.height / 2));
    }
}

void VillageEntityInfoNode::OnBuyMorePressed()
{
    const Config* config = Config::GetInstance();
    const InAppDefinition* offer = config != nullptr ? config->GetInAppDefinition(33) : nullptr;
    // Offer 33 is preferred while it is defined and available; otherwise 34 is sent without a
    // check of its own.
    const int offerId = offer != nullptr && offer->IsAvailable() ? 33 : 34;
    postEvent("MRWEventBuyMoreButtonPressed", kMRWEventShowInAppPopup, new ActionIntStringData(offerId, "tool shop"));
}

void VillageEntityInfoNode::RemoveFinger()
{
    if (mpFirstButton != nullptr)
        if (engine::Node* finger = mpFirstButton->getChildByTag(kFingerTag))
            finger->removeFromParentAndCleanup(true);
}

void VillageEntityInfoNode::OnFirstButtonPressed()
{
    // The finger goes before the callback runs, so nothing of the panel is touched after the
    // callback returns. The test is needed because calling an empty std::function throws.
    RemoveFinger();
    if (mBuildCallback)
        mBuildCallback();
}

void VillageEntityInfoNode::OnSecondButtonPressed()
{
    RemoveFinger();
    if (mPriceCallback)
        mPriceCallback();
}

void VillageEntityInfoNode::SetInteractive(bool interactive)
{
    // An unchanged value returns early, so the touch listening is not switched on or off twice in
    // a row.
    if (interactive == mbInteractive)
        return;
    mbInteractive = interactive;
    SetTouchListening(interactive);
    // Hidden buttons are left alone here. UpdateButtons sets their enabled state from
    // mbInteractive when it next runs.
    if (mpFirstButton != nullptr && mpFirstButton->isVisible())
        mpFirstButton->setEnabled(mbResourcesSufficient && mbInteractive);
    if (mpSecondButton != nullptr && mpSecondButton->isVisible())
        mpSecondButton->setEnabled(mbInteractive);
}

bool VillageEntityInfoNode::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (touch == nullptr)
        return false;
    const engine::Vec2 world = convertToWorldSpace(convertToNodeSpace(touch->getLocation()));
    // Returning true claims the touch, and only then does onTouchEnded follow to take the tooltip
    // away. Each path that shows nothing therefore returns false and leaves the touch to others.
    for (engine::Node* cell : mvCells)
    {
        if (!hitsInWorld(cell, world))
            continue;
        const auto* resource = static_cast<const ResourceDefinition*>(cell->getUserData());
        if (resource == nullptr)
            return false;
        if (resource->GetId() == kInfluenceResource)
        {
            const Profile* profile = Profile::GetInstance();
            // Village 1 has its own text, whatever the profile says. Elsewhere the text depends on
            // leaderboards: one version when their icon can be shown and a social service is
            // available, the default when either fails.
            std::string text = "no_influence_t2";
            if (mpVillage != nullptr && mpVillage->GetId() == 1)
                text = "no_influence_t1";
            else if (profile != nullptr && profile->CanShowLeaderboardsIcon() &&
                     SocialManager::isAnySocialServiceAvailable())
                text = "no_influence_t";
            EntityBubble* bubble = EntityBubble::createWithTexts(LocalisationManager::Localised("no_influence_h1"), LocalisationManager::Localised(text), false);
            engine::Director* director = engine::Director::getInstance();
            engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
            if (bubble == nullptr || scene == nullptr)
                return false;
            bubble->setAnchorPoint(engine::Vec2(0.5f, 0));
            // The bubble is added to the running scene and not to the panel, so the world position
            // of the touch can be used directly; its foot stands on that point.
            bubble->setPosition(world);
            bubble->popIn();
            scene->addChild(bubble, 42);
            mpTooltip = bubble;
        }
        else
        {
            mpTooltip = ResourceTooltip::Show(resource, mpVillage, world);
            if (mpTooltip == nullptr)
                return false;
        }
        return true;
    }
    return false;
}

void VillageEntityInfoNode::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (mpTooltip != nullptr)
        mpTooltip->removeFromParent();
    // Reset so that a later touch end does not remove a node that is already gone.
    mpTooltip = nullptr;
}

void VillageEntityInfoNode::SuggestBuying()
{
    // Relies on the visibility UpdateButtons has set, and prefers the first button when both show.
    KVButton* target = mpFirstButton != nullptr && mpFirstButton->isVisible() ? mpFirstButton : nullptr;
    if (target == nullptr && mpSecondButton != nullptr && mpSecondButton->isVisible())
        target = mpSecondButton;
    if (target == nullptr)
    {
        // The tutorial may ask while the entity is at its limit: nothing to point at then.
        engine::log("VillageEntityInfoNode::SuggestBuying: false (no buy button shows)");
        return;
    }
    FingerPointer* finger = FingerPointer::create(kFingerPointerTap, -40);
    if (finger == nullptr)
        return;
    const engine::Size size = target->getContentSize();
    finger->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    // The finger sits at the centre of the button and moves with it as its child. The tag is how
    // RemoveFinger finds it again.
    target->addChild(finger, 1, kFingerTag);
    finger->setOpacity(0);
    finger->FadeIn();
}
