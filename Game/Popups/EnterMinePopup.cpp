/*
 * Lets the player fill a moves bar with food or coins, unlock further tiers with runes, and then
 * enter the mine with the result. Until entry nothing is really paid: food is taken from a local
 * copy of the village's stock, while coins and runes are held as negative adjustments on the
 * profile next to running totals kept here. PayAndAnnounce turns all of this into real changes
 * once BoardEntrySequence calls it; CancelReservations drops the adjustments when the popup goes
 * without entering. When the almanac or the shop popup hides, Rebuild discards the choices made so
 * far and runs init again.
 */
#include "Popups/EnterMinePopup.h"

#include "Popups/BoardEntrySequence.h"
#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVLongPressMenuItemSprite.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/MineMovesBar.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdio>

namespace {

constexpr int kCoinsBit = 1;
constexpr int kRunesBit = 0x20;
constexpr int kButtonStyleActive = 2;
constexpr int kButtonStyleDisabled = 5;
// Marks a running pulse, so that ShowWhatIsMissing can tell that a node is already moving.
constexpr int kMissingPulseTag = 870;
constexpr float kMissingPulseSeconds = 0.18f;
constexpr float kMissingPulseScale = 1.12f;
// The largest int, which puts the finger pointer above its siblings.
constexpr int kPointerZ = 2147483647;
constexpr float kPlainWidth = 593.0f;
constexpr float kPlainHeight = 303.0f;
constexpr float kFoodWidth = 678.0f;
constexpr float kFoodHeight = 521.0f;
constexpr float kFoodPanelWidth = 654.0f;
constexpr float kFoodPanelHeight = 330.0f;
constexpr float kButtonY = 62.0f;
constexpr float kSideButtonWidth = 197.0f;
constexpr float kMoneyButtonWidth = 145.0f;
constexpr float kButtonGap = 18.0f;
const engine::Color3B kTextBrown(97, 62, 34);
const engine::Color3B kBadgeBrown(99, 63, 39);

std::string format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

MineParameters* mineOf(VillageDefinition* village)
{
    // A village without a ruleset or a ruleset without mine data gives null, so callers test just
    // the result.
    GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    return rules != nullptr ? rules->GetMineParams() : nullptr;
}

// The resources the groups' active pieces yield, one per group, in group id order.
std::vector<ResourceDefinition*> activeResources()
{
    std::vector<ResourceDefinition*> resources;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return resources;
    // The ids are collected and sorted first, so the result doesn't depend on the order in which
    // the config's container is walked.
    std::vector<int> groups;
    for (const auto& entry : config->GetPuzzleGroups())
        groups.push_back(entry.first);
    std::sort(groups.begin(), groups.end());
    for (const int id : groups)
    {
        const PuzzleDefinition* piece = config->GetPuzzleDefinition(config->GetPuzzleGroup(id)->GetActivePuzzleId());
        ResourceDefinition* resource = piece != nullptr ? config->GetResourceDefinition(piece->miResourceId) : nullptr;
        // A group whose active piece or resource can't be found adds nothing, so the result can be
        // shorter than the list of groups.
        if (resource != nullptr)
            resources.push_back(resource);
    }
    return resources;
}

ResourceDefinition* resourceOf(int id)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetResourceDefinition(id) : nullptr;
}

bool hasProfileUnlocked(int resourceId)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsResourceUnlocked(resourceId);
}

void refreshTopBar(KVScene* scene, int mask)
{
    // A null scene is allowed: the destructor clears mpScene and relies on this test to skip the
    // top bar.
    if (scene != nullptr && scene->GetTopBar() != nullptr)
        scene->GetTopBar()->Refresh(mask, true);
}

template <typename Event>
void post(const char* name, int type, IMRWEventData* data = nullptr)
{
    // The data passes to the event. With no manager no event is made, so the data has to be
    // deleted here or it would leak.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new Event(name, type, data));
    else
        delete data;
}

void setCounters(engine::MenuItemSprite* item, int quantity)
{
    // The tile has one image for each state with its own counter. Both are set, or the number
    // would jump back while the tile is pressed.
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()})
        if (auto* counter = image != nullptr ? dynamic_cast<KVCounter*>(image->getChildByTag(EnterMinePopup::kCounterTag)) : nullptr)
            counter->SetValue(quantity, KVCounter::kBackgroundPlain);
}

} // namespace

void EnterMinePopup::Register()
{
    KVPopupFactory::SetCreateFunction("EnterMinePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The arguments are the scene and then the village. Each must be stored with exactly the
        // pointer type named here, because any_cast doesn't convert to a related type but throws.
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)));
    });
}

EnterMinePopup* EnterMinePopup::create(KVScene* scene, VillageDefinition* village)
{
    auto* popup = new EnterMinePopup(scene);
    return Created(popup, popup->init(village));
}

EnterMinePopup::EnterMinePopup(KVScene* scene) : KVPopup(scene, kType)
{
    // Registered here and not in init, because Rebuild calls init again on the same object and
    // would register it a second time.
    RegisterEvents();
}

EnterMinePopup::~EnterMinePopup()
{
    unregisterFromAllEvents(this);
    // Gone with its scene: nothing reserved may stay shown as spent.
    if (!mbEntered && (miCoinsSpent != 0 || miRunesSpent != 0))
    {
        // With the scene gone its top bar must not be touched. Clearing the pointer lets
        // CancelReservations correct the profile and skip the refresh.
        mpScene = nullptr;
        CancelReservations();
    }
}

void EnterMinePopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventPopupWillHide);
}

int EnterMinePopup::GetCoinPrice() const
{
    const MineParameters* mine = mineOf(mpVillage);
    // Clamped at zero, since a negative price would lower miCoinsSpent and raise the gold
    // adjustment with each purchase. Without mine data the price is 0.
    return mine != nullptr ? std::max(0, mine->miRunePricePerTier) : 0;
}

// Builds the whole content and is run again by Rebuild, so it must find the child pointers and
// food containers empty. The order matters: the content size comes before CreateFoodPanel, which
// reads it, and the moves bar before the go and tier buttons, which take their state from it.
bool EnterMinePopup::init(VillageDefinition* village)
{
    if (!KVPopup::init())
        return false;
    mpVillage = village;
    const MineParameters* mine = mineOf(village);
    // Food mode chooses the larger frame and the food panel. Otherwise a text panel takes its
    // place, and mpFoodMenu and mpFoodPanel stay null.
    mbFoodMode = mine != nullptr && mine->mbFoodEnabled;
    const float width = mbFoodMode ? kFoodWidth : kPlainWidth;
    const float height = mbFoodMode ? kFoodHeight : kPlainHeight;

    KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", engine::Size(width, height));
    if (frame != nullptr)
        addChild(frame, -5);
    setContentSize(engine::Size(width, height));

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu, 1);

    if (mbFoodMode)
        CreateFoodPanel();
    else
    {
        KVGUIBackground* panel = KVGUIBackground::create(engine::Size(570, 122), false);
        panel->setPosition(engine::Vec2((width - 570) / 2 + 3, 94));
        addChild(panel);
        engine::Label* text = popuphelpers::Label(popuphelpers::Text("mine_entry2_t"), 2, 530);
        text->setColor(kTextBrown);
        text->setAnchorPoint(engine::Vec2(0, 1));
        text->setPosition(engine::Vec2(21, 122 - 17));
        panel->addChild(text, 1);
        mpTextPanel = panel;
    }

    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref* sender) { CloseCallback(sender); });
        mpMenu->addChild(close);
    }

    const float panelWidth = mbFoodMode ? kFoodPanelWidth : 570.0f;
    KVGUIBackground* movesPanel = KVGUIBackground::create(engine::Size(panelWidth, 70), false);
    // Hung from the top edge: the panel is 70 high with a margin of 11, so in the plain popup, 303
    // high, it starts at y = 222.
    movesPanel->setPosition(engine::Vec2(14, height - 11 - 70));
    addChild(movesPanel);
    mpMovesBar = MineMovesBar::create(village != nullptr ? village->GetGameRuleset() : nullptr, mbFoodMode ? 613 : 529);
    if (mpMovesBar != nullptr)
    {
        mpMovesBar->setPosition(engine::Vec2(16, 23));
        movesPanel->addChild(mpMovesBar);
    }

    mpMoneyButton = KVButton::create(3, "gui_coins_02.png", format("%i", GetCoinPrice()),
                                     [this](engine::Ref* sender) { BuyMovesCallback(sender); }, kMoneyButtonWidth);
    mpMoneyButton->setPosition(engine::Vec2(width / 2, kButtonY));
    mpMenu->addChild(mpMoneyButton);
    if (engine::Node* badge = CreateMovesBadge(kMovesForCoins))
    {
        badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The badge's centre lies on the button's lower edge, so half of it hangs below. It is a
        // child of the popup one layer above the menu, or the button would cover it.
        badge->setPosition(engine::Vec2(width / 2, kButtonY - mpMoneyButton->getContentSize().height / 2));
        addChild(badge, mpMenu->getLocalZOrder() + 1);
    }

    // Distance between the centres of the money button and a side button. If the money button
    // measures 145, this is 18 + 72.5 + 98.5 = 189; in the plain popup the go button is then
    // centred at 296.5 + 189 = 485.5 and ends at 584, inside the width of 593.
    const float offset = kButtonGap + mpMoneyButton->getContentSize().width / 2 + kSideButtonWidth / 2;
    mpGoButton = KVButton::create(kButtonStyleActive, "", popuphelpers::Text("GO_TO_MINE"),
                                  [this](engine::Ref* sender) { GoToMineCallback(sender); }, kSideButtonWidth);
    mpGoButton->setPosition(engine::Vec2(width / 2 + offset, kButtonY));
    // A long translation stays on the button.
    for (engine::Label* label : {mpGoButton->GetNormalLabel(), mpGoButton->GetPressedLabel()})
        if (label != nullptr)
            ScaleNodeToFit(label, engine::Size(kSideButtonWidth - 36, mpGoButton->getContentSize().height));
    mpMenu->addChild(mpGoButton);
    UpdateGoButton();

    // Two separate nodes are needed, one for each button state, as a node can have just one
    // parent. Both calls compute the same miTierPrice, because the tier doesn't change between
    // them.
    mpTierButton = KVButton::createWithContent(1, CreateTierButtonContent(), CreateTierButtonContent(),
                                               [this](engine::Ref* sender) { BuyTierCallback(sender); }, kSideButtonWidth);
    mpTierButton->setPosition(engine::Vec2(width / 2 - offset, kButtonY));
    mpMenu->addChild(mpTierButton);
    mpTierButton->setVisible(mpMovesBar != nullptr && mpMovesBar->CanUnlockNextTier());
    return true;
}

void EnterMinePopup::CreateFoodPanel()
{
    const float width = getContentSize().width;
    mpFoodPanel = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png",
                                       engine::Size(kFoodPanelWidth, kFoodPanelHeight));
    mpFoodPanel->setPosition(engine::Vec2(width / 2 - kFoodPanelWidth / 2, 106));
    addChild(mpFoodPanel);
    if (KVScale9Node* overlay = KVScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "",
                                                     engine::Size(kFoodPanelWidth, kFoodPanelHeight)))
    {
        overlay->setPosition(mpFoodPanel->getPosition());
        addChild(overlay, mpFoodPanel->getLocalZOrder() + 1);
    }

    std::vector<ResourceDefinition*> foods;
    for (ResourceDefinition* resource : activeResources())
    {
        // Two groups may yield the same resource. The first one enters it in the map, and the
        // count test then skips the second, so a food gets a single tile. Resources that give no
        // mine moves are left out.
        if (resource->miMineMoves <= 0 || mmFoodQuantities.count(resource->GetId()) > 0)
            continue;
        foods.push_back(resource);
        // This is the copy that feeding counts down. The village keeps its own number until
        // PayAndAnnounce writes the copy back, which is why leaving needs no refund of food.
        mmFoodQuantities[resource->GetId()] = mpVillage != nullptr ? mpVillage->GetResourceQuantity(resource->GetId()) : 0;
    }
    // A stable sort keeps foods that compare equal in group id order, so the tiles don't change
    // places between two builds.
    std::stable_sort(foods.begin(), foods.end(), ResourceDefinition::CompareResources);

    mpFoodMenu = engine::Menu::create();
    mpFoodMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpFoodMenu->setPosition(engine::Vec2(0, 0));
    mpFoodPanel->addChild(mpFoodMenu, 1);
    const float half = kFoodTileSize / 2.0f;
    for (std::size_t i = 0; i < foods.size(); ++i)
    {
        const int id = foods[i]->GetId();
        engine::MenuItemSprite* button = CreateFoodButton(id, mmFoodQuantities[id]);
        if (button == nullptr)
            continue;
        // Tiles fill rows from the top left. The remainder of i gives the column and the quotient
        // the row: with four to a row, i = 5 would be the second tile of the second row. Adding
        // half a tile turns the corner into the centre.
        const float x = 18 + half + static_cast<float>(i % kFoodsPerRow) * kFoodSpacing;
        const float y = kFoodPanelHeight - 18 - kFoodTileSize + half - static_cast<float>(i / kFoodsPerRow) * kFoodSpacing;
        button->setPosition(engine::Vec2(x, y));
        // The resource id is the tag. GetFoodButton, UseFoodCallback and UpdateFoodPointer all
        // find the food of a tile through it.
        mpFoodMenu->addChild(button, 0, id);
        mvFoodButtons.push_back(button);
        if (mmFoodQuantities[id] > 0 && hasProfileUnlocked(id))
            AddMovesBadgeFor(button, id);
    }
}

engine::MenuItemSprite* EnterMinePopup::CreateFoodButton(int resourceId, int quantity)
{
    ResourceDefinition* resource = resourceOf(resourceId);
    if (resource == nullptr)
        return nullptr;
    const auto feed = [this](engine::Ref* item) { UseFoodCallback(item); };
    // The same handler is passed twice, so each call uses one unit whichever way it was triggered.
    // A quantity below 1 also changes the look of the tile, which is why RefreshFoodButton builds
    // a new one when the last unit goes.
    return CreateResourceTileLongPressButton(resource, quantity, feed, feed, nullptr,
                                             engine::Size(kFoodTileSize, kFoodTileSize), false, quantity < 1, false);
}

void EnterMinePopup::AddMovesBadgeFor(engine::MenuItemSprite* button, int resourceId)
{
    const ResourceDefinition* resource = resourceOf(resourceId);
    engine::Node* badge = resource != nullptr ? CreateMovesBadge(resource->miMineMoves) : nullptr;
    if (badge == nullptr)
        return;
    // A refilled food may still have its old, hidden badge under this tag. It goes first, so that
    // a lookup by tag finds the new one.
    if (engine::Node* old = mpFoodPanel->getChildByTag(resourceId + kBadgeTagOffset))
        old->removeFromParent();
    badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float bottom = button->getPositionY() - kFoodTileSize / 2.0f;
    // The badge's top edge reaches 3 units into the tile. With the tile's bottom at 100 and a
    // badge 30 high, the centre is at 88 and the top at 103.
    badge->setPosition(engine::Vec2(button->getPositionX(), bottom + 3 - badge->getContentSize().height / 2));
    mpFoodPanel->addChild(badge, mpFoodMenu->getLocalZOrder() + 1, resourceId + kBadgeTagOffset);
}

engine::Node* EnterMinePopup::CreateMovesBadge(int value)
{
    return popuphelpers::MovesBadge("counter_bg_03.png", "counter_bg_04.png", "shovel_icon.png", value, kBadgeBrown, true);
}

// Builds the picture, price and rune shown on the tier button and, as a side effect, sets
// miTierPrice, which BuyTierCallback charges. It must therefore run again after each unlocked
// tier.
engine::Node* EnterMinePopup::CreateTierButtonContent()
{
    const int tier = mpMovesBar != nullptr ? mpMovesBar->GetTier() : 0;
    GameRuleset* rules = mpVillage != nullptr ? mpVillage->GetGameRuleset() : nullptr;
    // The price grows with the tiers already open: at a base cost of 5, tier 0 asks 5 and tier 1
    // asks 10. The product is formed in 64 bits and clamped, so a large cost can't overflow the
    // int.
    const long long price = static_cast<long long>(rules != nullptr ? rules->GetMineEntryRuneCost() : 0) * (tier + 1);
    miTierPrice = static_cast<int>(std::clamp<long long>(price, 0, INT_MAX));

    auto* content = engine::Node::create();
    float x = 0;
    float height = 0;
    char name[48];
    // The picture is that of the tier on offer, numbered from 2: at tier 0 it is
    // progress_bar_resource_02.png.
    std::snprintf(name, sizeof name, "progress_bar_resource_0%i.png", tier + 2);
    engine::Sprite* tierImage = engine::Sprite::createWithSpriteFrameName(name);
    engine::Label* label = popuphelpers::Label(format("%i", miTierPrice), 7, 0);
    // Brown, not white: white reads at under 2 : 1 on the rune button.
    label->setColor(kBadgeBrown);
    label->enableShadow(GetTextColorForCurrency(kCurrencyRunes), engine::Size(2, -2));
    engine::Sprite* rune = engine::Sprite::createWithSpriteFrameName("gui_rune_02.png");
    if (tierImage != nullptr)
        height = tierImage->getContentSize().height;
    for (engine::Node* part : {static_cast<engine::Node*>(tierImage), static_cast<engine::Node*>(label),
                               static_cast<engine::Node*>(rune)})
    {
        if (part == nullptr)
            continue;
        // The tier picture sets the height if there is one; without it the tallest part does.
        height = std::max(height, tierImage != nullptr ? height : part->getContentSize().height);
        part->setAnchorPoint(engine::Vec2(0, 0.5f));
        part->setPosition(engine::Vec2(x, height / 2));
        content->addChild(part);
        x += part->getContentSize().width + 5;
    }
    // The height may have grown after the first parts were placed, so all are centred again once
    // it is final.
    for (auto* child : content->getChildren())
        child->setPositionY(height / 2);
    // Each part added a gap of 5 behind itself. The last gap is taken off, and the maximum keeps
    // the width at 0 when there is no part.
    content->setContentSize(engine::Size(std::max(0.0f, x - 5), height));
    return content;
}

void EnterMinePopup::ShowPopup(float duration)
{
    KVPopup::ShowPopup(duration);
    TutorialManager* tutorials = TutorialManager::GetInstance();
    if (tutorials != nullptr && !tutorials->WasTutorialPlayed(kTutorialMineSupplies))
        tutorials->TryToPlayTutorial(mpScene, kTutorialMineSupplies);
}

void EnterMinePopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    // Exists in food mode alone, hence the test.
    if (mpFoodMenu != nullptr)
        mpFoodMenu->setEnabled(interactive);
}

bool EnterMinePopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventPopupWillHide)
        return false;
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    const KVPopup* hidden = data != nullptr ? data->GetValue() : nullptr;
    // Both popups can be opened on top of this one. The type test also keeps the hiding of
    // unrelated popups from throwing away what the player has chosen.
    if (hidden != nullptr && hidden != this &&
        (hidden->GetPopupType() == KVPopupTypeAlmanac || hidden->GetPopupType() == KVPopupTypeInApps))
        Rebuild();
    return false;
}

bool EnterMinePopup::IsBarFull() const
{
    return mpMovesBar != nullptr && mpMovesBar->IsFull();
}

void EnterMinePopup::UpdateGoButton()
{
    if (mpGoButton == nullptr || mpMovesBar == nullptr)
        return;
    const bool enough = mpMovesBar->GetMoves() >= kMovesToEnter;
    mpGoButton->SetButtonStyle(enough ? kButtonStyleActive : kButtonStyleDisabled);
    // Greyed out but still taken: a tap shows what is missing instead of doing nothing.
    mpGoButton->setEnabled(true);
}

// Blocks the food tiles and the coin button once the bar is full. It doesn't enable anything
// again, so it is called after every change that may fill the bar.
void EnterMinePopup::DisableFeedingWhenFull()
{
    if (!IsBarFull())
        return;
    for (engine::MenuItemSprite* button : mvFoodButtons)
        button->setEnabled(false);
    mpMoneyButton->setEnabled(false);
    mpMoneyButton->SetButtonStyle(kButtonStyleDisabled);
}

void EnterMinePopup::BuyMovesCallback(engine::Ref*)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || mpMovesBar == nullptr)
        return;
    const int price = GetCoinPrice();
    // Tested before the bar is touched: a player who can't pay is sent to the currency popup and
    // gets no moves.
    if (static_cast<long long>(price) > profile->GetAvailableGold())
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(kCurrencyCoins);
        return;
    }
    // If the bar takes nothing, the method ends before any coins are reserved.
    if (!mpMovesBar->AddMineMoves(kMovesForCoins))
        return;
    miCoinsSpent += price;
    // Assigned from the running total, not added to: two purchases at 10 give -10 and then -20.
    // CancelReservations counts on the adjustment and the total being opposite.
    profile->miGoldAdjustment = -miCoinsSpent;
    refreshTopBar(mpScene, kCoinsBit);
    UpdateGoButton();
    DisableFeedingWhenFull();
    if (mbSuggestingFood && mpMovesBar->GetMoves() >= kMovesToEnter)
    {
        RemoveFingerPointer();
        mbSuggestingFood = false;
    }
}

engine::MenuItemSprite* EnterMinePopup::GetFoodButton(int resourceId) const
{
    for (engine::MenuItemSprite* button : mvFoodButtons)
        if (button->getTag() == resourceId)
            return button;
    return nullptr;
}

void EnterMinePopup::UseFoodCallback(engine::Ref* item)
{
    auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
    const ResourceDefinition* resource = button != nullptr ? resourceOf(button->getTag()) : nullptr;
    if (resource == nullptr || mpMovesBar == nullptr)
        return;
    const int id = resource->GetId();
    const auto found = mmFoodQuantities.find(id);
    // A hold keeps calling after the last unit went.
    if (found == mmFoodQuantities.end() || found->second < 1)
        return;
    // The bar decides first. If it refuses the moves, the unit stays in the stock and the food
    // doesn't count as used.
    if (!mpMovesBar->AddMineMoves(resource->miMineMoves))
        return;
    SoundPlayHook::PlaySound(kFoodSound, false, 0, 1);
    // A set, so feeding the same food again still counts as one kind when PayAndAnnounce compares
    // the size with kAllFoodKinds.
    msUsedFood.insert(id);
    UpdateGoButton();
    const int before = found->second;
    found->second = before - 1;
    RefreshFoodButton(id);
    if (!mbSuggestingFood)
        return;
    // While units of this food remain, the pointer can stay on its tile until there are enough
    // moves. After the last unit the tile is empty, so UpdateFoodPointer has to look for another
    // food or end the suggestion.
    if (before > 1)
    {
        if (mpMovesBar->GetMoves() >= kMovesToEnter)
        {
            RemoveFingerPointer();
            mbSuggestingFood = false;
        }
    }
    else
        UpdateFoodPointer();
}

// Brings one tile in line with its quantity. The counter is simply set; the tile is replaced when
// it has run empty, or when a disabled one has stock again.
void EnterMinePopup::RefreshFoodButton(int resourceId)
{
    engine::MenuItemSprite* button = GetFoodButton(resourceId);
    if (button == nullptr)
        return;
    const int quantity = GetFoodQuantity(resourceId);
    setCounters(button, quantity);
    const bool emptied = quantity <= 0;
    // A full bar disables tiles that still have stock. Without the last test such a tile would be
    // taken for a refilled one and be replaced.
    const bool refilled = quantity > 0 && !button->isEnabled() && !IsBarFull();
    if (emptied || refilled)
    {
        engine::MenuItemSprite* replacement = CreateFoodButton(resourceId, quantity);
        if (replacement != nullptr)
        {
            replacement->setPosition(button->getPosition());
            replacement->setEnabled(!emptied);
            mpFoodMenu->addChild(replacement, button->getLocalZOrder(), resourceId);
            // Replaced in place, which keeps the display order that UpdateFoodPointer searches in.
            std::replace(mvFoodButtons.begin(), mvFoodButtons.end(), button, replacement);
            // The old item may be the one being pressed: it goes in the next frame.
            button->setVisible(false);
            button->setEnabled(false);
            // Until it is removed the old item is still in the menu. Without the resource id as
            // its tag, it can't be mistaken for its replacement.
            button->setTag(-1);
            button->runAction(engine::Sequence::create(engine::DelayTime::create(0), engine::CallFunc::create([button] {
                                                           button->removeFromParent();
                                                       }),
                                                       nullptr));
            if (emptied)
            {
                if (engine::Node* badge = mpFoodPanel->getChildByTag(resourceId + kBadgeTagOffset))
                    badge->setVisible(false);
            }
            else
                AddMovesBadgeFor(replacement, resourceId);
        }
    }
    // Comes last because a replacement is created enabled and must be blocked too if the bar is
    // full.
    DisableFeedingWhenFull();
}

int EnterMinePopup::GetFoodQuantity(int resourceId) const
{
    const auto found = mmFoodQuantities.find(resourceId);
    return found != mmFoodQuantities.end() ? found->second : 0;
}

void EnterMinePopup::SetFoodQuantity(int resourceId, int value)
{
    mmFoodQuantities[resourceId] = value;
}

void EnterMinePopup::BuyTierCallback(engine::Ref*)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || mpMovesBar == nullptr)
        return;
    // The adjustment is negative, so the sum is what is left after earlier reservations: 12 runes
    // with 5 reserved leave 7, and a price of 10 opens the currency popup.
    if (static_cast<long long>(miTierPrice) > static_cast<long long>(profile->Runes) + profile->miRunesAdjustment)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(kCurrencyRunes);
        return;
    }
    if (!mpMovesBar->UnlockNextTier())
        return;
    // Must come before the button content is rebuilt, which overwrites miTierPrice with the next
    // price. At a base cost of 5, unlocking from tier 0 and then tier 1 adds 5 and 10, so 15 runes
    // are reserved.
    miRunesSpent += miTierPrice;
    profile->miRunesAdjustment = -miRunesSpent;
    refreshTopBar(mpScene, kRunesBit);
    if (mpMovesBar->CanUnlockNextTier())
        mpTierButton->SetContentNodes(CreateTierButtonContent(), CreateTierButtonContent());
    else
        mpTierButton->setVisible(false);
    RemoveFingerPointer();
}

void EnterMinePopup::GoToMineCallback(engine::Ref*)
{
    if (mbEntered || mpMovesBar == nullptr)
        return;
    if (mpMovesBar->GetMoves() < kMovesToEnter)
    {
        ShowWhatIsMissing();
        return;
    }
    // Set before the sequence starts: a second tap is then ignored, and neither HidePopup nor the
    // destructor gives back what PayAndAnnounce is about to charge.
    mbEntered = true;
    BoardEntrySequence::Enter(this, BoardEntrySequence::kMine, mpVillage, [this] { PayAndAnnounce(); });
}

// The miners need food before the way in opens: the moves bar and the food that fills it pulse.
void EnterMinePopup::ShowWhatIsMissing()
{
    std::vector<engine::Node*> shown{mpMovesBar};
    // Disabled tiles are left out, since tapping them wouldn't help.
    for (engine::MenuItemSprite* food : mvFoodButtons)
        if (food != nullptr && food->isEnabled())
            shown.push_back(food);
    for (engine::Node* node : shown)
    {
        // A node in mid-pulse is skipped, because its current scale would be taken for its resting
        // one. Caught at 1.08, it would end at 1.08 and grow a little with every further tap.
        if (node == nullptr || node->getActionByTag(kMissingPulseTag) != nullptr)
            continue;
        const float scale = node->getScale();
        engine::Action* pulse = engine::Sequence::create(
            engine::EaseSineInOut::create(engine::ScaleTo::create(kMissingPulseSeconds, scale * kMissingPulseScale)),
            engine::EaseSineInOut::create(engine::ScaleTo::create(kMissingPulseSeconds, scale)));
        pulse->setTag(kMissingPulseTag);
        node->runAction(pulse);
    }
}

// Runs as the callback of the entry sequence and reads the moves bar, so the popup's children must
// still exist then. It stores the moves and tier for the board, writes back the food, charges the
// currencies and posts the events last, when listeners can see the new state.
void EnterMinePopup::PayAndAnnounce()
{
    const int moves = static_cast<int>(mpMovesBar->GetMoves());
    const int tier = mpMovesBar->GetTier();
    if (MineParameters* mine = mineOf(mpVillage))
    {
        mine->miMovesLimit = moves;
        mine->miFirstTier = tier;
    }
    if (mbFoodMode && mpVillage != nullptr)
    {
        for (auto iter = mmFoodQuantities.begin(); iter != mmFoodQuantities.end(); ++iter)
        {
            // Only a save can hold a negative quantity; writing it back would spread it.
            if (iter->second < 0)
            {
                engine::log("EnterMinePopup: resource %d has the quantity %d in %s; left as it is", iter->first,
                            iter->second, VillageDefinition::SaveEntryName(mpVillage->GetId()).c_str());
                continue;
            }
            // The map holds what is left, not what was used: a stock of 5 with 2 eaten is stored
            // as 3. Foods that weren't touched are written too, with the quantity read in
            // CreateFoodPanel.
            mpVillage->SetResourceQuantity(iter->first, iter->second, true, true);
        }
    }
    if (Profile* profile = Profile::GetInstance())
    {
        // The adjustments are cleared before the real charge. In the other order the runes would
        // for a moment be counted as spent twice, in the balance and in the adjustment.
        profile->miGoldAdjustment = 0;
        profile->miRunesAdjustment = 0;
        profile->AddGold(-miCoinsSpent);
        profile->AddRunes(-miRunesSpent);
    }
    if (mbFoodMode && static_cast<int>(msUsedFood.size()) == kAllFoodKinds)
        post<MRWEventUsedAllTypesOfFoodWhenEnteringMine>("MRWEventType::kMRWEventUsedAllTypesOfFoodWhenEnteringMine",
                                                         kMRWEventUsedAllTypesOfFoodWhenEnteringMine);
    post<MRWEventMineMovesSet>("MRWEventType::kMRWEventMineMovesSet", kMRWEventMineMovesSet, new MRWEventData<int>(moves));
    // The larger of the unlocked tier and the bar's next boundary, sent with one added: tier 1 and
    // boundary 2 post 3.
    const int reached = std::max(tier, mpMovesBar->GetNextBoundary());
    post<MRWEventReachedMineTier>("MRWEventType::kMRWEventReachedMineTier", kMRWEventReachedMineTier,
                                  new MRWEventData<int>(reached + 1));
}

void EnterMinePopup::CloseCallback(engine::Ref*)
{
    if (mpScene == nullptr)
        return;
    // Done before closing, while the scene is still at hand for the top bar.
    CancelReservations();
    ClosePopup();
}

// Drops the reservations and can be called repeatedly. CloseCallback and HidePopup may both reach
// it, and a second call finds zeros and leaves the balances as they are.
void EnterMinePopup::CancelReservations()
{
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        // The adjustment and the total cancel out: 500 gold with -30 adjusted and 30 spent stays
        // 500, as the balance itself wasn't lowered by the purchase.
        profile->SetGold(profile->Gold + profile->miGoldAdjustment + miCoinsSpent);
        profile->miGoldAdjustment = 0;
        profile->SetRunes(profile->Runes + profile->miRunesAdjustment + miRunesSpent);
        profile->miRunesAdjustment = 0;
    }
    // The totals decide which currency is redrawn, so they are reset after these tests.
    if (miCoinsSpent != 0)
        refreshTopBar(mpScene, kCoinsBit);
    if (miRunesSpent != 0)
        refreshTopBar(mpScene, kRunesBit);
    miCoinsSpent = 0;
    miRunesSpent = 0;
}

void EnterMinePopup::Rebuild()
{
    // The pointer is a child as well. It has to go through its own method before
    // removeAllChildren, or mpFingerPointer would be left pointing at a removed node.
    RemoveFingerPointer();
    mbSuggestingFood = false;
    removeAllChildren();
    // These nodes have just been removed. Clearing the pointers matters because init doesn't set
    // all of them in both modes, and other methods test them for null.
    mpMenu = nullptr;
    mpFoodMenu = nullptr;
    mpFoodPanel = nullptr;
    mpTextPanel = nullptr;
    mpMovesBar = nullptr;
    mpMoneyButton = mpTierButton = mpGoButton = nullptr;
    // Emptied so that CreateFoodPanel reads the stock afresh; an id still in the map would be
    // skipped as a duplicate and get no tile.
    mmFoodQuantities.clear();
    mvFoodButtons.clear();
    msUsedFood.clear();
    if (Profile* profile = Profile::GetInstance())
    {
        // The new moves bar starts without the purchases, so their price is released as well. This
        // precedes the redraw of the top bar.
        profile->miGoldAdjustment = 0;
        profile->miRunesAdjustment = 0;
    }
    if (mpScene != nullptr && mpScene->GetTopBar() != nullptr)
    {
        if (miCoinsSpent != 0)
            mpScene->GetTopBar()->RefreshCurrency(kCurrencyCoins, true);
        if (miRunesSpent != 0)
            mpScene->GetTopBar()->RefreshCurrency(kCurrencyRunes, true);
    }
    miCoinsSpent = 0;
    miRunesSpent = 0;
    init(mpVillage);
}

void EnterMinePopup::HidePopup(bool remove, float duration)
{
    // Gone without going in, whatever closed it: nothing stays reserved.
    if (remove && !mbEntered)
        CancelReservations();
    // Hiding without removal keeps the reservations, as the popup can be shown again with its
    // choices intact.
    KVPopup::HidePopup(remove, duration);
}

void EnterMinePopup::RemoveFingerPointer()
{
    if (mpFingerPointer == nullptr)
        return;
    mpFingerPointer->removeFromParent();
    mpFingerPointer = nullptr;
}

void EnterMinePopup::PlacePointer(FingerPointer* pointer, engine::Node* target)
{
    if (pointer == nullptr || target == nullptr || target->getParent() == nullptr)
        return;
    // The target sits in a menu while the pointer belongs to the popup, so the position goes
    // through world space to get from one coordinate system to the other.
    const engine::Vec2 world = target->getParent()->convertToWorldSpace(target->getPosition());
    pointer->setPosition(convertToNodeSpace(world));
}

void EnterMinePopup::SuggestUsingResources()
{
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    // Set before UpdateFoodPointer, which clears it again at once if there is no food to point at
    // or the bar already has more than 9 moves.
    mbSuggestingFood = true;
    mpFingerPointer = FingerPointer::create(kFingerPointerTap, -100);
    if (mpFingerPointer != nullptr)
    {
        addChild(mpFingerPointer, kPointerZ);
        mpFingerPointer->setOpacity(0);
        mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(0.3f, 255)));
    }
    UpdateFoodPointer();
}

// Moves the pointer to the first tile, in display order, that still has stock. If none is left or
// the bar holds more than 9 moves, the suggestion ends and the pointer is removed.
void EnterMinePopup::UpdateFoodPointer()
{
    if (mpMovesBar != nullptr && mpMovesBar->GetMoves() <= 9)
    {
        for (engine::MenuItemSprite* button : mvFoodButtons)
        {
            if (GetFoodQuantity(button->getTag()) > 0)
            {
                PlacePointer(mpFingerPointer, button);
                return;
            }
        }
    }
    RemoveFingerPointer();
    mbSuggestingFood = false;
}

void EnterMinePopup::SuggestUsingRunes()
{
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    // mbSuggestingFood stays as it is, so with no food suggestion active feeding doesn't move this
    // pointer; unlocking a tier removes it.
    mpFingerPointer = FingerPointer::create(kFingerPointerTap, -40);
    if (mpFingerPointer == nullptr)
        return;
    addChild(mpFingerPointer, kPointerZ);
    PlacePointer(mpFingerPointer, mpTierButton);
    mpFingerPointer->setOpacity(0);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(0.3f, 255)));
}
