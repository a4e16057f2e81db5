/*
 * Builds the harbour panel, keeps which resource sits in which cargo slot, and turns the load into
 * ship and island moves when the player sails. Tapping a slot remembers it and opens the resource
 * popup; SetSelectedSlotResource then changes that slot, the load bar and the sail button
 * together. GoToSeaCallback reads the totals off the bar, stores them in the village's sea record,
 * takes the cargo from the village, enters the sea board and last sends the event with both
 * totals. The slot map, keyed by menu item, is the one record of the load. Tutorial suggestions
 * run beside this, one at a time, each with a finger pointer and a set of event waits that the
 * destructor cancels.
 */
#include "Popups/EnterSeaPopup.h"

#include "Popups/BoardEntrySequence.h"
#include "Popups/PopupHelpers.h"

#include "Config/ResourceDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Rules/GameRuleset.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/FingerPointer.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/SeaLoadBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>

namespace {

// Both values serve as slot kind and are compared with a resource's board mode, so they must stay
// equal to what GetBoardMode returns.
constexpr int kFarm = 1;
constexpr int kMine = 2;
constexpr int kActiveStyle = 2;
constexpr int kDisabledStyle = 5;
const engine::Color3B kReasonText(87, 58, 36);
// The largest 32-bit int as z order, so no sibling in the slot or button draws above the finger.
constexpr int kPointerZ = 2147483647;
constexpr float kPanelHeight = 333.0f;
// Used by HidePopup in place of the duration its caller passes.
constexpr float kHideSeconds = 0.1f;
const engine::Color3B kShipText(4, 59, 80);
const engine::Color3B kIslandText(103, 77, 40);
const engine::Color3B kLoadText(237, 210, 171);

// A frame missing from the cache counts as zero width, so the width formulas still give a result
// and fall back on their lower limit.
float frameWidth(const char* name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? frame->getOriginalSize().width : 0.0f;
}

// Null when the village, its ruleset or the sea record is absent. Callers then build a panel
// without slots, or sail without storing the totals.
SeaParameters* seaOf(const VillageDefinition* village)
{
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    return rules != nullptr ? rules->GetSeaParams() : nullptr;
}

// Takes the pointer by reference so that the field itself becomes null. Cancelling the same wait
// twice, or one that was never set, therefore does nothing.
void cancel(MRWEventListenerFunctional*& wait)
{
    delete wait;
    wait = nullptr;
}

// Matches by popup type, not by instance. An event whose data has another type fails the cast and
// gives false.
bool isSeaEntryDestroyed(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    return data != nullptr && data->GetValue() != nullptr && data->GetValue()->GetPopupType() == EnterSeaPopup::kType;
}

} // namespace

// The three waits of one suggestion; a wait that ended is cleared and never touched again.
struct EnterSeaPopup::SuggestionWaits
{
    // The wait that completes the suggestion: a picked resource for a slot, the sent sea moves for
    // the sail button.
    MRWEventListenerFunctional* pick = nullptr;
    MRWEventListenerFunctional* popup = nullptr;
    // Set for slot suggestions only; it stays null while the sail button is suggested.
    MRWEventListenerFunctional* scene = nullptr;
};

// The factory's arguments must be the scene and then the village, held as exactly these pointer
// types: any_cast makes no conversion, so a const or derived pointer would throw.
void EnterSeaPopup::Register()
{
    KVPopupFactory::SetCreateFunction("EnterSeaPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<VillageDefinition*>(arguments.at(1)));
    });
}

EnterSeaPopup* EnterSeaPopup::create(KVScene* scene, VillageDefinition* village)
{
    auto* popup = new EnterSeaPopup(scene);
    return Created(popup, popup->init(village));
}

EnterSeaPopup::EnterSeaPopup(KVScene* scene) : KVPopup(scene, kType) {}

// The pick waits capture this popup, so they have to be deleted here or a later event would call
// into a destroyed object.
EnterSeaPopup::~EnterSeaPopup()
{
    unregisterFromAllEvents(this);
    CancelSuggestionListeners();
}

// Deletes whatever waits are left without calling onDone. mpWaits is reset last because it keeps
// the struct alive while cancel writes into its fields.
void EnterSeaPopup::CancelSuggestionListeners()
{
    if (mpWaits == nullptr)
        return;
    cancel(mpWaits->pick);
    cancel(mpWaits->popup);
    cancel(mpWaits->scene);
    mpWaits = nullptr;
}

void EnterSeaPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventPopupDestroyed);
}

float EnterSeaPopup::ShipWidth(int slots)
{
    const float box = frameWidth("wooden_box.png");
    // Each slot is two crates wide, and a negative count is treated as none. With crates of 60,
    // end pieces of 50 and 4 slots this is 480 + 50 + 50 - 40 = 540.
    const float width = 2 * box * static_cast<float>(std::max(0, slots)) + frameWidth("gui_ship_bg_01.png") +
                        frameWidth("gui_ship_bg_03.png") - 40;
    // Few slots, or missing frames, still give a ship of 400.
    return std::max(400.0f, width);
}

float EnterSeaPopup::PanelWidth(int slots)
{
    // The ship's lower limit of 400 makes the narrowest panel 464. From a ship width of 796 on the
    // panel stays at 860 while the ship itself goes on growing.
    return std::min(ShipWidth(slots) + 64, kMaxPanelWidth);
}

// Fails only when the base class or the frame fails. Any other piece that cannot be made leaves
// its member null, which is why the methods below test them. The order matters: the slot rows hang
// on the ship, and the final refresh needs both the load bar and the button.
bool EnterSeaPopup::init(VillageDefinition* village)
{
    if (!KVPopup::init())
        return false;
    mpVillageDef = village;
    const SeaParameters* sea = seaOf(village);
    const int farmSlots = sea != nullptr ? std::max(0, sea->miFarmCargoSlots) : 0;
    const int mineSlots = sea != nullptr ? std::max(0, sea->miMineCargoSlots) : 0;
    // Both rows share one ship, so the longer row sets its width.
    const int slots = std::max(farmSlots, mineSlots);
    const float shipWidth = ShipWidth(slots);
    const float panelWidth = PanelWidth(slots);
    const engine::Size frameSize(panelWidth + 48, kFrameHeight);

    KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (frame == nullptr)
        return false;
    addChild(frame);
    setContentSize(frameSize);

    const engine::Size panelSize(panelWidth, kPanelHeight);
    // The frame is 48 wider than the panel, which leaves 24 on either side.
    const engine::Vec2 panelAt((frameSize.width - panelWidth) / 2, 107);
    if (KVScale9Node* panel = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panelSize))
    {
        panel->setPosition(panelAt);
        frame->addChild(panel, 1);
    }
    KVScale9Node* overlay = KVScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panelSize);
    if (overlay != nullptr)
    {
        overlay->setPosition(panelAt);
        frame->addChild(overlay, 2);
        mpShip = KVScaleBar::createWithThreePieces("gui_ship_bg_01.png", "gui_ship_bg_02.png", "gui_ship_bg_03.png",
                                                   shipWidth);
    }
    // The ship is made only when the overlay exists, so this one test also covers the use of the
    // overlay as its parent.
    if (mpShip != nullptr)
    {
        mpShip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpShip->setPosition(engine::Vec2(panelWidth / 2, kPanelHeight / 2));
        overlay->addChild(mpShip, 1);
        CreateSlotsRow(kFarm, farmSlots, 77);
        CreateSlotsRow(kMine, mineSlots, 206);
    }

    mpMainMenu = engine::Menu::create();
    mpMainMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMainMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMainMenu, 1);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
        mpMainMenu->addChild(close);
    }

    KVGUIBackground* barPanel = KVGUIBackground::create(engine::Size(frameSize.width, 72), false);
    barPanel->setPosition(engine::Vec2(0, frameSize.height - 23 - 72));
    frame->addChild(barPanel, 2);
    const GameRuleset* rules = village != nullptr ? village->GetGameRuleset() : nullptr;
    // Without a sea record or rules the bar gets a capacity of 0 instead of the popup failing.
    const int capacity = sea != nullptr && rules != nullptr ? rules->GetSeaCargoCapacity() : 0;
    mpLoadBar = SeaLoadBar::create(capacity, panelWidth - 44);
    if (mpLoadBar != nullptr)
    {
        mpLoadBar->setPosition(engine::Vec2(30, (72 - mpLoadBar->getContentSize().height) / 2));
        barPanel->addChild(mpLoadBar, 2);
    }

    mpGoToSeaButton = KVButton::create(kActiveStyle, "", popuphelpers::Text("SEA_OK"),
                                       [this](engine::Ref* sender) { GoToSeaCallback(sender); }, 0);
    if (mpGoToSeaButton != nullptr)
    {
        mpGoToSeaButton->SetMargin(30);
        mpGoToSeaButton->setPosition(engine::Vec2(frameSize.width / 2, 58));
        mpMainMenu->addChild(mpGoToSeaButton);
        // The reason text uses the space right of the centred button. With a frame of 512 and a
        // button of 200, left is 256 + 100 + 12 = 368 and room is 512 - 368 - 28 = 116; at 40 or
        // less no label is made and mpReasonLabel stays null.
        const float left = frameSize.width / 2 + mpGoToSeaButton->getContentSize().width / 2 + 12;
        const float room = frameSize.width - left - 28;
        if (room > 40)
        {
            mpReasonLabel = popuphelpers::Label("", 0, static_cast<unsigned int>(room));
            mpReasonLabel->setColor(kReasonText);
            mpReasonLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
            mpReasonLabel->setPosition(engine::Vec2(left, 58));
            addChild(mpReasonLabel, 1);
        }
    }
    // The button was created in the active style, so its state has to be matched to the load bar
    // before the popup is first shown.
    RefreshGoToSeaButton();
    RegisterEvents();
    return true;
}

// Lays the slots out from left to right in a row centred on the ship, and enters each one in
// mmSlots. It uses mpShip untested, so it may be called only once the ship exists.
void EnterSeaPopup::CreateSlotsRow(int kind, int count, float y)
{
    auto* row = engine::Node::create();
    auto* menu = engine::Menu::create();
    menu->setAnchorPoint(engine::Vec2(0, 0));
    menu->setPosition(engine::Vec2(0, 0));
    row->addChild(menu, 2);
    float x = 0;
    float height = 0;
    std::vector<engine::MenuItemSprite*> items;
    for (int i = 0; i < count; ++i)
    {
        engine::MenuItemSprite* item = CreateSlotButton();
        // A slot that could not be built leaves no gap in the row, but the slots after it keep
        // their numbers, which come from i.
        if (item == nullptr)
            continue;
        menu->addChild(item, 0, kSlotTag);
        const engine::Size size = item->getContentSize();
        item->setPosition(engine::Vec2(x + size.width / 2, 0));
        // The gap is added after each item, and the one after the last is taken off again below:
        // three items of 120 make x 378 and the row 372 wide. An empty row would give -6, hence
        // the lower limit of 0.
        x += size.width + 6;
        height = std::max(height, size.height);
        items.push_back(item);
        auto slot = std::make_unique<SeaSlot>();
        // Numbers run from 2 to count + 1 and start anew in each row, so a number identifies a
        // slot only together with its kind.
        slot->miSlotNumber = i + 2;
        slot->miSlotKind = kind;
        slot->mpMenuItem = item;
        // The map owns the slot record, while the menu item used as its key belongs to the scene
        // tree.
        mmSlots[item] = std::move(slot);
    }
    // A second pass is needed because the tallest item, and with it the middle of the row, is
    // known only after the loop.
    for (engine::MenuItemSprite* item : items)
        item->setPositionY(height / 2);
    row->setContentSize(engine::Size(std::max(0.0f, x - 6), height));
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    row->setPosition(engine::Vec2(mpShip->getContentSize().width / 2, y));
    mpShip->addChild(row, 3);
    (kind == kFarm ? mpFarmSlotsMenu : mpMineSlotsMenu) = menu;
}

// Draws the crate as one sprite and its mirror image side by side, with the load text on top.
// Returns null if the crate's frame is missing, and CreateSlotButton then makes no button.
engine::Node* EnterSeaPopup::CreateEmptySlotNode() const
{
    engine::Sprite* left = engine::Sprite::createWithSpriteFrameName("wooden_box.png");
    engine::Sprite* right = engine::Sprite::createWithSpriteFrameName("wooden_box.png");
    if (left == nullptr || right == nullptr)
        return nullptr;
    const engine::Size box = left->getContentSize();
    auto* node = engine::Node::create();
    node->setContentSize(engine::Size(2 * box.width, box.height));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    left->setPosition(engine::Vec2(box.width / 2, box.height / 2));
    right->setFlippedX(true);
    right->setPosition(engine::Vec2(1.5f * box.width, box.height / 2));
    node->addChild(left);
    node->addChild(right);
    // Wrapped at 80 points, but never inside a word: a longer word widens the lines, and the
    // text then shrinks into the crate.
    const std::string text = popuphelpers::Text("t_load_ship");
    float longestWord = 0.0f;
    std::size_t start = 0;
    // Measures each word on its own through a throwaway label. When no space is left, find returns
    // npos, min cuts it to the text's size, and start then moves past the end and stops the loop.
    // Two spaces in a row give an empty word, which is skipped.
    while (start < text.size())
    {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            if (engine::Label* word = popuphelpers::Label(text.substr(start, end - start), 2, 0))
                longestWord = std::max(longestWord, word->getContentSize().width);
        start = end + 1;
    }
    // The wrap width is a whole number, so it is rounded up: cutting 95.3 to 95 would break the
    // longest word, while 96 holds it. With a longest word of 60 the width stays 80.
    engine::Label* label = popuphelpers::Label(text, 2, static_cast<unsigned int>(std::max(80.0f, std::ceil(longestWord))));
    ScaleNodeToFit(label, engine::Size(2 * box.width - 16, box.height - 8));
    label->setColor(kLoadText);
    label->setPosition(engine::Vec2(box.width, box.height / 2));
    // The tag lets SetSelectedSlotResource find this text again and hide it while the slot is
    // loaded.
    node->addChild(label, 1, kLoadLabelTag);
    return node;
}

// Two separate nodes are built because a node can have only one parent and the item needs an image
// for each state. The smaller second one shows the press.
engine::MenuItemSprite* EnterSeaPopup::CreateSlotButton()
{
    engine::Node* normal = CreateEmptySlotNode();
    engine::Node* selected = CreateEmptySlotNode();
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    selected->setScale(0.9f);
    return engine::MenuItemSprite::create(normal, selected, [this](engine::Ref* item) { OnSlotClicked(item); });
}

// Places the badge under the icon with an overlap of 20. A badge 40 high and an icon 80 high give
// a node of 100, with the icon's centre at 40 - 20 + 40 = 60. A missing icon or badge counts as
// size zero and is left out.
engine::Node* EnterSeaPopup::CreateLoadedResourceNode(const ResourceDefinition* resource) const
{
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(resource->msIconImage);
    engine::Node* badge = CreateSeaMovesBadge(resource->GetSeaValue(), resource->GetBoardMode() == kFarm);
    auto* node = engine::Node::create();
    const float iconWidth = icon != nullptr ? icon->getContentSize().width : 0;
    const float iconHeight = icon != nullptr ? icon->getContentSize().height : 0;
    const float badgeHeight = badge != nullptr ? badge->getContentSize().height : 0;
    node->setContentSize(engine::Size(iconWidth, badgeHeight + iconHeight - 20));
    if (icon != nullptr)
    {
        icon->setPosition(engine::Vec2(iconWidth / 2, badgeHeight - 20 + iconHeight / 2));
        node->addChild(icon);
    }
    if (badge != nullptr)
    {
        badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        badge->setPosition(engine::Vec2(iconWidth / 2, badgeHeight / 2));
        node->addChild(badge, 1);
    }
    return node;
}

engine::Node* EnterSeaPopup::CreateSeaMovesBadge(int value, bool shipMoves)
{
    return shipMoves ? popuphelpers::MovesBadge("counter_bg_07.png", "counter_bg_08.png", "helm_icon.png", value, kShipText, false)
                     : popuphelpers::MovesBadge("counter_bg_05.png", "counter_bg_06.png", "palm_icon.png", value,
                                                kIslandText, false);
}

// Null for an item that is not one of this popup's slots, a null item included.
const SeaSlot* EnterSeaPopup::GetSlot(engine::MenuItemSprite* item) const
{
    const auto found = mmSlots.find(item);
    return found != mmSlots.end() ? found->second.get() : nullptr;
}

// The order follows the map's keys, which are addresses, so it says nothing about position or slot
// number. The pointers are valid only as long as this popup lives.
std::vector<const SeaSlot*> EnterSeaPopup::GetSlots() const
{
    std::vector<const SeaSlot*> slots;
    for (const auto& entry : mmSlots)
        slots.push_back(entry.second.get());
    return slots;
}

void EnterSeaPopup::SetMainMenuEnabled(bool enabled)
{
    if (mpMainMenu != nullptr)
        mpMainMenu->setEnabled(enabled);
}

// The close and sail buttons are in the main menu, so they are switched together with both slot
// rows.
void EnterSeaPopup::SetInteractive(bool interactive)
{
    for (engine::Menu* menu : {mpMainMenu, mpFarmSlotsMenu, mpMineSlotsMenu})
        if (menu != nullptr)
            menu->setEnabled(interactive);
}

// Ignores the duration passed in. If the resource popup is open on top of this one it is hidden
// first, so it does not stay behind without the slot it was opened for.
void EnterSeaPopup::HidePopup(bool remove, float)
{
    if (mpScene != nullptr)
        if (KVPopup* top = mpScene->GetTopPopup();
            top != nullptr && top != this && top->GetPopupType() == KVPopupTypeEnterSeaResourceLoad)
            top->HidePopup(remove, kHideSeconds);
    KVPopup::HidePopup(remove, kHideSeconds);
}

void EnterSeaPopup::OnSlotClicked(engine::Ref* sender)
{
    auto* item = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (item == nullptr)
        return;
    // SetSelectedSlotResource works on this item, not on one passed to it.
    mpSelectedSlot = item;
    // Only a finger on a slot holds the others: under the sail's finger a slot stays open to mend
    // a load that left the button greyed.
    const bool fingerOnSlot =
        mpFingerPointer != nullptr &&
        mmSlots.count(dynamic_cast<engine::MenuItemSprite*>(mpFingerPointer->getParent())) != 0;
    // The finger carries kPointerTag only when SuggestSlot put it on a slot, so during such a
    // suggestion just the slot under the finger reacts.
    if (mbSuggesting && fingerOnSlot && item->getChildByTag(kPointerTag) == nullptr)
        return;
    const SeaSlot* slot = GetSlot(item);
    if (slot == nullptr || mpScene == nullptr)
        return;
    SoundPlayHook::PlaySound(kSlotSound, false, 0, 1);
    mpScene->TryToAddPopup(KVPopupTypeEnterSeaResourceLoad,
                           new EnterSeaResourceLoadPopupData(mpVillageDef, slot->miSlotKind,
                                                             const_cast<ResourceDefinition*>(slot->mpResourceDef),
                                                             slot->miSlotNumber, mbAllowSelectingResourcesWhenNoneAvailable),
                           false);
}

// Null empties the slot. The record, the pictures and the button are all changed here, so a load
// should not be set in mmSlots directly.
void EnterSeaPopup::SetSelectedSlotResource(const ResourceDefinition* resource)
{
    if (mpSelectedSlot == nullptr)
        return;
    const auto found = mmSlots.find(mpSelectedSlot);
    if (found != mmSlots.end())
    {
        SeaSlot& slot = *found->second;
        const ResourceDefinition* old = slot.mpResourceDef;
        slot.mpResourceDef = resource;
        for (const ResourceDefinition* change : {old, resource})
        {
            if (change == nullptr || mpLoadBar == nullptr)
                continue;
            const int value = change == old ? -change->GetSeaValue() : change->GetSeaValue();
            // The resource's own board mode, not the slot's kind, decides which side of the bar it
            // counts for.
            if (change->GetBoardMode() == kFarm)
                mpLoadBar->AddShipLoad(value, true);
            else
                mpLoadBar->AddIslandLoad(value, true);
        }
    }
    // The old picture goes first, since the new one is added under the same tag and a lookup by
    // tag returns a single child.
    if (engine::Node* loaded = mpSelectedSlot->getChildByTag(kLoadedTag))
        loaded->removeFromParent();
    // Both images carry their own load text, so both have to be switched or the text would
    // reappear while the slot is pressed.
    for (engine::Node* image : {mpSelectedSlot->getNormalImage(), mpSelectedSlot->getSelectedImage()})
        if (engine::Node* label = image != nullptr ? image->getChildByTag(kLoadLabelTag) : nullptr)
            label->setVisible(resource == nullptr);
    if (resource != nullptr)
    {
        engine::Node* node = CreateLoadedResourceNode(resource);
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        node->setPosition(engine::Vec2(mpSelectedSlot->getContentSize().width / 2,
                                       mpSelectedSlot->getContentSize().height / 2));
        mpSelectedSlot->addChild(node, 2, kLoadedTag);
    }
    RefreshGoToSeaButton();
}

void EnterSeaPopup::RefreshGoToSeaButton()
{
    if (mpGoToSeaButton == nullptr || mpLoadBar == nullptr)
        return;
    // Cut to a whole number exactly as in GoToSeaCallback, so the button does not open for a
    // voyage that would store 0 ship moves: 0.9 counts as 0. While this is false the reason names
    // food, and goods only after that.
    const bool shipMoves = static_cast<int>(mpLoadBar->GetShipMoves()) >= 1;
    const bool ready = shipMoves && mpLoadBar->GetIslandMoves() >= 1;
    mpGoToSeaButton->SetButtonStyle(ready ? kActiveStyle : kDisabledStyle);
    mpGoToSeaButton->setEnabled(ready);
    // Beside a greyed button, what the ship still lacks.
    if (mpReasonLabel != nullptr)
    {
        mpReasonLabel->setString(ready ? std::string() : popuphelpers::Text(shipMoves ? "sea_need_goods" : "sea_need_food"));
        mpReasonLabel->setVisible(!ready);
    }
}

// Reacts when another popup that lay over this one has closed and this one is on top again. The
// resource popup is left out, as closing it is part of loading a slot. The result is false on
// every path.
bool EnterSeaPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventPopupDestroyed || mpScene == nullptr || mpVillageDef == nullptr)
        return false;
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    const KVPopup* destroyed = data != nullptr ? data->GetValue() : nullptr;
    if (destroyed == nullptr || destroyed == this || mpScene->GetTopPopup() != this ||
        destroyed->GetPopupType() == KVPopupTypeEnterSeaResourceLoad)
        return false;
    // The visit may have used up what a slot holds.
    for (const auto& entry : mmSlots)
    {
        const ResourceDefinition* resource = entry.second->mpResourceDef;
        if (resource != nullptr && mpVillageDef->GetResourceQuantity(resource->GetId()) <= 0)
        {
            // Emptying goes through the selected slot, so the selection moves to each slot emptied
            // here. The call only looks up and changes an existing entry; adding or erasing
            // entries in it would disturb this loop.
            mpSelectedSlot = entry.first;
            SetSelectedSlotResource(nullptr);
        }
    }
    return false;
}

// Runs the whole departure in one go. Without a load bar there are no totals to sail with, and
// nothing happens.
void EnterSeaPopup::GoToSeaCallback(engine::Ref*)
{
    if (mpLoadBar == nullptr)
        return;
    SoundPlayHook::PlaySound(kSailSound, false, 0, 1);
    if (mpScene != nullptr)
    {
        mpScene->SetNotificationsAllowed(false);
        mpScene->SetInteractive(false);
    }
    // Turned off before any cargo is taken: a second tap on the sail button would run the
    // departure again and take the load twice.
    SetInteractive(false);
    // Both totals are copied into locals here because the record and the event sent at the end
    // must carry the same numbers.
    const int shipMoves = static_cast<int>(mpLoadBar->GetShipMoves());
    const int islandMoves = mpLoadBar->GetIslandMoves();
    if (SeaParameters* sea = seaOf(mpVillageDef))
    {
        sea->miShipMoves = shipMoves;
        sea->miIslandMoves = islandMoves;
    }
    if (mpVillageDef != nullptr)
    {
        for (const auto& pair : mmSlots)
        {
            if (pair.second->mpResourceDef == nullptr)
                continue;
            const int id = pair.second->mpResourceDef->GetId();
            // Asked anew for each slot, since an earlier one may have taken the last unit. With
            // one unit in stock and two slots holding it, the first takes it and the second finds
            // 0, so the stock does not go below zero.
            if (mpVillageDef->GetResourceQuantity(id) > 0)
                mpVillageDef->ChangeResourceQuantity(id, -1, true);
            else if (!mbAllowSelectingResourcesWhenNoneAvailable)
                engine::log("EnterSeaPopup: resource %d is loaded but %s holds none of it; nothing taken", id,
                            VillageDefinition::SaveEntryName(mpVillageDef->GetId()).c_str());
        }
    }
    BoardEntrySequence::Enter(this, BoardEntrySequence::kSea, mpVillageDef, nullptr);
    // Sent after the board entry has been started. It is also what completes SuggestEnteringSea.
    // The data holds ship moves first, then island moves.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventSeaMovesSet("MRWEventType::kMRWEventSeaMovesSet", kMRWEventSeaMovesSet,
                                          new ActionIntIntData(shipMoves, islandMoves)));
}

// The pointer fades and removes itself, so the member is cleared at once and nothing here touches
// it during the fade.
void EnterSeaPopup::DropPointer()
{
    if (mpFingerPointer == nullptr)
        return;
    mpFingerPointer->FadeOutAndRemove();
    mpFingerPointer = nullptr;
}

void EnterSeaPopup::SuggestSelectingMineResourcesSlot(std::function<void()> onDone)
{
    // There is one pointer and one mpWaits, so a suggestion may start only after the one before
    // has ended.
    ENGINE_ASSERT(!mbSuggesting);
    SuggestSlot(kMine, mpMineSlotsMenu, std::move(onDone));
}

void EnterSeaPopup::SuggestSelectingFarmResourcesSlot(std::function<void()> onDone)
{
    ENGINE_ASSERT(!mbSuggesting);
    SuggestSlot(kFarm, mpFarmSlotsMenu, std::move(onDone));
}

// Points at the first slot of a row and calls onDone once a resource of that kind is picked. If
// the row has no slots, onDone runs at once, before this method returns, so a tutorial does not
// get stuck.
void EnterSeaPopup::SuggestSlot(int kind, engine::Menu* row, std::function<void()> onDone)
{
    // The sea's record sets the slots: without one in the row the step is passed over.
    if (row == nullptr || row->getChildrenCount() == 0)
    {
        engine::log("EnterSeaPopup: the sea rules of village %d give no %s cargo slot to point at; suggestion skipped",
                    mpVillageDef != nullptr ? mpVillageDef->GetId() : -1, kind == kMine ? "mine" : "farm");
        if (onDone)
            onDone();
        return;
    }
    mbSuggesting = true;
    DropPointer();
    // The slots were added from left to right, so the front child is the leftmost.
    auto* first = dynamic_cast<engine::MenuItemSprite*>(row->getChildren().front());
    mpFingerPointer = FingerPointer::create(kFingerPointerTap, -40);
    if (mpFingerPointer != nullptr && first != nullptr)
    {
        // This tag is what OnSlotClicked looks for to tell the suggested slot from the others.
        first->addChild(mpFingerPointer, kPointerZ, kPointerTag);
        mpFingerPointer->setPositionToParentCenter();
        mpFingerPointer->FadeIn();
    }
    // Each wait's function holds a share of the struct, so it can clear its own field even after
    // mpWaits has moved on to a newer suggestion.
    auto waits = std::make_shared<SuggestionWaits>();
    mpWaits = waits;
    // Returning false keeps waiting, true ends the wait. A farm resource picked during a mine
    // suggestion therefore does not complete it.
    waits->pick = runOnEvent(kMRWEventSeaResourcePicked, [this, kind, waits, onDone](const MRWEvent& event) {
        const auto* data = dynamic_cast<const MRWEventData<ResourceDefinition*>*>(event.GetData());
        const ResourceDefinition* picked = data != nullptr ? data->GetValue() : nullptr;
        if (picked == nullptr || picked->GetBoardMode() != kind)
            return false;
        DropPointer();
        // Cleared before onDone runs, so that onDone can start the next suggestion without failing
        // its assert.
        mbSuggesting = false;
        // Only set to null, not cancelled: deleting this listener would destroy the function that
        // is still running. It must also happen before onDone, which might lead to the remaining
        // waits being cancelled.
        waits->pick = nullptr;
        // The suggestion is over: its other waits would only hold it until the popup goes.
        cancel(waits->popup);
        cancel(waits->scene);
        if (onDone)
            onDone();
        return true;
    });
    // The popup going away ends the suggestion without onDone. As above, the running wait clears
    // itself and cancels only the others.
    waits->popup = runOnEvent(kMRWEventPopupDestroyed, [waits](const MRWEvent& event) {
        if (!isSeaEntryDestroyed(event))
            return false;
        cancel(waits->pick);
        cancel(waits->scene);
        waits->popup = nullptr;
        return true;
    });
    // A scene change ends the suggestion in the same way, whatever the event carries.
    waits->scene = runOnEvent(kMRWEventSceneChangingEvent, [waits](const MRWEvent&) {
        cancel(waits->pick);
        cancel(waits->popup);
        waits->scene = nullptr;
        return true;
    });
}

// Calls onDone when the sea moves are sent, which GoToSeaCallback does at the end of a departure.
// Unlike a slot suggestion it sets no scene wait, so a scene change does not end it.
void EnterSeaPopup::SuggestEnteringSea(std::function<void()> onDone)
{
    ENGINE_ASSERT(!mbSuggesting);
    ENGINE_ASSERT(mpGoToSeaButton);
    mbSuggesting = true;
    DropPointer();
    mpFingerPointer = FingerPointer::create(kFingerPointerTap, -40);
    if (mpFingerPointer != nullptr)
    {
        // Added without kPointerTag and outside the slots, so OnSlotClicked holds no slot back
        // during this suggestion.
        mpGoToSeaButton->addChild(mpFingerPointer, kPointerZ);
        mpFingerPointer->setPositionToParentCenter();
        mpFingerPointer->FadeIn();
    }
    auto waits = std::make_shared<SuggestionWaits>();
    mpWaits = waits;
    waits->pick = runOnEvent(kMRWEventSeaMovesSet, [this, waits, onDone](const MRWEvent&) {
        mbSuggesting = false;
        // The same order as in SuggestSlot: the flag and this wait are cleared and the other wait
        // is cancelled before onDone may start something new.
        waits->pick = nullptr;
        cancel(waits->popup);
        if (onDone)
            onDone();
        return true;
    });
    waits->popup = runOnEvent(kMRWEventPopupDestroyed, [waits](const MRWEvent& event) {
        if (!isSeaEntryDestroyed(event))
            return false;
        cancel(waits->pick);
        waits->popup = nullptr;
        return true;
    });
}
