/*
 * Finds out what still keeps the player from buying the shown entity and turns the answer into red
 * texts and button states. CheckRequirements clears the old labels, resets six flags, tests one
 * condition after another and collects a text for most that fail. LayOutRequirements then writes
 * the texts on one or two lines, AddInfluenceNode hangs the influence amount behind the last of
 * them, and UpdateButtons combines the flags with price and limit. The flag mbResourcesSufficient
 * is only read here, so CreateResourceCells has to run first.
 */
#include "Village/VillageEntityInfoNode.h"

#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const engine::Color3B kTitleColour(99, 63, 39);
// The profile keeps no tool-limit factor yet: no in-app effect raises the limits, so it stays 1.
constexpr int kToolLimitFactor = 1;
// A deep red: the bright one does not read on the panels\' cream.
const engine::Color3B kMissingColour(180, 30, 10);

void hide(engine::Node* node)
{
    if (node != nullptr)
        node->setVisible(false);
}

} // namespace

void VillageEntityInfoNode::RemoveRequirementLabels()
{
    // The casts give the list one element type, without which it could not mix labels and nodes.
    for (engine::Node* node : {static_cast<engine::Node*>(mpRequirementTitle), static_cast<engine::Node*>(mpRequirementLine1),
                               static_cast<engine::Node*>(mpRequirementLine2), mpInfluenceNode})
        if (node != nullptr)
            node->removeFromParent();
    // Removal may free the nodes, so the pointers are cleared. That makes a second call harmless,
    // as when Refresh runs this once for null and again through CheckRequirements.
    mpRequirementTitle = nullptr;
    mpRequirementLine1 = nullptr;
    mpRequirementLine2 = nullptr;
    mpInfluenceNode = nullptr;
}

void VillageEntityInfoNode::CheckRequirements()
{
    RemoveRequirementLabels();
    // Each test below can only clear its flag, so a test that is skipped counts as met.
    mbLevelMet = mbEntitiesMet = mbCollectionsMet = mbBaseMet = mbInfluenceMet = mbSpotMet = true;
    EntityDefinition* entity = mpShownEntity;
    if (entity == nullptr)
        return;
    const int entityId = entity->GetId();
    // Owning as many as allowed is the limit: 2 of 2 reaches it, and so does 0 of 0 for an entity
    // this village does not offer.
    const bool limitReached = mpVillage != nullptr &&
                              mpVillage->GetEntityAvailabilityCount(entityId) <= mpVillage->GetEntityCount(entityId);
    // A free tool is not for sale, so everything that serves buying is hidden and no requirement
    // is tested or listed.
    if (entity->IsFreeTool())
    {
        if (mpBuyMoreButton != nullptr)
        {
            mpBuyMoreButton->setVisible(false);
            mpBuyMoreButton->setEnabled(false);
        }
        for (engine::Node* node : {static_cast<engine::Node*>(mpFirstButton), static_cast<engine::Node*>(mpSecondButton),
                                   static_cast<engine::Node*>(mpTriangle), static_cast<engine::Node*>(mpLockedIcon)})
            hide(node);
        return;
    }
    // Without a village nothing can be tested, and UpdateButtons is not reached, so the buttons
    // keep their state.
    if (mpVillage == nullptr)
        return;

    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    std::vector<std::string> texts;

    const int level = mpVillage->GetEntityLevelRequirement(entity);
    if (profile != nullptr && level > profile->GetLevel())
    {
        mbLevelMet = false;
        texts.push_back(LocalisationManager::Localised("id_lvl") + " " + std::to_string(level));
    }
    for (const int required : entity->mvRequiredEntities)
    {
        const EntityDefinition* other = config != nullptr ? config->GetEntityDefinition(required) : nullptr;
        // Owning one of a required entity is enough. One this village does not offer at all is
        // skipped, since the player could not fulfil it here.
        if (other == nullptr || mpVillage->GetEntityAvailabilityCount(required) == 0 ||
            mpVillage->GetEntityCount(required) > 0)
            continue;
        mbEntitiesMet = false;
        texts.push_back(LocalisationManager::Localised(other->GetNameKey()));
    }
    for (const int required : entity->mvRequiredCollections)
    {
        const CollectionDefinition* collection = config != nullptr ? config->GetCollectionDefinition(required) : nullptr;
        // Without a profile a collection counts as incomplete, while the level and influence tests
        // pass in that case.
        if (collection == nullptr || (profile != nullptr && profile->IsCollectionComplete(required)))
            continue;
        mbCollectionsMet = false;
        texts.push_back(LocalisationManager::Localised(collection->GetName()));
    }
    // Equal is enough: a value of 50 passes with a maximum of 50. No text is collected, because
    // the amount is shown with an icon by AddInfluenceNode.
    mbInfluenceMet = profile == nullptr || entity->mfInfluenceValue <= static_cast<float>(profile->GetMaxInfluence());

    std::vector<const EntityDefinition*> bases;
    for (const int id : entity->mvBuildOn)
        if (const EntityDefinition* base = config != nullptr ? config->GetEntityDefinition(id) : nullptr)
            bases.push_back(base);
    if (!bases.empty())
    {
        const auto allowed = std::count_if(bases.begin(), bases.end(), [&](const EntityDefinition* base) {
            return mpVillage->GetEntityAvailabilityCount(base->GetId()) != 0;
        });
        // The village is expected to offer exactly one of the possible bases. With none or several
        // a message reports the entity, and the check goes on with the first one offered, if there
        // is one.
        if (allowed != 1)
        {
            char message[512];
            std::snprintf(message, sizeof message,
                          "Dear Designers,\nYou've promised me that there would be no village where one building can "
                          "be build on more than or less than one base building.\nThis is not the case for "
                          "'%i'.\n\nI'm not mad.\n\nJust a little disappointed.",
                          entityId);
            engine::showMessageBox(message, "Hear ye, hear ye!");
        }
        const auto first = std::find_if(bases.begin(), bases.end(), [&](const EntityDefinition* base) {
            return mpVillage->GetEntityAvailabilityCount(base->GetId()) != 0;
        });
        // Each entity owned is taken to use up one base, so there must be more bases than
        // entities. With 2 bases and 2 entities the base is missing; a third base allows one more.
        // With none of either, 0 <= 0 asks for the first base.
        if (first != bases.end() && mpVillage->GetEntityCount((*first)->GetId()) <= mpVillage->GetEntityCount(entityId))
        {
            mbBaseMet = false;
            texts.push_back(LocalisationManager::Localised((*first)->GetNameKey()));
        }
    }

    // Spots are known only to a running VillageScene; under another scene mbSpotMet stays true. A
    // building that would unlock a spot is named first, and the general text about a free spot is
    // used only when there is none, and not at the limit.
    engine::Director* director = engine::Director::getInstance();
    if (auto* scene = dynamic_cast<VillageScene*>(director != nullptr ? director->getRunningScene() : nullptr))
    {
        if (const EntityDefinition* building = scene->GetEntityUnlockingSpotFor(entity))
        {
            mbSpotMet = false;
            texts.push_back(LocalisationManager::Localised(building->GetNameKey()));
        }
        // Every spot of its kind taken: bought now, it would be paid for and find nowhere to stand.
        // A missing base already says why an upgrade has no spot.
        else if (entity->GetEntityType() == EntityType::ENTITY_BUILDING && mbBaseMet && !limitReached &&
                 !scene->HasSpotFor(entity))
        {
            mbSpotMet = false;
            texts.push_back(LocalisationManager::Localised("sh_free_spot"));
        }
    }

    // Influence alone can be unmet with no text collected. The layout still runs then, because its
    // title is what the influence amount follows.
    const bool anyUnmet = !(mbLevelMet && mbEntitiesMet && mbCollectionsMet && mbBaseMet && mbInfluenceMet && mbSpotMet);
    if (anyUnmet)
        LayOutRequirements(std::move(texts));
    if (!mbInfluenceMet)
        AddInfluenceNode();
    // Comes last, since it reads all six flags.
    UpdateButtons(limitReached);
}

void VillageEntityInfoNode::LayOutRequirements(std::vector<std::string> texts)
{
    // The separator ends each text but the last, so a line break leaves the comma on the upper
    // line. Writing i + 1 < size keeps an empty list from wrapping around below zero.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        texts[i] += ", ";
    mpRequirementTitle = LocalisationManager::MakeLabel(LocalisationManager::Localised("SH_REQUIRED"), 2, engine::TextHAlignment::LEFT, 0);
    addChild(mpRequirementTitle, 3);
    mpRequirementTitle->setColor(kTitleColour);
    mpRequirementTitle->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementTitle->setPosition(engine::Vec2(17, 80));
    // The title takes its share of the 335 first: a title 90 wide leaves 335 - 96 = 239 for the
    // first line. A title wider than the whole leaves 0, not a negative width.
    const float titleWidth = mpRequirementTitle->getContentSize().width + kRequirementGap;
    const float firstWidth = std::max(0.0f, kRequirementsWidth - titleWidth);

    // Whole texts only: the first one that overflows and every later one go to the second line.
    engine::Label* measure = LocalisationManager::MakeLabel("", 2, engine::TextHAlignment::LEFT, 0);
    std::string joined;
    std::size_t split = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        // The label only measures and is never added to the panel. With 239 available and texts of
        // about 100, 90 and 80, the sums are 100, 190 and 270, so the third one starts the second
        // line. If the first text is already too wide, split is 0 and the first line stays empty.
        measure->setString(joined + texts[i]);
        if (measure->getContentSize().width > firstWidth)
        {
            split = i;
            break;
        }
        joined += texts[i];
    }
    std::string rest;
    for (std::size_t i = split; i < texts.size(); ++i)
        rest += texts[i];

    mpRequirementLine1 = LocalisationManager::MakeLabel(joined, 2, engine::TextHAlignment::LEFT, static_cast<unsigned int>(firstWidth));
    addChild(mpRequirementLine1, 3);
    mpRequirementLine1->setColor(kMissingColour);
    mpRequirementLine1->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementLine1->setPosition(engine::Vec2(titleWidth + 17, 80));
    // The second line stays null here, and AddInfluenceNode takes that as a sign that the first
    // line is the last one.
    if (rest.empty())
        return;
    mpRequirementLine2 = LocalisationManager::MakeLabel(rest, 2, engine::TextHAlignment::LEFT, static_cast<unsigned int>(kRequirementsWidth));
    addChild(mpRequirementLine2, 4);
    mpRequirementLine2->setColor(kMissingColour);
    mpRequirementLine2->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementLine2->setPosition(
        engine::Vec2(17, mpRequirementLine1->getPositionY() - mpRequirementLine1->getContentSize().height));
}

void VillageEntityInfoNode::AddInfluenceNode()
{
    // The first line exists even when only influence is unmet, but it is empty then, so its string
    // is tested as well as the pointer.
    const bool line1Text = mpRequirementLine1 != nullptr && !mpRequirementLine1->getString().empty();
    const bool line2Text = mpRequirementLine2 != nullptr && !mpRequirementLine2->getString().empty();
    // The fraction is cut off, so 12.7 shows as 12.
    const int amount = static_cast<int>(mpShownEntity->mfInfluenceValue);
    engine::Label* label = LocalisationManager::MakeLabel((line1Text || line2Text ? ", " : "") + std::to_string(amount), 2,
                                                          engine::TextHAlignment::LEFT, 0);
    label->setColor(kMissingColour);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("gui_influence_02.png");
    const engine::Size labelSize = label->getContentSize();
    // A missing icon counts as size zero, and the amount is still shown.
    const engine::Size iconSize = icon != nullptr ? icon->getContentSize() : engine::Size(0, 0);
    const float height = std::max(labelSize.height, iconSize.height);
    mpInfluenceNode = engine::Node::create();
    mpInfluenceNode->setContentSize(engine::Size(labelSize.width + 5 + iconSize.width, height));
    mpInfluenceNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(0, height / 2));
    mpInfluenceNode->addChild(label);
    if (icon != nullptr)
    {
        icon->setAnchorPoint(engine::Vec2(0, 0.5f));
        icon->setPosition(engine::Vec2(labelSize.width + 5, height / 2));
        mpInfluenceNode->addChild(icon);
    }
    engine::Label* after = line2Text ? mpRequirementLine2 : line1Text ? mpRequirementLine1 : mpRequirementTitle;
    if (after == nullptr)
        return;
    const engine::Size afterSize = after->getContentSize();
    // After a text the leading comma and space already keep the distance; only the bare title
    // needs a gap.
    const float gap = after == mpRequirementTitle ? kRequirementGap : 0.0f;
    addChild(mpInfluenceNode, 4);
    // The node is placed by its centre, the label before it by its upper left corner. With the
    // title at (17, 80), 90 by 24 in size, and a node 50 wide, x is 17 + 90 + 6 + 25 = 138 and y
    // is 80 - 12 = 68.
    mpInfluenceNode->setPosition(after->getPosition() + engine::Vec2(afterSize.width + gap +
                                                                         mpInfluenceNode->getContentSize().width / 2,
                                                                     -afterSize.height / 2));
}

void VillageEntityInfoNode::UpdateButtons(bool limitReached)
{
    const EntityDefinition* entity = mpShownEntity;
    const Profile* profile = Profile::GetInstance();
    const bool LV = mbLevelMet, EN = mbEntitiesMet, CO = mbCollectionsMet, BA = mbBaseMet, IN = mbInfluenceMet,
               SP = mbSpotMet;
    const bool priced = entity->GetPrice() >= 1;
    // An entity with a price and no resource cost is bought by the price button alone, so the
    // first button stays hidden for it.
    const bool currencyOnly = priced && entity->mmCost.empty();
    const bool active = profile == nullptr || profile->CheckActiveVillageState();
    const bool open = !limitReached && active && SP;
    bool priceVisible = false;
    // With a price and no resource cost, a worker or tool needs only its level besides the common
    // conditions, while a building also needs its entities, collections and influence. With a
    // resource cost, every flag has to be met for either kind.
    if (entity->GetEntityType() == EntityType::ENTITY_BUILDING)
        priceVisible = open && ((LV && currencyOnly && EN && CO && IN) || (priced && LV && EN && CO && IN && BA));
    else
        priceVisible = open && ((LV && currencyOnly) || (priced && LV && EN && CO && BA && IN));
    const bool textVisible = LV && EN && CO && IN && BA && !limitReached && SP && !currencyOnly;

    if (mpSecondButton != nullptr)
    {
        mpSecondButton->setVisible(priceVisible);
        // Paying the price does not depend on the resources in stock, so only the first button is
        // also disabled when they fall short.
        mpSecondButton->setEnabled(mbInteractive);
    }
    if (mpFirstButton != nullptr)
    {
        mpFirstButton->setVisible(textVisible);
        mpFirstButton->setEnabled(mbResourcesSufficient && mbInteractive);
    }
    if (mpBuyMoreButton != nullptr && entity->GetEntityType() == EntityType::ENTITY_TOOL)
    {
        // More tools are offered only at the limit, and only once in-app purchases are unlocked.
        // The button is placed again because the price button was rebuilt for this entity and the
        // preferred side may have changed.
        if (limitReached && !entity->IsFreeTool() && kToolLimitFactor == 1)
        {
            const bool unlocked = profile != nullptr && profile->InAppsUnlocked;
            mpBuyMoreButton->setVisible(unlocked);
            mpBuyMoreButton->setEnabled(unlocked);
            PlaceBuyMoreButton();
        }
        else if (!limitReached)
        {
            mpBuyMoreButton->setVisible(false);
            mpBuyMoreButton->setEnabled(false);
        }
    }
    if (mpTriangle != nullptr)
        mpTriangle->setVisible(textVisible);
    // Marks a first button that shows but cannot be pressed for lack of resources.
    if (mpLockedIcon != nullptr)
        mpLockedIcon->setVisible(textVisible && !mbResourcesSufficient);
}
