/*
 * Decides what a tap on a village building does in normal mode. onBuildingClicked gives the
 * signpost and three special buildings their own actions and sends the others to
 * CollectBonusOrOpenMenu, which hands out a finished timed bonus or else opens the building's
 * context menu. The menu's callbacks keep the tapped spot and lead to the paint popup or to swap
 * mode. mpContextMenuSlot remembers the spot whose menu was asked for last, so that a repeated tap
 * doesn't open it again.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Online/AdService.h"
#include "Online/Ads.h"
#include "Progress/Profile.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/EnterVillageNameData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/PaintPopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/Application.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"

#include <algorithm>

namespace {

constexpr int kSoundClick = 1;
constexpr int kSoundMenuOpens = 87;
constexpr int kIndicatorTag = 160;
constexpr int kWipeoutBuilding = 183;
constexpr int kDialogBuilding = 182;
constexpr int kAdBuilding = 170;
constexpr int kBuildingDialog = 155;
constexpr int kNoAdDialog = 47;

// A missing config or dialog is logged and no event is posted, so whoever waits for the dialog
// hears nothing.
void postDialog(int dialogId)
{
    const Config* config = Config::GetInstance();
    DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(dialogId) : nullptr;
    if (dialog == nullptr)
    {
        engine::log("VillageScene: dialog %d is missing", dialogId);
        return;
    }
    postEvent("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
              new DisplayDialogData(dialog, -1, nullptr, nullptr));
}

// The setting decides only when it is true; when it is false or there are no settings, the
// device's language does.
bool isGermanUser()
{
    if (const Settings* settings = Settings::GetInstance())
        if (settings->mbIsGermanUser)
            return true;
    engine::Application* application = engine::Application::getInstance();
    // Without an application object the language is worked out from the platform's preferred
    // language identifier.
    const engine::PlatformLanguage language =
        application != nullptr ? application->getCurrentLanguage()
                               : engine::Application::languageForIdentifier(engine::Application::preferredLanguageIdentifier());
    return language == engine::PlatformLanguage::GERMAN;
}

void showSorceressVideo()
{
    using marrowick::korvalle::ads::AdService;
    if (AdService* ads = AdService::GetInstance())
        ads->Show(marrowick::korvalle::ads::kSorceressTag);
    else
        engine::log("VillageScene: no ad service for the rewarded video");
}

} // namespace

// Needs normal mode and a spot with at least one building in its history, because the last
// building's id is read right away. The signpost is recognised by its graphic and comes before the
// choice by id.
void VillageScene::onBuildingClicked(MapSlotDefinition* slot)
{
    ENGINE_ASSERT(meCurrentMode == VillageMode::kVillageModeNormal);
    ENGINE_ASSERT(slot != nullptr && !slot->mvBuildingHistory.empty());
    const int building = slot->GetLastBuildingId();
    // The null check keeps a spot without a graphic from matching a signpost that doesn't exist.
    if (slot->mpBuildingGraphic != nullptr && slot->mpBuildingGraphic == mpSignpostNode)
    {
        SoundPlayHook::PlaySound(kSoundClick, false, 0.0f, 1.0f);
        TryToAddPopup(KVPopupTypeEnterVillageName, new EnterVillageNameData(mpVillageDefinition->GetId(), nullptr),
                      false);
        return;
    }
    Profile* profile = Profile::GetInstance();
    switch (building)
    {
    case kWipeoutBuilding:
        // While a wipeout is already running, the building behaves like an ordinary one.
        if (mbWipeoutRunning)
        {
            CollectBonusOrOpenMenu(slot);
        }
        else
        {
            // Without a profile the play count is taken as 0. A start function set from outside
            // replaces the scene's own StartWipeout and gets the same flag.
            const bool hide = WipeoutHidesInterface(profile != nullptr ? profile->WipeoutPlayCount : 0);
            if (mfnStartWipeout)
                mfnStartWipeout(hide);
            else
                StartWipeout(hide);
        }
        return;
    case kDialogBuilding:
        postDialog(kBuildingDialog);
        return;
    case kAdBuilding:
        if (mbAdsAvailable)
        {
            if (slot->mpBuildingGraphic != nullptr)
                if (engine::Node* marker = slot->mpBuildingGraphic->getChildByTag(kIndicatorTag))
                {
                    // The marker leaves the list of animated nodes before it leaves its parent,
                    // which may hold the last reference to it; otherwise the list would keep a
                    // dangling pointer.
                    mvAnimatedNodes.erase(std::remove(mvAnimatedNodes.begin(), mvAnimatedNodes.end(), marker),
                                          mvAnimatedNodes.end());
                    marker->removeFromParentAndCleanup(true);
                }
            // The loaded video is spent once it plays: until the service has the next one the
            // sorceress has nothing to offer, and showing the indicators asks for it.
            if (!isGermanUser())
            {
                mbAdsAvailable = false;
                showSorceressVideo();
                return;
            }
            // German users are asked first, and the video counts as spent only when they agree.
            // After a no, mbAdsAvailable stays true and the next tap asks again.
            TryToAddPopup(KVPopupTypeConfirmation,
                          new ConfirmationPopupData(
                              "", LocalisationManager::Localised("german_ad_content"),
                              [this] {
                                  OnPopupClosed(KVPopupTypeConfirmation);
                                  mbAdsAvailable = false;
                                  showSorceressVideo();
                              },
                              [this] { OnPopupClosed(KVPopupTypeConfirmation); },
                              LocalisationManager::Localised("t_yes"), true, LocalisationManager::Localised("t_no")),
                          true);
            return;
        }
        // The dialog about the missing video is shown once per profile. After that, or without a
        // profile, the tap falls through and the building acts like an ordinary one.
        if (profile != nullptr && !profile->NoAdDialogShown)
        {
            postDialog(kNoAdDialog);
            profile->NoAdDialogShown = true;
            return;
        }
        break;
    default:
        break;
    }
    CollectBonusOrOpenMenu(slot);
}

// Answers true only when a bonus was handed out. A missing manager, an empty spot, an unknown
// entity and a timer that hasn't finished all give false, which the caller takes as leave to open
// the menu.
bool VillageScene::CollectBuildingBonus(MapSlotDefinition* slot)
{
    TimeManager* time = TimeManager::GetInstance();
    const Config* config = Config::GetInstance();
    if (time == nullptr || config == nullptr || slot == nullptr || !slot->HasBuilding())
        return false;
    const EntityDefinition* entity = config->GetEntityDefinition(slot->GetLastBuildingId());
    if (entity == nullptr)
        return false;
    // The timer belongs to the village and the entity, not to the spot, so two spots with the same
    // building share one bonus.
    const std::uint64_t tag = VillageBonusTag(mpVillageDefinition->GetId(), entity->GetId());
    if (!time->IsEventFinished(tag))
        return false;
    SpawnBonusesAfterBuilding(entity, slot->mPosition, true);
    RemoveBonusIndicator(entity->GetId());
    // The finished event goes before the next one is added under the same tag; the other way round
    // the removal could take the new timer with it.
    time->RemoveEvent(tag);
    // An interval of 0 or less means that no further bonus is scheduled. The fraction is dropped,
    // so 90.7 becomes 90.
    const float interval = GetBonusInterval(entity);
    if (interval > 0.0f)
        time->AddEventIn(static_cast<std::int64_t>(interval), tag, false);
    // The restarted timer and the scene are saved in one transaction, so the bonus isn't recorded
    // as taken in one and still waiting in the other.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves != nullptr)
        saves->startSaveTransaction();
    time->Save(false);
    Save();
    if (saves != nullptr)
        saves->finishSaveTransaction();
    return true;
}

// The bonus comes first: a tap that collects one opens no menu, and the menu needs another tap.
void VillageScene::CollectBonusOrOpenMenu(MapSlotDefinition* slot)
{
    if (CollectBuildingBonus(slot))
        return;
    if (mpContextMenuSlot == slot)
        return;
    SpawnBuildingContextMenu(slot, &mTouchStartPosition);
    mpContextMenuSlot = slot;
}

// The point is in the map's coordinates; when it is null the spot's own position is used. An
// unknown building still gets a menu, created with a null entity.
void VillageScene::SpawnBuildingContextMenu(MapSlotDefinition* slot, const engine::Vec2* point)
{
    if (slot == nullptr || mpContextMenuLayer == nullptr || mpMapNode == nullptr)
        return;
    SoundPlayHook::PlaySound(kSoundMenuOpens, false, 0.0f, 1.0f);
    const Config* config = Config::GetInstance();
    const EntityDefinition* entity =
        config != nullptr && slot->HasBuilding() ? config->GetEntityDefinition(slot->GetLastBuildingId()) : nullptr;
    const engine::Vec2 p = point != nullptr ? *point : slot->mPosition;
    // The old menu is closed while the pointer still leads to it, so two menus are never tracked
    // at once.
    if (mpBuildingMenu != nullptr)
        mpBuildingMenu->Close();
    // The menu is created with the world position of the point, but placed in its layer at the map
    // position.
    mpBuildingMenu = VillageBuildingMenu::create(mpMapNode->convertToWorldSpace(p), entity, mpVillageDefinition);
    if (mpBuildingMenu == nullptr)
        return;
    mpBuildingMenu->setPosition(p);
    mpContextMenuLayer->addChild(mpBuildingMenu);

    // This has to follow addChild: the overlap is tested in world coordinates, and those of the
    // tooltip and the buttons depend on the menu's parent.
    if (engine::Node* tooltip = mpBuildingMenu->getChildByTag(VillageBuildingMenu::kTooltipTag))
        DisableIconsUnderContextMenu(tooltip);
    if (mpBuildingMenu->GetPaintButton() != nullptr)
        DisableIconsUnderContextMenu(mpBuildingMenu->GetPaintButton());
    if (mpBuildingMenu->GetSwapButton() != nullptr)
        DisableIconsUnderContextMenu(mpBuildingMenu->GetSwapButton());
    mpBuildingMenu->fadeIn();

    EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
    const bool paintable =
        graphic != nullptr && (graphic->HasPrimaryColorParts() || graphic->HasSecondaryColorParts());
    // Painting needs the village's first feature flag and a graphic with at least one part that
    // takes a colour.
    mpBuildingMenu->SetPaintButtonVisible(mpVillageDefinition->mbFeatureFlags[0] && paintable);
    // Swapping needs the second flag and more than one spot of the type; with a count of 1 there
    // is nowhere else to go.
    mpBuildingMenu->SetSwapButtonVisible(mpVillageDefinition->mbFeatureFlags[1] && CountSlotsOfType(slot->miSpotType) > 1);
    // The entity is looked up again at the time of the click, because the spot may hold another
    // building by then. The painted spot is stored before the popup opens.
    mpBuildingMenu->mfnPaintCallback = [this, slot] {
        engine::log("paint");
        const Config* cfg = Config::GetInstance();
        EntityDefinition* building = cfg != nullptr ? cfg->GetEntityDefinition(slot->GetLastBuildingId()) : nullptr;
        mpPaintedSlot = slot;
        // The popup reads the entity through its common base.
        TryToAddPopup(KVPopupTypePaint,
                      new PaintPopupData(static_cast<BaseEntity*>(building), slot->mFirstColor, slot->mSecondColor), false);
    };
    mpBuildingMenu->mfnSwapCallback = [this, slot] {
        engine::log("swap");
        StartSwapMode(slot);
    };
}

// Children that aren't sprite items are left out, and without an icon menu the list is empty, so
// callers can loop over it unchecked.
std::vector<engine::MenuItemSprite*> VillageScene::CollectIconMenuItems()
{
    std::vector<engine::MenuItemSprite*> items;
    if (mpBuildingIconsMenu == nullptr)
        return items;
    for (engine::Node* child : mpBuildingIconsMenu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child))
            items.push_back(item);
    return items;
}

namespace {

// Converts two opposite corners and rebuilds the box from them, so that a mirrored parent can't
// give a negative size. Corners at (100, 50) and (40, 90) give an origin of (40, 50) and a size of
// 60 by 40.
engine::Rect worldBox(engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    engine::Node* parent = node->getParent();
    if (parent == nullptr)
        return box;
    const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

} // namespace

// An icon that overlaps the node even partly is disabled, so a tap on the menu can't reach the
// icon beneath it.
void VillageScene::DisableIconsUnderContextMenu(engine::Node* node)
{
    if (node == nullptr)
        return;
    const engine::Rect menuBox = worldBox(node);
    for (engine::MenuItemSprite* item : CollectIconMenuItems())
        if (worldBox(item).intersectsRect(menuBox))
            item->setEnabled(false);
}

// Counts the entries filed under the type; a type that isn't in the map gives 0.
int VillageScene::CountSlotsOfType(int spotType) const
{
    return static_cast<int>(mmSlotsByType.count(spotType));
}
