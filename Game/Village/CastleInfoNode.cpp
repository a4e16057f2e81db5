/*
 * Fills a panel for one castle entity of a land: picture, buttons, description area, resource
 * cells and the list of what is still required. init builds the fixed parts once, SetEntity stores
 * a castle and Refresh replaces what depends on it. The castle's mmRequirements choose between two
 * forms: when empty, a price button and a rune with a number, otherwise a blueprint, a text button
 * and resource cells. ShowButtons stores whether a castle with requirements can be placed and paid
 * for, and SetInteractive reads that later.
 */
#include "Village/CastleInfoNode.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVScale9Node.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A local static is built on first use, so it does not depend on the order of static
// initialisation. The panels share this one set.
CastleInfoNode::Hooks& hooks()
{
    static CastleInfoNode::Hooks instance;
    return instance;
}

constexpr float kPriceButtonWidth = 147.0f;
constexpr int kInfluenceResource = 32;
// How far the castles' number reaches back over the rune's corner.
constexpr float kRuneBadgeOverlap = 6.0f;
// The ornaments' ends from the description frame's sides.
constexpr float kOrnamentMargin = 12.0f;
const engine::Color3B kTitleColour(99, 63, 39);
// A deep red: the bright one does not read on the panels\' cream.
const engine::Color3B kMissingColour(180, 30, 10);

// Takes the pointer by reference to clear the member itself: the tree may have held the last
// reference, and a kept pointer would then dangle.
void removeNode(engine::Node*& node)
{
    if (node != nullptr)
        node->removeFromParent();
    node = nullptr;
}

// A template because a Sprite* member cannot bind to the Node*& that removeNode takes.
template <typename T>
void removeSprite(T*& node)
{
    if (node != nullptr)
        node->removeFromParent();
    node = nullptr;
}

} // namespace

void CastleInfoNode::SetHooks(Hooks services)
{
    hooks() = std::move(services);
}

const CastleInfoNode::Hooks& CastleInfoNode::GetHooks()
{
    return hooks();
}

CastleInfoNode* CastleInfoNode::create(LandDefinition* land, const engine::Size& size, std::function<void()> buyCallback)
{
    auto* panel = new CastleInfoNode();
    if (!panel->init(land, size, std::move(buyCallback)))
    {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// initWithSize must succeed first, since the code below moves and hides parts it does not create
// itself, such as mpTriangle and mpFirstButton.
bool CastleInfoNode::init(LandDefinition* land, const engine::Size& size, std::function<void()> buyCallback)
{
    if (!engine::Node::init() || !initWithSize(size))
        return false;
    mpLand = land;
    mBuyCallback = std::move(buyCallback);

    mpDescription = EntityDescriptionTextField::create(nullptr, engine::Size(250, 115), false, "_DESC");
    if (mpDescription != nullptr)
    {
        mpDescription->setAnchorPoint(engine::Vec2(0, 0));
        mpDescription->setPosition(engine::Vec2(135, 292));
        addChild(mpDescription, 2);
    }
    mpRequirementTitle = LocalisationManager::MakeLabel(LocalisationManager::Localised("SH_REQUIRED"), 2, engine::TextHAlignment::LEFT, 0);
    mpRequirementTitle->setColor(kTitleColour);
    mpRequirementTitle->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementTitle->setPosition(engine::Vec2(17, 80));
    addChild(mpRequirementTitle, 3);
    const float titleWidth = mpRequirementTitle->getContentSize().width + kRequirementGap;
    // Line one starts where the title ends and gets the width left over, clamped at 0 because
    // converting a negative float to unsigned is undefined. The letter gives the label a height,
    // from which line two takes its place.
    mpRequirementLine1 = LocalisationManager::MakeLabel("I", 2, engine::TextHAlignment::LEFT,
                                                       static_cast<unsigned int>(std::max(0.0f, kRequirementsWidth - titleWidth)));
    mpRequirementLine1->setColor(kMissingColour);
    mpRequirementLine1->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementLine1->setPosition(engine::Vec2(titleWidth + 17, 80));
    addChild(mpRequirementLine1, 3);
    mpRequirementLine2 = LocalisationManager::MakeLabel("", 2, engine::TextHAlignment::LEFT, static_cast<unsigned int>(kRequirementsWidth));
    mpRequirementLine2->setColor(kMissingColour);
    mpRequirementLine2->setAnchorPoint(engine::Vec2(0, 1));
    mpRequirementLine2->setPosition(
        engine::Vec2(17, mpRequirementLine1->getPositionY() - mpRequirementLine1->getContentSize().height));
    addChild(mpRequirementLine2, 4);

    // The text button takes the place where the price button stands in the other panels.
    mpTriangle->setVisible(false);
    mpFirstButton->setEnabled(false);
    mpFirstButton->setVisible(false);
    const float textLeft = mpFirstButton->getPositionX() - mpFirstButton->getContentSize().width / 2;
    const float priceWidth = mpSecondButton != nullptr ? mpSecondButton->getContentSize().width : kPriceButtonWidth;
    // Mirrors the button to the right side. In a panel 400 wide, with the button's left edge at 20
    // and a price width of 147, the centre goes to 400 - 26 - 73.5 = 300.5, so a price button put
    // there ends 26 from the side. ShowButtons later copies this position to the price button.
    mpFirstButton->setPositionX(size.width - (textLeft + 6) - priceWidth / 2);
    mpTriangle->setPositionX(mpFirstButton->getPositionX());
    mpLockedIcon->setPositionX(LockedIconX());
    // Until a castle is set there is nothing to require: the placeholder text stays hidden.
    mpRequirementTitle->setVisible(false);
    mpRequirementLine1->setVisible(false);
    mpRequirementLine2->setVisible(false);
    return true;
}

engine::Node* CastleInfoNode::GetIconFrame() const
{
    return mpTile;
}

// Anything but a castle becomes null through the cast. Setting the same castle again returns
// early, so a change in level or resources appears only when Refresh runs.
void CastleInfoNode::SetEntity(BaseEntity* entity)
{
    auto* castle = dynamic_cast<CastleEntityDefinition*>(entity);
    if (castle == mpCastle)
        return;
    mpCastle = castle;
    mpEntity = castle;
    Refresh();
}

// The first button needs all three conditions, as in ShowButtons, which works out the other two.
// The second needs just this one, because ShowButtons hides it when the castle cannot be placed.
void CastleInfoNode::SetInteractive(bool interactive)
{
    if (interactive == mbInteractive)
        return;
    mbInteractive = interactive;
    if (mpSecondButton != nullptr)
        mpSecondButton->setEnabled(interactive);
    if (mpFirstButton != nullptr)
        mpFirstButton->setEnabled(interactive && mbCanPlace && mbHasResources);
}

void CastleInfoNode::OnFirstButtonPressed()
{
    if (mBuyCallback)
        mBuyCallback();
}

void CastleInfoNode::OnSecondButtonPressed()
{
    if (mBuyCallback)
        mBuyCallback();
}

void CastleInfoNode::Refresh()
{
    if (mpCastle == nullptr)
        return;
    mpTitleLabel->setString(LocalisationManager::Localised(mpCastle->GetNameKey()));
    if (mpDescription != nullptr)
        mpDescription->SetEntity(mpCastle);
    // The old nodes go before the functions below assign new ones to the same members; otherwise
    // they would stay in the tree with nothing pointing at them.
    removeNode(mpEntityPicture);
    removeSprite(mpRuneImage);
    removeSprite(mpLeftOrnament);
    removeSprite(mpRightOrnament);
    // Not named among the parts to drop, but a second blueprint would stack on the first.
    removeSprite(mpBlueprintBackground);
    ShowPicture();
    ShowButtons();
    ShowDescriptionArea();
    CreateResourceCells();
    CheckLevelAndBuildingsRequirements();
}

void CastleInfoNode::ShowPicture()
{
    const engine::Size frame = mpTile->getContentSize();
    const engine::Vec2 centre(frame.width / 2, frame.height / 2);
    EntityGraphicalRepresentation* picture = nullptr;
    if (mpCastle->mmRequirements.empty())
        picture = EntityGraphicalRepresentation::create(mpCastle);
    else
    {
        mpBlueprintBackground = engine::Sprite::createWithSpriteFrameName("blueprint_bg.png");
        if (mpBlueprintBackground != nullptr)
        {
            mpBlueprintBackground->setPosition(centre);
            mpTile->addChild(mpBlueprintBackground, 1);
        }
        picture = EntityGraphicalRepresentation::createWithName(mpCastle->GetGraphicName() + "_blueprint.png");
    }
    if (picture == nullptr)
        return;
    const engine::Size size = picture->getContentSize();
    float scale = 1.0f;
    // Shrinks to nine tenths of the frame but never enlarges. In a frame of 200 by 200, a picture
    // of 360 by 90 gives min(180 / 360, 90 / 90) = 0.5, and one of 100 by 100 keeps 1.
    if (size.width > 0 && size.height > 0)
        scale = std::min(std::min(size.width, 0.9f * frame.width) / size.width,
                         std::min(size.height, 0.9f * frame.height) / size.height);
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setScale(scale);
    picture->setPosition(centre);
    mpTile->addChild(picture, 2);
    mpEntityPicture = picture;
}

void CastleInfoNode::ShowButtons()
{
    if (mpSecondButton == nullptr)
        return;
    // The button is made anew because its style and price depend on the castle. Two contents are
    // built since a node can have just one parent.
    mpSecondButton->removeFromParentAndCleanup(true);
    const auto currency = static_cast<CurrencyType>(mpCastle->miPriceCurrency);
    mpSecondButton = KVButton::createWithContent(GetButtonStyleForCurrency(currency), CreatePriceContent(),
                                                 CreatePriceContent(),
                                                 [this](engine::Ref*) { OnSecondButtonPressed(); }, kPriceButtonWidth);
    if (mpSecondButton == nullptr)
        return;
    mpMenu->addChild(mpSecondButton, 0);
    mpSecondButton->setPosition(mpFirstButton->getPosition());
    const LandSave* save = mpLand != nullptr ? mpLand->GetLandSave() : nullptr;
    // Without requirements the price button stands alone, shown when the land's save lets the
    // castle be placed. With no save it stays hidden.
    if (mpCastle->mmRequirements.empty())
    {
        mpFirstButton->setVisible(false);
        mpFirstButton->setEnabled(false);
        mpSecondButton->setEnabled(mbInteractive);
        mpSecondButton->setVisible(save != nullptr && save->CanPlaceDecor(mpCastle));
        mpLockedIcon->setVisible(false);
        mpTriangle->setVisible(false);
        return;
    }
    mpSecondButton->setVisible(false);
    mbHasResources = save != nullptr && save->HasResourcesFor(mpCastle);
    mbCanPlace = save != nullptr && save->CanPlaceDecor(mpCastle);
    // A castle that can be placed but not paid for keeps its button visible and disabled, with the
    // lock and triangle shown. One that cannot be placed shows neither button nor lock.
    mpFirstButton->setVisible(mbCanPlace);
    mpFirstButton->setEnabled(mbCanPlace && mbHasResources && mbInteractive);
    mpLockedIcon->setVisible(mbCanPlace && !mbHasResources);
    mpTriangle->setVisible(mbCanPlace && !mbHasResources);
}

// Resource cells go with the separators; a priced castle uses the lock group instead, with its
// lock icon hidden, as a frame for the text and the rune.
void CastleInfoNode::ShowDescriptionArea()
{
    if (!mpCastle->mmRequirements.empty())
    {
        mpLockGroup->setVisible(false);
        mpSeparators->setVisible(true);
        return;
    }
    mpSeparators->setVisible(false);
    mpLockGroup->setVisible(true);
    mpLockIcon->setVisible(false);
    mpDescriptionLabel->setString(LocalisationManager::Localised(mpCastle->IsCastlePart() ? "sh_castle_t" : "sh_decoration_land_t"));
    mpLockBorder->SetSize(engine::Size(350, 150));
    const engine::Size frame = mpLockBorder->getContentSize();
    const engine::Vec2 framePosition = mpLockBorder->getPosition();

    mpRuneImage = engine::Sprite::createWithSpriteFrameName("gui_rune.png");
    mpLeftOrnament = engine::Sprite::createWithSpriteFrameName("text_decoration.png");
    mpRightOrnament = engine::Sprite::createWithSpriteFrameName("text_decoration.png");
    if (mpRuneImage == nullptr || mpLeftOrnament == nullptr || mpRightOrnament == nullptr)
        return;
    const engine::Size rune = mpRuneImage->getContentSize();
    const engine::Size ornament = mpLeftOrnament->getContentSize();

    // Away from the kingdom map its total is unknown: the rune carries what this castle adds, never
    // no number at all.
    const Hooks& kingdom = hooks();
    const std::optional<int> taxAmount =
        kingdom.getRunningKingdomTaxAmount ? kingdom.getRunningKingdomTaxAmount() : std::nullopt;
    // With a kingdom tax of 120 and a bonus of 15 the rune shows 135, with an unknown tax 15.
    KVCounter* counter = KVCounter::create(taxAmount.value_or(0) + mpCastle->GetBonusValue(), 3, 2);
    // The number hangs from the rune's bottom-right corner beside it: a badge as wide as the small
    // rune laid over it hid half of it. The pair is centred in the frame, the ornaments beside it.
    const float overhang = counter != nullptr ? counter->getContentSize().width - kRuneBadgeOverlap : 0.0f;
    // For a rune 60 wide and a counter 46 wide the overhang is 40: the rune moves 20 left and
    // spans -50 to 10 around the frame's middle, and the number reaches on to 50. Vertically the
    // rune's foot is 15 above the frame's lower edge.
    mpRuneImage->setPosition(framePosition + engine::Vec2(-overhang / 2, 15 - frame.height / 2 + rune.height / 2));
    // The ornaments shorten to stay inside the frame, which their full length passed.
    const float room = (frame.width - rune.width - overhang) / 2 - 16 - kOrnamentMargin;
    // In the 350 wide frame with those sizes the room is (350 - 60 - 40) / 2 - 16 - 12 = 97, so an
    // ornament of 120 is squeezed to 97 and one of 80 is left alone. With no room at all it keeps
    // its full length.
    const float ornamentWidth = ornament.width > room && room > 0 ? room : ornament.width;
    for (engine::Sprite* side : {mpLeftOrnament, mpRightOrnament})
        if (ornament.width > 0)
            side->setScaleX(ornamentWidth / ornament.width);
    mpLeftOrnament->setPosition(engine::Vec2(
        mpRuneImage->getPositionX() - rune.width / 2 - 16 - ornamentWidth / 2, mpRuneImage->getPositionY()));
    mpRightOrnament->setFlippedX(true);
    // The overhang counts on this side only, where the number hangs, so the gap of 16 is equal on
    // both sides.
    mpRightOrnament->setPosition(engine::Vec2(
        mpRuneImage->getPositionX() + rune.width / 2 + overhang + 16 + ornamentWidth / 2, mpRuneImage->getPositionY()));
    mpLockGroup->addChild(mpRuneImage);
    mpLockGroup->addChild(mpLeftOrnament);
    mpLockGroup->addChild(mpRightOrnament);
    // Centres the text in the space above the rune, then lowers it by 3: with a rune 45 high in
    // the 150 high frame it stands 75 - 45 - 3 = 27 above the middle.
    mpDescriptionLabel->setPosition(engine::Vec2(
        framePosition.x, framePosition.y + frame.height / 2 - (frame.height - rune.height - 15) / 2 - 3));
    if (counter != nullptr)
    {
        counter->setAnchorPoint(engine::Vec2(0, 0));
        counter->setPosition(engine::Vec2(rune.width - kRuneBadgeOverlap, -3));
        mpRuneImage->addChild(counter);
    }
}

// Also runs for a castle without requirements, where it just clears the previous castle's cells.
void CastleInfoNode::CreateResourceCells()
{
    for (engine::Node* cell : mvCells)
        cell->removeFromParent();
    mvCells.clear();
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    std::vector<ResourceDefinition*> resources;
    for (const auto& cost : mpCastle->mmRequirements)
        if (ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(cost.first) : nullptr)
            resources.push_back(resource);
    // The sort decides which resources get a cell when there are more of them than slots; the rest
    // are not shown.
    std::sort(resources.begin(), resources.end(), ResourceDefinition::CompareResources);
    const float width = GetCellWidth();
    const float height = GetCellHeight();
    for (std::size_t i = 0; i < resources.size() && i < mvSlotPositions.size(); ++i)
    {
        ResourceDefinition* resource = resources[i];
        engine::Node* cell = engine::Node::create();
        cell->setUserData(resource);
        cell->setContentSize(engine::Size(width, height));
        cell->setPosition(mvSlotPositions[i]);
        addChild(cell, 2);
        if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(resource->msIconImage))
        {
            // Above the counter at the cell's foot, which would hide its lower half.
            image->setPosition(engine::Vec2(width / 2, height * 0.62f));
            if (resource->GetId() == kInfluenceResource)
                image->setPositionY(image->getPositionY() + 10);
            else
                image->setScale(0.55f);
            cell->addChild(image);
        }
        const int needed = mpCastle->GetRequiredEntityCount(resource->GetId());
        const int owned = profile != nullptr ? profile->GetKingdomResourceQuantity(resource->GetId()) : 0;
        // Having exactly enough counts as met: 5/5 takes style 1 and 4/5 style 2. Without a
        // profile the owned amount is 0.
        KVCounter* counter = KVCounter::createWithText(std::to_string(owned) + "/" + std::to_string(needed),
                                                       owned < needed ? 2 : 1, 3);
        if (counter != nullptr)
        {
            counter->FitLabelToWidth(width - 20);
            counter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            counter->setPosition(engine::Vec2(width / 2, 15));
            cell->addChild(counter);
        }
        mvCells.push_back(cell);
    }
}

// Hides the three labels first, so that the early returns, for missing data or for nothing left to
// require, leave no text of the previous castle.
void CastleInfoNode::CheckLevelAndBuildingsRequirements()
{
    mpRequirementTitle->setVisible(false);
    mpRequirementLine1->setVisible(false);
    mpRequirementLine2->setVisible(false);
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    const LandSave* save = mpLand != nullptr ? mpLand->GetLandSave() : nullptr;
    if (mpCastle == nullptr || profile == nullptr || save == nullptr)
        return;

    const bool levelMet = mpCastle->miUnlockLevel <= profile->GetLevel();
    const bool decorationsMet = save->HasRequiredDecors(mpCastle);
    const auto& bases = mpCastle->mvBuildOn;
    // One standing base is enough: with 4 and 7 listed, 7 alone satisfies it. An empty list asks
    // for no base.
    const bool baseMet = bases.empty() || std::any_of(bases.begin(), bases.end(),
                                                      [&](int id) { return save->IsDecorOnAnySpot(id); });
    const bool villagesMet = profile->miCompletedVillagesCount >= mpCastle->GetRequiredCompletedVillages();
    std::vector<std::string> texts;
    // Collections come first because an empty texts is the test for them just below; adding other
    // texts earlier would break it. An id without a definition is passed over.
    for (const int id : mpCastle->mvRequiredCollections)
        if (const CollectionDefinition* collection = config != nullptr ? config->GetCollectionDefinition(id) : nullptr)
            if (!profile->IsCollectionComplete(id))
                texts.push_back(LocalisationManager::Localised(collection->GetName()));
    const bool collectionsMet = texts.empty();
    if (levelMet && decorationsMet && baseMet && villagesMet && collectionsMet)
        return;

    if (!levelMet)
        texts.push_back(LocalisationManager::Localised("id_lvl") + " " + std::to_string(mpCastle->miUnlockLevel));
    // Remembers the ids already handled, so a base that is also a missing required entity is not
    // named twice.
    std::vector<int> listed;
    auto nameOf = [&](int id) -> std::string {
        const CastleEntityDefinition* other = config != nullptr ? config->GetCastleEntityDefinition(id) : nullptr;
        return other != nullptr ? LocalisationManager::Localised(other->GetNameKey()) : std::string();
    };
    if (!decorationsMet)
        for (const int id : mpCastle->mvRequiredEntities)
            if (!save->HasDecor(id))
            {
                const std::string name = nameOf(id);
                if (!name.empty())
                    texts.push_back(name);
                listed.push_back(id);
            }
    if (!baseMet)
        for (const int id : bases)
            if (!save->IsDecorOnAnySpot(id) && std::find(listed.begin(), listed.end(), id) == listed.end())
            {
                const std::string name = nameOf(id);
                if (!name.empty())
                    texts.push_back(name);
                listed.push_back(id);
            }
    if (!villagesMet)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%i %s", mpCastle->GetRequiredCompletedVillages(),
                      LocalisationManager::Localised("castle_village_needed").c_str());
        texts.push_back(text);
    }
    if (texts.empty())
    {
        // Only names of missing definitions were asked for: a content fault, the labels stay hidden.
        engine::log("CastleInfoNode: At this point requirementsStrings should contain something. anything. "
                    "please... (castle %i)",
                    mpCastle->GetId());
        return;
    }

    // The commas are added before measuring, so that their width counts.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        texts[i] += ", ";
    const float firstWidth = std::max(0.0f, kRequirementsWidth - mpRequirementTitle->getContentSize().width - kRequirementGap);
    // Measured without a line width: a wrapping label reports its box, not its text.
    engine::Label* measure = LocalisationManager::MakeLabel("", 2, engine::TextHAlignment::LEFT, 0);
    std::string joined;
    std::size_t split = texts.size();
    // Fills line one with whole entries; the first that does not fit goes to line two together
    // with all after it. With 200 of room and entries 90, 80 and 60 wide, the sums are 90, 170 and
    // 230, so split is 2. When everything fits, split stays at the size and line two is hidden.
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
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
    mpRequirementTitle->setVisible(true);
    mpRequirementLine1->setString(joined);
    mpRequirementLine1->setVisible(true);
    mpRequirementLine2->setString(rest);
    // Line one's height can change with its text, so line two is placed again.
    mpRequirementLine2->setPositionY(mpRequirementLine1->getPositionY() - mpRequirementLine1->getContentSize().height);
    mpRequirementLine2->setVisible(!rest.empty());
}
