/*
 * Lets the player choose what one slot of the harbour popup carries. Whether it comes from the
 * popup factory or a direct call, create leads to init, which lays out a frame, a panel of
 * resource tiles taken from GetCandidates, a title band and a close button. A tap on a tile
 * updates mpCurrentResource, hands it to the harbour popup and ends in SendPickedAndClose. The
 * close button ends there too, so both ways out send the same event, and mbClosing makes the first
 * of them final.
 */
#include "Popups/EnterSeaResourceLoadPopup.h"

#include "Popups/EnterSeaPopup.h"
#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"

#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>

namespace {

constexpr float kFrameWidth = 585.0f;
constexpr float kFrameHeight = 413.0f;
constexpr float kCloseButtonRoom = 60.0f; // each side of the title, clear of the close button on the corner
constexpr float kPanelWidth = 540.0f;
constexpr float kPanelHeight = 300.0f;
constexpr float kPanelY = 22.0f;
// With tiles of 122 points this leaves 5 points between columns and, with the row step below, 16
// between rows; the moves badge hangs into that row gap.
constexpr float kColumnStep = 127.0f;
constexpr float kRowStep = 138.0f;
constexpr int kTilesPerRow = 4;
const engine::Color3B kTitleBrown(99, 63, 39);

} // namespace

void EnterSeaResourceLoadPopup::Register()
{
    // Arguments are taken by position, and std::any_cast needs the exact stored type: the harbour
    // popup must be stored as KVPopup*, the village and the resource as void*, the numbers as
    // std::int32_t. A mismatch throws std::bad_any_cast.
    KVPopupFactory::SetCreateFunction(
        "EnterSeaResourceLoadPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
            auto* sea = dynamic_cast<EnterSeaPopup*>(std::any_cast<KVPopup*>(arguments.at(1)));
            // The factory path refuses to build the popup without a harbour popup, while a direct
            // create accepts null, and init then works with an empty slot list.
            if (sea == nullptr)
                return nullptr;
            return create(std::any_cast<KVScene*>(arguments.at(0)), sea,
                          static_cast<VillageDefinition*>(std::any_cast<void*>(arguments.at(2))),
                          std::any_cast<std::int32_t>(arguments.at(3)),
                          static_cast<const ResourceDefinition*>(std::any_cast<void*>(arguments.at(4))),
                          std::any_cast<std::int32_t>(arguments.at(5)), std::any_cast<bool>(arguments.at(6)));
        });
}

EnterSeaResourceLoadPopup* EnterSeaResourceLoadPopup::create(KVScene* scene, EnterSeaPopup* seaPopup,
                                                             VillageDefinition* village, int slotKind,
                                                             const ResourceDefinition* currentResource, int slotNumber,
                                                             bool allowWhenNoneAvailable)
{
    auto* popup = new EnterSeaResourceLoadPopup(scene);
    return Created(popup, popup->init(seaPopup, village, slotKind, currentResource, slotNumber, allowWhenNoneAvailable));
}

// Takes the resource of each puzzle group's active puzzle and keeps it when its board mode equals
// slotKind and its sea value is at least 1. A missing puzzle or resource definition drops the
// group, and no config gives an empty list.
std::vector<const ResourceDefinition*> EnterSeaResourceLoadPopup::GetCandidates(int slotKind)
{
    std::vector<const ResourceDefinition*> candidates;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return candidates;
    std::vector<int> groups;
    for (const auto& entry : config->GetPuzzleGroups())
        groups.push_back(entry.first);
    // Fixes the order that the stable sort below keeps for resources CompareResources ranks as
    // equal, whatever order the config's container iterates in.
    std::sort(groups.begin(), groups.end());
    for (const int id : groups)
    {
        const PuzzleDefinition* piece = config->GetPuzzleDefinition(config->GetPuzzleGroup(id)->GetActivePuzzleId());
        const ResourceDefinition* resource = piece != nullptr ? config->GetResourceDefinition(piece->miResourceId) : nullptr;
        if (resource != nullptr && resource->GetBoardMode() == slotKind && resource->GetSeaValue() >= 1)
            candidates.push_back(resource);
    }
    std::stable_sort(candidates.begin(), candidates.end(), ResourceDefinition::CompareResources);
    return candidates;
}

bool EnterSeaResourceLoadPopup::init(EnterSeaPopup* seaPopup, VillageDefinition* village, int slotKind,
                                     const ResourceDefinition* current, int slotNumber, bool allowWhenNoneAvailable)
{
    if (!KVPopup::init())
        return false;
    mpEnterSeaPopup = seaPopup;
    mpVillageDef = village;
    miSlotKind = slotKind;
    mpCurrentResource = current;
    mbAllowSelectingResourcesWhenNoneAvailable = allowWhenNoneAvailable;

    KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                               engine::Size(kFrameWidth, kFrameHeight));
    if (frame == nullptr)
        return false;
    addChild(frame, -10);
    setContentSize(frame->getContentSize());

    const engine::Size panelSize(kPanelWidth, kPanelHeight);
    const engine::Vec2 panelAt((kFrameWidth - kPanelWidth) / 2, kPanelY);
    KVScale9Node* panel = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panelSize);
    if (panel == nullptr)
        return false;
    panel->setPosition(panelAt);
    frame->addChild(panel, 0);
    // The overlay is decoration: without it the popup still opens, whereas a missing frame or
    // panel makes init fail.
    if (KVScale9Node* overlay = KVScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panelSize))
    {
        overlay->setPosition(panelAt);
        frame->addChild(overlay, 1);
    }
    mpPanel = panel;

    const std::vector<const ResourceDefinition*> candidates = GetCandidates(slotKind);
    const auto quantityOf = [village](const ResourceDefinition* resource) {
        return village != nullptr ? village->GetResourceQuantity(resource->GetId()) : 0;
    };
    // Looks at the village's whole stock, before loaded slots are taken off. With 2 in stock and
    // both loaded, available is 0 below, yet noneInStock is false and no exception is made. No
    // village counts as a stock of 0.
    const bool noneInStock =
        std::none_of(candidates.begin(), candidates.end(), [&](const ResourceDefinition* r) { return quantityOf(r) > 0; });
    const bool permissive = allowWhenNoneAvailable && noneInStock;

    mpTileMenu = engine::Menu::create();
    mpTileMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpTileMenu->setPosition(engine::Vec2(0, 0));
    panel->addChild(mpTileMenu, 1);
    const std::vector<const SeaSlot*> slots =
        seaPopup != nullptr ? seaPopup->GetSlots() : std::vector<const SeaSlot*>();
    const float half = kTileSize / 2.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const ResourceDefinition* resource = candidates[i];
        const auto loaded = std::count_if(slots.begin(), slots.end(),
                                          [resource](const SeaSlot* slot) { return slot->mpResourceDef == resource; });
        // What the harbour's slots already hold is taken off the stock: 3 in stock with 2 slots
        // loaded leaves 1.
        const int available = quantityOf(resource) - static_cast<int>(loaded);
        // A resource with a minimum slot number of 3 is locked for slot 2 and open from slot 3 on.
        const bool locked = resource->GetMinimumSlotNumber() > slotNumber;
        const bool isCurrent = resource == current;
        // When nothing is in stock and the caller allows it, the first candidate alone is offered
        // as if 1 were available; the others stay greyed. It can still be locked.
        const bool first = i == 0 && permissive;
        const bool greyed = !first && available < 1;
        engine::MenuItemSprite* tile = CreateResourceTileButton(
            resource, first ? 1 : available, [this](engine::Ref* sender) { OnResourceClicked(sender); },
            engine::Size(kTileSize, kTileSize), isCurrent, greyed, locked, isCurrent);
        // The grid place follows i, so a skipped tile leaves a hole, and indexes into
        // mvResourceTiles then no longer match those of the candidates.
        if (tile == nullptr)
            continue;
        // These are tile centres. With half at 61 the columns stand at 76, 203, 330 and 457, and
        // the first two rows at 226 and 88 above the panel's bottom; the fifth candidate (i = 4)
        // opens the second row.
        const float x = 15 + half + static_cast<float>(i % kTilesPerRow) * kColumnStep;
        const float y = kPanelHeight - 13 - kTileSize + half - static_cast<float>(i / kTilesPerRow) * kRowStep;
        tile->setPosition(engine::Vec2(x, y));
        mpTileMenu->addChild(tile);
        mvResourceTiles.push_back(tile);
        if (locked || greyed)
            continue;
        if (engine::Node* badge = EnterSeaPopup::CreateSeaMovesBadge(resource->GetSeaValue(), slotKind == 1))
        {
            badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // The badge's top edge overlaps the tile's lower edge by 7 points. The tile menu sits
            // at the panel's origin, so the same x and y hold in the panel, and the higher z order
            // draws the badge over the tiles.
            badge->setPosition(engine::Vec2(x, y - half - badge->getContentSize().height / 2 + 7));
            panel->addChild(badge, mpTileMenu->getLocalZOrder() + 1);
        }
    }

    // 413 - 300 - 44 - 5 gives 64. The band then starts at 327, 5 points above the panel's top
    // edge at 322, and ends 22 below the frame's top.
    const float bandHeight = kFrameHeight - kPanelHeight - 2 * kPanelY - 5;
    KVGUIBackground* band = KVGUIBackground::create(engine::Size(kFrameWidth, bandHeight), false);
    band->setPosition(engine::Vec2(0, kFrameHeight - kPanelY - bandHeight));
    frame->addChild(band, 2);
    engine::Label* title = popuphelpers::Label(popuphelpers::Text(slotKind == 1 ? "go_to_sea_ship" : "go_to_sea_island"),
                                               2, static_cast<unsigned>(kFrameWidth - 2 * kCloseButtonRoom));
    title->setColor(kTitleBrown);
    title->setPosition(engine::Vec2(kFrameWidth / 2, bandHeight / 2));
    band->addChild(title, 1);
    mpTitle = title;

    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpCloseMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpCloseMenu, 1);
    if (KVButton* close = CreateCloseButton())
    {
        // Leaving without a pick announces the resource the popup was opened with.
        close->SetCallbackWithSound([this](engine::Ref*) { SendPickedAndClose(); });
        mpCloseMenu->addChild(close);
    }
    return true;
}

// Either menu is still null when init stopped before building it.
void EnterSeaResourceLoadPopup::SetInteractive(bool interactive)
{
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
    if (mpTileMenu != nullptr)
        mpTileMenu->setEnabled(interactive);
}

void EnterSeaResourceLoadPopup::OnResourceClicked(engine::Ref* sender)
{
    auto* tile = dynamic_cast<engine::MenuItemSprite*>(sender);
    // The tile's user data must hold the ResourceDefinition pointer, as static_cast does not check
    // it.
    const auto* resource = tile != nullptr ? static_cast<const ResourceDefinition*>(tile->getUserData()) : nullptr;
    if (resource == nullptr || mbClosing)
        return;
    // Changed first, because the harbour call and the event both read it. Tapping the slot's own
    // resource gives null, which empties the slot.
    mpCurrentResource = resource == mpCurrentResource ? nullptr : resource;
    // The harbour may have gone first (its scene closing everything).
    if (mpScene != nullptr && mpScene->GetPopupOfType(EnterSeaPopup::kType) == mpEnterSeaPopup && mpEnterSeaPopup != nullptr)
        mpEnterSeaPopup->SetSelectedSlotResource(mpCurrentResource);
    SoundPlayHook::PlaySound(kPickSound, false, 0, 1);
    SendPickedAndClose();
}

void EnterSeaResourceLoadPopup::SendPickedAndClose()
{
    if (mbClosing)
        return;
    // Set before the event goes out, so that a listener or a second tap coming back here sends
    // nothing more.
    mbClosing = true;
    // Without an event manager the popup still closes, just unannounced. The event data is typed
    // for a non-const pointer, hence the const_cast.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventSeaResourcePicked("MRWEventType::kMRWEventSeaResourcePicked", kMRWEventSeaResourcePicked,
                                                new MRWEventData<ResourceDefinition*>(
                                                    const_cast<ResourceDefinition*>(mpCurrentResource))));
    ClosePopup();
}
