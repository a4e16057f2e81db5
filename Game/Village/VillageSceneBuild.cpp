/*
 * Runs build mode on the village map, from choosing a building to saving the village after it
 * stands. StartBuildMode marks the spots that fit, OnSlotTapped previews the building on a first
 * tap and hands it to BuildEntity on a second tap on the same spot. PlaceBuilding then puts the
 * graphic on the map, StartBuildingBonusTimer sets up its drops, and ApplyBuildingEffects unlocks,
 * charges and calls EndBuildMode. These steps share meCurrentMode, mpEntityToBuild,
 * mpSelectedDefinition (the spot tapped) and mpBuildConfirmSlot (the spot previewed), so the order
 * in which those fields are set and cleared matters throughout.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/PulsateOpacity.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Online/AdService.h"
#include "Online/Ads.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/NotificationBar.h"
#include "UI/PNManager.h"
#include "UI/TopBar.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ScrollLayer.h"
#include "Village/VillageBuildingMenu.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseIn.h"
#include "actions/EaseOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The three kinds pick the rule in IsSlotEligible and the picture in ShowSpotMarkers. The values
// are not consecutive, and IsSlotEligible refuses a value that is not listed here.
constexpr int kKindBuild = 0;
constexpr int kKindUpgrade = 1;
constexpr int kKindSwap = 3;
constexpr float kMarkerFade = 0.2f;
constexpr float kMarkerLift = 20.0f;
constexpr float kScrollThreshold = 75.0f;
// The bars move by this relative distance, up when hidden and down when shown. Both directions
// must use the same value, or a bar would drift a little with every hide and show.
constexpr float kBarSlide = 150.0f;
constexpr float kBarSlideDuration = 0.3f;
constexpr int kSoundSpotChosen = 88;
constexpr int kSoundConstruction = 38;
constexpr int kWorkshopSpotType = 501;
constexpr int kTradePortGroup = 505;
constexpr int kSignpostEntity = 121;
constexpr int kSmallSignpostEntity = 169;
constexpr int kLibraryEntity = 75;
constexpr int kBarnEntity = 131;
constexpr int kWatchtowerEntity = 95;
constexpr int kIndicatorTag = 160;
constexpr int kAdBuilding = 170;

void playTutorial(KVScene* scene, TutorialType type)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(scene, type);
}

bool wasTutorialPlayed(TutorialType type)
{
    // Without a tutorial manager a lesson counts as not played. Callers may then ask for it, which
    // is harmless because playTutorial does nothing without a manager.
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials != nullptr && tutorials->WasTutorialPlayed(type);
}

void setIndicatorVisible(MapSlotDefinition* slot, bool visible)
{
    if (slot->mpBuildingGraphic == nullptr)
        return;
    if (engine::Node* indicator = slot->mpBuildingGraphic->getChildByTag(kIndicatorTag))
        indicator->setVisible(visible);
}

} // namespace

// ---- Spot rules ----

bool VillageScene::IsSlotEligible(MapSlotDefinition* slot, const EntityDefinition* entity, int kind)
{
    // A locked spot is refused before the kind is looked at, so no marker appears on one in any
    // mode.
    if (slot == nullptr || entity == nullptr || !slot->mbUnlocked)
        return false;
    switch (kind)
    {
    case kKindBuild:
        return !slot->HasBuilding() && slot->miSpotType == entity->miSecondId;
    case kKindUpgrade:
        return slot->HasBuilding() && entity->CanBeBuiltOn(slot->GetLastBuildingId());
    case kKindSwap:
        // A swap accepts an unlocked spot whether it is empty or built on. Its type is not tested
        // here; GetEligibleSlots has already narrowed the spots to the entity's type through its
        // lookup.
        return true;
    default:
        return false;
    }
}

// Looks only at spots filed under the entity's miSecondId, then filters them with IsSlotEligible.
// A null entity gives an empty list, so callers need to test just for emptiness.
std::vector<MapSlotDefinition*> VillageScene::GetEligibleSlots(const EntityDefinition* entity, int kind)
{
    std::vector<MapSlotDefinition*> slots;
    if (entity == nullptr)
        return slots;
    const auto range = mmSlotsByType.equal_range(entity->miSecondId);
    for (auto it = range.first; it != range.second; ++it)
        if (IsSlotEligible(it->second, entity, kind))
            slots.push_back(it->second);
    return slots;
}

bool VillageScene::HasSpotFor(const EntityDefinition* entity)
{
    if (entity == nullptr)
        return false;
    // An entity with an empty mvBuildOn goes on a free spot, one with entries replaces a standing
    // building. StartBuildMode makes the same choice; if the two differed, a building could be
    // reported as placeable and then get no markers.
    const int kind = entity->mvBuildOn.empty() ? kKindBuild : kKindUpgrade;
    const auto range = mmSlotsByType.equal_range(entity->miSecondId);
    return std::any_of(range.first, range.second, [&](const auto& spot) { return IsSlotEligible(spot.second, entity, kind); });
}

// Takes the first eligible spot in the order of mmSlotsByType, with no regard to where it lies on
// the map.
MapSlotDefinition* VillageScene::FindSlotForEntity(const EntityDefinition* entity, int kind)
{
    const std::vector<MapSlotDefinition*> slots = GetEligibleSlots(entity, kind);
    return slots.empty() ? nullptr : slots.front();
}

// Unlike IsSlotEligible this takes no kind: CanBeBuiltOn gets the spot's last building id whether
// or not a building stands there, so one test serves both new buildings and upgrades.
bool VillageScene::CanBuildOnSlot(MapSlotDefinition* slot, const EntityDefinition* entity)
{
    return slot != nullptr && entity != nullptr && slot->mbUnlocked && slot->miSpotType == entity->miSecondId &&
           entity->CanBeBuiltOn(slot->GetLastBuildingId());
}

// Answers which offered building would open a spot for an entity that has none free. Example: the
// entity's only empty spot is locked with miUnlockGroupId 7, the spot found under 7 in
// mmSlotsByUnlocksGroup has type 501, so the first offered building with miSecondId 501 is
// returned. Upgrades give null, since they need a standing building and not a free spot.
const EntityDefinition* VillageScene::GetEntityUnlockingSpotFor(const EntityDefinition* entity)
{
    if (entity == nullptr || !entity->mvBuildOn.empty() || mpVillageDefinition == nullptr)
        return nullptr;
    std::vector<MapSlotDefinition*> locked;
    const auto range = mmSlotsByType.equal_range(entity->miSecondId);
    for (auto it = range.first; it != range.second; ++it)
    {
        MapSlotDefinition* slot = it->second;
        if (slot->HasBuilding())
            continue;
        // One empty, unlocked spot is enough to end the search: the entity can be placed already,
        // so nothing has to be unlocked for it.
        if (slot->mbUnlocked)
            return nullptr;
        locked.push_back(slot);
    }
    std::vector<MapSlotDefinition*> unlocking;
    for (MapSlotDefinition* slot : locked)
    {
        // A group that no spot unlocks is passed over. If this holds for every locked spot, the
        // list stays empty and the result is null.
        const auto found = mmSlotsByUnlocksGroup.find(slot->miUnlockGroupId);
        if (found != mmSlotsByUnlocksGroup.end())
            unlocking.push_back(found->second);
    }
    for (MapSlotDefinition* slot : unlocking)
        for (const EntityDefinition* building : mpVillageDefinition->GetBuildingsOffered())
            if (building != nullptr && building->miSecondId == slot->miSpotType)
                return building;
    return nullptr;
}

// ---- Markers ----

bool VillageScene::ShowSpotMarkers(const EntityDefinition* entity, int kind, bool fadeIn)
{
    const char* frame = kind == kKindBuild     ? "map_marker_build.png"
                        : kind == kKindUpgrade ? "map_marker_upgrade.png"
                                               : "map_marker_swap.png";
    const std::vector<MapSlotDefinition*> slots = GetEligibleSlots(entity, kind);
    for (MapSlotDefinition* slot : slots)
    {
        engine::Sprite* marker = engine::Sprite::createWithSpriteFrameName(frame);
        if (marker == nullptr)
        {
            engine::log("VillageScene: the spot marker %s is missing", frame);
            // An empty sprite stands in for a missing picture, so the spot still gets its entry in
            // mmSpotMarkers and a child in the layer that ScrollToNearestMarker can find.
            marker = engine::Sprite::create();
        }
        marker->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // The marker is anchored at the middle of its bottom edge, and that edge is put 20 units
        // below the spot's position.
        marker->setPosition(slot->mPosition + engine::Vec2(0.0f, -kMarkerLift));
        marker->setRotation(slot->mfRotation);
        mpMapTopLayer->addChild(marker, 0);
        // PreviewOnSlot and ClearPreview use this entry to fade the marker of the previewed spot
        // out and in again.
        mmSpotMarkers[slot] = marker;
        if (fadeIn)
        {
            // The marker has to start transparent, because otherwise it would be drawn at full
            // opacity before the fade begins.
            marker->setOpacity(0);
            marker->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(kMarkerFade)));
        }
    }
    return !slots.empty();
}

// Empties the marker layer, at once or with a fade of 0.2 seconds. Everything in the layer goes,
// not just the sprites listed in mmSpotMarkers.
void VillageScene::RemoveSpotMarkers(bool animated)
{
    if (mpMapTopLayer != nullptr)
    {
        if (animated)
        {
            // Each child removes itself in a later callback, when its fade is over, so the list of
            // children does not change while this loop walks it.
            for (engine::Node* child : mpMapTopLayer->getChildren())
                child->runAction(engine::Sequence::create(
                    engine::EaseSineInOut::create(engine::FadeTo::create(kMarkerFade, 0)),
                    engine::CallFunc::create([child] { child->removeFromParentAndCleanup(true); })));
        }
        else
        {
            mpMapTopLayer->removeAllChildrenWithCleanup(true);
        }
    }
    // The map is emptied now even if the sprites are still fading. A later ClearPreview then finds
    // no marker and cannot fade one back in that is about to be removed.
    mmSpotMarkers.clear();
    mpSwapPriceButton = nullptr;
}

void VillageScene::ScrollToNearestMarker()
{
    if (mpMapTopLayer == nullptr || mpMapNode == nullptr)
        return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = mpMapNode->convertToNodeSpace(director->getVisibleOrigin());
    // Middle of the visible area, measured in the map's own space. With an origin at x 300 and a
    // visible width of 1000 the line is at 800: a nearest marker at 860 is 60 away and the map
    // stays still, one at 900 is 100 away, more than 75, and is scrolled to. Only the horizontal
    // distance counts.
    const float centreLine = origin.x + director->getVisibleSize().width / 2.0f;
    engine::Node* nearest = nullptr;
    float best = 0.0f;
    for (engine::Node* child : mpMapTopLayer->getChildren())
    {
        const engine::Rect box = child->getBoundingBox();
        const float distance = std::fabs(box.getMidX() - centreLine);
        if (nearest == nullptr || distance < best)
        {
            nearest = child;
            best = distance;
        }
    }
    if (nearest != nullptr && best > kScrollThreshold)
        ScrollToNode(nearest);
}

// ---- Build mode ----

void VillageScene::StartBuildMode(const EntityDefinition* entity, bool buyWithCurrency)
{
    if (!mbNotificationsShowing)
    {
        mbNotificationsShowing = true;
        HideBuildingIndicators();
    }
    // Build mode starts only from normal mode, so a running build or swap keeps its entity and its
    // markers.
    if (meCurrentMode != kVillageModeNormal || entity == nullptr)
        return;
    // The mode is set before the markers are requested. If no spot is found, EndBuildMode has to
    // undo the start, and it returns at once in any mode other than build.
    meCurrentMode = kVillageModeBuild;
    mpEntityToBuild = entity;
    mbBuyWithCurrency = buyWithCurrency;

    const int kind = entity->mvBuildOn.empty() ? kKindBuild : kKindUpgrade;
    if (!ShowSpotMarkers(entity, kind, true))
    {
        char text[64];
        std::snprintf(text, sizeof text, "No spot found for group: %i", entity->miSecondId);
        engine::showMessageBox(text, "Build entity error");
        EndBuildMode(false);
        return;
    }
    HideBuildingIcons();
    HideInterfaceForSwapAndBuildMode();
    HideBuildingIndicators();
    if (mpNotificationBar != nullptr)
    {
        mpNotificationBar->setContent(kind == kKindUpgrade ? mpUpgradeMarker : mpBuildMarker);
        mpNotificationBar->setVisible(true);
        mpNotificationBar->show();
    }
    ScrollToNearestMarker();

    // The scene holds one reference to the preview graphic and gives up the former one before
    // making the next. The graphic is never added to a parent here, so the retain below is what
    // keeps it alive until EndBuildMode.
    if (mpPreviewGraphic != nullptr)
        mpPreviewGraphic->release();
    mpPreviewGraphic = nullptr;
    if (const Config* config = Config::GetInstance())
        mpPreviewGraphic = config->CreateEntityGraphicalRepresentation(entity, true);
    if (mpPreviewGraphic != nullptr)
    {
        mpPreviewGraphic->retain();
        // Both offsets are kept because PreviewOnSlot places a rendered sprite, which knows
        // nothing of the ground or depth offset of the graphic it was drawn from.
        mPreviewGroundOffset = mpPreviewGraphic->GetGroundOffset();
        miPreviewDepthOffset = mpPreviewGraphic->GetDepthOffset();
    }
    if (!wasTutorialPlayed(kTutorialSwipe) && mpVillageDefinition->GetId() == 3)
        playTutorial(this, kTutorialSwipe);
    postEvent("MRWEventType::kMRWEventBuildModeStarted", kMRWEventBuildModeStarted);
}

void VillageScene::EndBuildMode(bool cancelled)
{
    if (meCurrentMode != kVillageModeBuild)
        return;
    VillageDefinition* village = mpVillageDefinition;
    village->CollectPuzzleGroups();
    RefreshAndShowBuildingIcons();
    ShowInterfaceForSwapAndBuildMode();
    ShowBuildingIndicators();
    CreateCaravan();
    if (mpNotificationBar != nullptr)
        mpNotificationBar->hide();
    // This must run while the mode is still build, since ClearPreview reads the mode to decide how
    // to restore the spot, and before the sprite is removed below.
    ClearPreview();
    if (mpBuildConfirmSprite != nullptr)
        mpBuildConfirmSprite->removeFromParentAndCleanup(true);
    mpBuildConfirmSprite = nullptr;
    RemoveSpotMarkers(true);

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // Village, profile and timers are written inside one transaction, so the purchase, the new
    // building and its timer are handed to the cloud save together.
    saves->startSaveTransaction();
    SaveVillageScene();
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
        profile->Save();
    if (TimeManager* time = TimeManager::GetInstance())
        time->Save(false);
    saves->finishSaveTransaction();

    const int villageId = village->GetId();
    // Without a profile the status is taken as 0, which is neither 3 nor 4, so a missing profile
    // does not hold back the lesson for the fifth village.
    const int villageFiveStatus = profile != nullptr ? profile->GetVillageStatus(5) : 0;
    if (villageId == 1)
    {
        if (!cancelled && mpSelectedDefinition != nullptr && mpSelectedDefinition->miSpotType == kWorkshopSpotType)
            playTutorial(this, kTutorialChallengesTab);
        // The fields lesson comes only after the challenges one, so its twin for a village with
        // nothing left to build is asked first: asked second, it could never be reached.
        else if (wasTutorialPlayed(kTutorialEnteringFields))
            playTutorial(this, kTutorialNothingToBuild);
        else if (wasTutorialPlayed(kTutorialChallengesTab))
            playTutorial(this, kTutorialEnteringFields);
    }
    // The lesson depends on the entity just handled, so this test has to come before
    // mpEntityToBuild is cleared.
    if (villageId == 5 && mpEntityToBuild != nullptr && mpEntityToBuild->GetId() == kWatchtowerEntity &&
        villageFiveStatus != 3 && villageFiveStatus != 4)
        playTutorial(this, kTutorialFifthVillage);

    // Keeps the entity for the event at the end, because the field is reset before that event is
    // posted.
    const EntityDefinition* built = mpEntityToBuild;
    mpEntityToBuild = nullptr;
    mpSelectedDefinition = nullptr;
    if (mpPreviewGraphic != nullptr)
        mpPreviewGraphic->release();
    mpPreviewGraphic = nullptr;
    meCurrentMode = kVillageModeNormal;

    // If banners are still queued, the notification state is left as it is, and only an empty
    // queue resets it here.
    const PNManager* banners = PNManager::GetInstance();
    if (banners == nullptr || !banners->HasQueuedNotifications())
        SetNotificationsShowing(false);
    SetNotificationsAllowed(true);
    if (cancelled)
        postEvent("BuildModeCancelled", kMRWEventBuildModeCancelled);
    else
        postEvent("MRWEventType::kMRWEventBuildModeEnded", kMRWEventBuildModeEnded,
                  new MRWEventData<BaseEntity*>(const_cast<EntityDefinition*>(built)));
}

void VillageScene::OnSlotTapped(MapSlotDefinition* slot)
{
    LifecycleLog::Record("VillageScene::OnSlotTapped " + std::to_string(slot != nullptr ? slot->miId : -1));
    if (slot == nullptr)
        return;
    switch (meCurrentMode)
    {
    case kVillageModeBuild:
        // From the second tap until the construction sequence is over, about 2.8 seconds, taps on
        // spots are ignored. Otherwise the same purchase could be placed twice.
        if (mbConstructionUnderway)
            return;
        // PreviewOnSlot takes no spot as an argument and reads this field, so it has to be set
        // before that call.
        mpSelectedDefinition = slot;
        if (!CanBuildOnSlot(slot, mpEntityToBuild))
            return;
        // mpBuildConfirmSlot holds the spot that shows the preview. Tapping spot A and then spot B
        // moves the preview to B, and a further tap on B builds there.
        if (mpBuildConfirmSlot == slot)
        {
            BuildEntity(slot, mpEntityToBuild, false, true);
        }
        else
        {
            SoundPlayHook::PlaySound(kSoundSpotChosen, false, 0.0f, 1.0f);
            PreviewOnSlot(false);
            if (mpNotificationBar != nullptr)
            {
                mpNotificationBar->setInteractiveContent(mpConfirmMarker);
                mpNotificationBar->show();
            }
        }
        postEvent("SelectedBuildingSlot", kMRWEventSelectedBuildingSlot);
        break;
    case kVillageModeSwap:
        OnSwapSlotTapped(slot);
        break;
    default:
        if (slot->HasBuilding())
            onBuildingClicked(slot);
        break;
    }
}

// ---- Preview ----

bool VillageScene::HasDefaultPrimaryColor(MapSlotDefinition* slot)
{
    // Tells whether the spot still wears the colour its standing building came with. Without a
    // spot or a graphic the answer is yes, as there is no repainting to keep; a graphic without an
    // entity counts as not default.
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        return true;
    const BaseEntity* entity = slot->mpBuildingGraphic->GetEntity();
    return entity != nullptr && slot->mFirstColor == entity->GetPrimaryColor();
}

bool VillageScene::HasDefaultSecondaryColor(MapSlotDefinition* slot)
{
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        return true;
    const BaseEntity* entity = slot->mpBuildingGraphic->GetEntity();
    return entity != nullptr && slot->mSecondColor == entity->GetSecondaryColor();
}

void VillageScene::PreviewOnSlot(bool withoutPriceButton)
{
    // Restores the spot previewed before, if there was one. This has to happen before the new spot
    // is stored, because ClearPreview works on mpBuildConfirmSlot and sets it to null.
    ClearPreview();
    MapSlotDefinition* slot = mpSelectedDefinition;
    mpBuildConfirmSlot = slot;
    if (slot == nullptr)
        return;
    if (meCurrentMode == kVillageModeBuild && mpPreviewGraphic != nullptr && mpEntityToBuild != nullptr)
    {
        const bool built = slot->HasBuilding();
        // A colour that was changed on the standing building is carried over to the preview, while
        // a default one gives way to the new building's own. PlaceBuilding follows the same rule,
        // so the preview shows the colours the upgrade will have.
        mpPreviewGraphic->SetPrimaryColor(built && !HasDefaultPrimaryColor(slot) ? slot->mFirstColor
                                                                                  : mpEntityToBuild->GetPrimaryColor());
        mpPreviewGraphic->SetSecondaryColor(built && !HasDefaultSecondaryColor(slot) ? slot->mSecondColor
                                                                                      : mpEntityToBuild->GetSecondaryColor());
    }
    // ClearPreview only hid the former sprite, so it is taken off the map here before its pointer
    // is replaced.
    if (mpBuildConfirmSprite != nullptr)
        mpBuildConfirmSprite->removeFromParentAndCleanup(true);
    mpBuildConfirmSprite = CreatePreviewSprite(mpPreviewGraphic);
    if (mpBuildConfirmSprite != nullptr)
    {
        mpMapNode->addChild(mpBuildConfirmSprite);
        mpBuildConfirmSprite->setPosition(slot->mPosition + mPreviewGroundOffset);
        // Things lower on the map are drawn in front. With a depth offset of 10, a spot at y 300
        // gets order -290 and one at y 200 gets -190, so the second covers the first. Buildings
        // use the same formula, which sorts the preview among them.
        mpBuildConfirmSprite->setLocalZOrder(static_cast<int>(static_cast<float>(miPreviewDepthOffset) - slot->mPosition.y));
        mpBuildConfirmSprite->setRotation(slot->mfRotation);
        mpBuildConfirmSprite->setVisible(true);
    }
    const auto marker = mmSpotMarkers.find(slot);
    if (marker != mmSpotMarkers.end())
        marker->second->runAction(engine::EaseSineInOut::create(engine::FadeOut::create(kMarkerFade)));
    HideRemoveGroupItems(slot, true);
    // The standing building is hidden so that it does not show through the translucent preview.
    // ClearPreview makes it visible again. In swap mode it stays visible, and PreviewSwapOnSlot
    // handles the rest.
    if (slot->HasBuilding() && slot->mpBuildingGraphic != nullptr && meCurrentMode != kVillageModeSwap)
        slot->mpBuildingGraphic->setVisible(false);
    if (meCurrentMode == kVillageModeSwap)
        PreviewSwapOnSlot(withoutPriceButton);
}

// Draws the graphic into a texture and returns a sprite of it, so the whole building can fade as
// one picture rather than part by part. Returns null if there is no graphic, its size is below one
// unit, or the texture cannot be made. The sprite comes back hidden, and the caller has to place
// and show it.
engine::Sprite* VillageScene::CreatePreviewSprite(EntityGraphicalRepresentation* graphic)
{
    if (graphic == nullptr)
        return nullptr;
    const engine::Size size = graphic->getContentSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    engine::RenderTexture* target = width > 0 && height > 0 ? engine::RenderTexture::create(width, height) : nullptr;
    if (target == nullptr)
    {
        engine::log("VillageScene: no preview picture of %d x %d", width, height);
        return nullptr;
    }
    const engine::Vec2 anchor = graphic->getAnchorPoint();
    engine::Mat4 translation;
    // With its position at zero, a node is drawn around its anchor. A graphic 200 wide with anchor
    // x 0.5 would reach from -100 to 100 and lose its left half, so it is shifted right by 100 to
    // fill the texture from 0 to 200.
    engine::Mat4::createTranslation(anchor.x * size.width, anchor.y * size.height, 0, &translation);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // The graphic is drawn where it stands in its own space, whatever its position.
    const engine::Vec2 position = graphic->getPosition();
    const float rotation = graphic->getRotation();
    graphic->setPosition(engine::Vec2::ZERO);
    graphic->setRotation(0.0f);
    target->beginWithClear(0, 0, 0, 0);
    graphic->visit(renderer, translation, true);
    target->end();
    // Carries out the queued drawing now, so the texture is filled before the sprite is used.
    renderer->render();
    graphic->setPosition(position);
    graphic->setRotation(rotation);

    engine::Sprite* sprite = target->getSprite();
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // Colours in a rendered texture are already multiplied by their alpha. Opacity therefore has
    // to scale the colour channels as well, or the faded edges would look too bright.
    sprite->setOpacityModifyRGB(true);
    // The sprite is a child of the render texture, which is released soon after this call. The
    // extra reference keeps the sprite alive while it is detached, and autorelease then leaves it
    // to the caller's addChild to hold it.
    sprite->retain();
    sprite->removeFromParentAndCleanup(false);
    sprite->autorelease();
    sprite->setVisible(false);
    // Starts at the first value passed to the pulsing action, so the opacity does not jump when
    // the action begins.
    sprite->setOpacity(96);
    sprite->runAction(PulsateOpacity::create(96, 144));
    return sprite;
}

// Undoes what PreviewOnSlot did to the previewed spot. Once mpBuildConfirmSlot is null, a further
// call merely hides the sprite, so it can be called repeatedly.
void VillageScene::ClearPreview()
{
    if (mpBuildConfirmSlot != nullptr)
    {
        MapSlotDefinition* slot = mpBuildConfirmSlot;
        if (slot->HasBuilding() && slot->mpBuildingGraphic != nullptr)
        {
            if (meCurrentMode != kVillageModeSwap)
            {
                slot->mpBuildingGraphic->setVisible(true);
            }
            else
            {
                EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
                // In swap mode the building may have been moved for the preview, so its position
                // and drawing order are computed again from its own spot.
                graphic->setPosition(slot->mPosition + graphic->GetGroundOffset());
                graphic->setLocalZOrder(static_cast<int>(static_cast<float>(graphic->GetDepthOffset()) - slot->mPosition.y));
                RestoreRemoveGroupItems(mpSlotToSwap, true);
            }
        }
        // The items cleared for the preview return only if no visible building stands on the spot.
        // After PlaceBuilding the new building is visible, so they stay hidden beneath it.
        if (!slot->HasBuilding() || slot->mpBuildingGraphic == nullptr || !slot->mpBuildingGraphic->isVisible())
            RestoreRemoveGroupItems(slot, true);
        // The marker can already be gone: the construction step empties mmSpotMarkers before
        // PlaceBuilding gets here.
        const auto marker = mmSpotMarkers.find(slot);
        if (marker != mmSpotMarkers.end())
            marker->second->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(kMarkerFade)));
        mpBuildConfirmSlot = nullptr;
    }
    if (mpBuildConfirmSprite != nullptr)
        mpBuildConfirmSprite->setVisible(false);
}

// ---- The interface around the modes ----

void VillageScene::HideInterfaceForSwapAndBuildMode()
{
    SetNotificationsAllowed(false);
    // The bar is sent away only in states 0 and 1, and ShowInterfaceForSwapAndBuildMode brings it
    // back only in states 2 and 3, so neither call acts on a bar that the other is meant to
    // handle.
    if (mpBottomMenuBar != nullptr && (mpBottomMenuBar->GetShowState() == 0 || mpBottomMenuBar->GetShowState() == 1))
        mpBottomMenuBar->Hide();
    TopBar* top = GetTopBar();
    // The visible flag records whether the back menu is on screen. It is cleared only when the
    // slide up is over, because clearing it first would make the menu vanish without moving.
    if (top != nullptr && top->mpBackMenu != nullptr && top->mpBackMenu->isVisible())
    {
        engine::Node* back = top->mpBackMenu;
        back->runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveBy::create(kBarSlideDuration, engine::Vec2(0.0f, kBarSlide)), 0.3f),
            engine::CallFunc::create([back] { back->setVisible(false); })));
    }
}

void VillageScene::ShowInterfaceForSwapAndBuildMode()
{
    if (mpBottomMenuBar != nullptr && (mpBottomMenuBar->GetShowState() == 2 || mpBottomMenuBar->GetShowState() == 3))
    {
        mpBottomMenuBar->Show();
        // Notifications wait for the 0.3 seconds the interface takes to slide back, so a banner
        // does not appear over moving bars.
        runAction(engine::Sequence::create(engine::DelayTime::create(kBarSlideDuration),
                                           engine::CallFunc::create([this] { SetNotificationsAllowed(true); })));
    }
    TopBar* top = GetTopBar();
    if (top != nullptr && top->mpBackMenu != nullptr && !top->mpBackMenu->isVisible())
    {
        top->mpBackMenu->setVisible(true);
        top->mpBackMenu->runAction(
            engine::EaseIn::create(engine::MoveBy::create(kBarSlideDuration, engine::Vec2(0.0f, -kBarSlide)), 0.3f));
    }
}

void VillageScene::SetInteractive(bool interactive)
{
    // Once a callback for the next scene is set, the map cannot be made interactive again, while
    // switching it off still works.
    if (mbSpotsInteractive == interactive || (interactive && mfnNextSceneCallback))
        return;
    // The menu has to be closed before the flag changes, because CloseBuildingMenu does nothing
    // when mbSpotsInteractive is already false.
    if (!interactive)
        CloseBuildingMenu();
    mbSpotsInteractive = interactive;
    if (mpBuildingIconsMenu != nullptr)
        mpBuildingIconsMenu->setEnabled(interactive);
}

void VillageScene::CloseBuildingMenu()
{
    if (!mbSpotsInteractive)
        return;
    if (mpBuildingMenu != nullptr)
        mpBuildingMenu->Close();
    mpBuildingMenu = nullptr;
    mpContextMenuSlot = nullptr;
}

void VillageScene::SetInterfaceVisible(bool visible)
{
    // Calls that would not change the state end here. The slides below are relative moves, and
    // repeating one would push the top bar further than its counterpart brings it back.
    if (mbTouchEnabled == visible)
        return;
    mbTouchEnabled = visible;
    TopBar* top = GetTopBar();
    if (visible)
    {
        if (mpBottomMenuBar != nullptr && (mpBottomMenuBar->GetShowState() == 2 || mpBottomMenuBar->GetShowState() == 3))
            mpBottomMenuBar->Show();
        if (top != nullptr && !top->isVisible())
        {
            // The bar is made visible first so that its slide down can be seen; the hiding branch
            // does the reverse and clears the flag after the slide.
            top->setVisible(true);
            top->runAction(
                engine::EaseIn::create(engine::MoveBy::create(kBarSlideDuration, engine::Vec2(0.0f, -kBarSlide)), 0.3f));
        }
        RefreshAndShowBuildingIcons();
        ShowBuildingIndicators();
    }
    else
    {
        if (mpBottomMenuBar != nullptr && (mpBottomMenuBar->GetShowState() == 0 || mpBottomMenuBar->GetShowState() == 1))
            mpBottomMenuBar->Hide();
        if (top != nullptr && top->isVisible())
            top->runAction(engine::Sequence::create(
                engine::EaseOut::create(engine::MoveBy::create(kBarSlideDuration, engine::Vec2(0.0f, kBarSlide)), 0.3f),
                engine::CallFunc::create([top] { top->setVisible(false); })));
        HideBuildingIcons();
        HideBuildingIndicators();
    }
}

void VillageScene::HideBuildingIcons()
{
    // Hides the icons one by one and leaves the menu node itself visible. HideUI hides the menu
    // node instead, so the two do not undo each other.
    if (mpBuildingIconsMenu == nullptr)
        return;
    for (engine::Node* child : mpBuildingIconsMenu->getChildren())
        child->setVisible(false);
}

void VillageScene::EnableBuildingIcons()
{
    if (mpBuildingIconsMenu == nullptr)
        return;
    for (engine::Node* child : mpBuildingIconsMenu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child))
            item->setEnabled(true);
}

void VillageScene::HideBuildingIndicators()
{
    // Besides hiding the indicators that exist now, the flag records that they should be hidden,
    // for indicators made later.
    mbIconsHidden = true;
    for (const auto& entry : mmSlots)
        if (entry.second->HasBuilding())
            setIndicatorVisible(entry.second, false);
}

void VillageScene::ShowBuildingIndicators()
{
    mbIconsHidden = false;
    // The ad marker needs availability known from an earlier call. When it is not yet known, this
    // call just asks the service and stores the answer, and a later call makes the marker.
    if (mbAdsAvailable)
    {
        ShowAdMarker(kAdBuilding);
        if (Profile* profile = Profile::GetInstance())
            profile->NoAdDialogShown = false;
    }
    else
    {
        using marrowick::korvalle::ads::AdService;
        AdService* ads = AdService::GetInstance();
        mbAdsAvailable = ads != nullptr && ads->IsAdAvailable(marrowick::korvalle::ads::kSorceressTag, true);
    }
    // Build and swap mode show the indicators before they end: an ad marker made for a hut just
    // built starts hidden there, and is shown with the rest.
    for (const auto& entry : mmSlots)
        if (entry.second->HasBuilding())
            setIndicatorVisible(entry.second, true);
}

void VillageScene::HideUI()
{
    // Switches the nodes off at once, without slides, and leaves mbTouchEnabled alone. ShowUI goes
    // through the same list, so a node added to one has to be added to the other. The casts are
    // needed because the list must have a single element type.
    for (engine::Node* node : {static_cast<engine::Node*>(mpBottomMenuBar), static_cast<engine::Node*>(GetTopBar()),
                               static_cast<engine::Node*>(mpBuildingIconsMenu), mpOverlayLayer, mpMapTopLayer})
        if (node != nullptr)
            node->setVisible(false);
    HideBuildingIndicators();
}

void VillageScene::ShowUI()
{
    for (engine::Node* node : {static_cast<engine::Node*>(mpBottomMenuBar), static_cast<engine::Node*>(GetTopBar()),
                               static_cast<engine::Node*>(mpBuildingIconsMenu), mpOverlayLayer, mpMapTopLayer})
        if (node != nullptr)
            node->setVisible(true);
    ShowBuildingIndicators();
}

void VillageScene::SaveVillageScene()
{
    // Success stays silent. Statuses 1 and 3 have their own texts, and the remaining ones share
    // the last.
    const SaveLoadOperationStatus status = Save();
    if (status == SaveLoadOperationStatus::Success)
        return;
    const int code = static_cast<int>(status);
    engine::showMessageBox(code == 1   ? "Could not save the village to the specified file"
                           : code == 3 ? "Failure while saving the village"
                                       : "Unknown error while saving the village",
                           "Oops!");
}

// ---- Construction ----

void VillageScene::RestoreRemoveGroupItems(MapSlotDefinition* slot, bool animated)
{
    // A spot with neither a remove group nor an unlocks group has nothing to restore.
    if (slot == nullptr || (slot->miRemoveGroupId == -1 && slot->miUnlocksGroupId == -1))
        return;
    const auto spots = mmSlotsByRemoveGroup.equal_range(slot->miRemoveGroupId);
    // Several spots can clear the same items. If two spots share group 4 and one still shows a
    // building, clearing a preview on the other must not bring the items back under that building.
    for (auto it = spots.first; it != spots.second; ++it)
        if (it->second->HasBuilding() && it->second->mpBuildingGraphic != nullptr && it->second->mpBuildingGraphic->isVisible())
            return;
    std::vector<engine::Node*> nodes;
    const auto items = mmItemsByRemoveGroup.equal_range(slot->miRemoveGroupId);
    for (auto it = items.first; it != items.second; ++it)
        nodes.push_back(it->second);
    SetItemsVisible(nodes, true, animated);
}

// Builds the entity on the spot, either at once or as a timed sequence. Both ways run the same
// four steps in the same order: count, place, start the timer, apply the effects. Placing comes
// before the timer, which reads the building id from the spot, and the effects come last because
// they may end build mode.
void VillageScene::BuildEntity(MapSlotDefinition* slot, const EntityDefinition* entity, bool placedWithoutPurchase,
                               bool animated)
{
    const EntityDefinition* const entityToBuild = entity;
    ENGINE_ASSERT(entityToBuild);
    if (mpVillageDefinition == nullptr || slot == nullptr)
        return;
    const Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* graphic =
        config != nullptr ? config->CreateEntityGraphicalRepresentation(entity, true) : nullptr;
    if (graphic == nullptr)
    {
        engine::log("VillageScene: building %d has no graphic; it is not built", entity->GetId());
        return;
    }
    graphic->setPosition(slot->mPosition + graphic->GetGroundOffset());
    graphic->setRotation(slot->mfRotation);
    // This reference keeps the graphic alive until PlaceBuilding adds it to the map and releases
    // it. In the animated case that is two seconds later, and until then it has no parent.
    graphic->retain();

    // Both ways enter the building in the village history, but the profile counts only those that
    // were purchased.
    const auto count = [this, entity, placedWithoutPurchase] {
        if (!placedWithoutPurchase)
            if (Profile* profile = Profile::GetInstance())
                profile->CountBuildingBuilt(mpVillageDefinition->GetId(), entity->GetId());
        mpVillageDefinition->AddToBuildingsHistory(entity->GetId());
    };
    if (!animated)
    {
        count();
        PlaceBuilding(slot, entity, graphic, false);
        StartBuildingBonusTimer(placedWithoutPurchase, entity, slot);
        ApplyBuildingEffects(slot, entity, placedWithoutPurchase, mbBuyWithCurrency);
        return;
    }

    const auto construction = [this, slot, graphic] {
        SetInteractive(false);
        SetNotificationsAllowed(false);
        RemoveSpotMarkers(true);
        if (mpNotificationBar != nullptr)
            mpNotificationBar->hide();
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/build_animation.sam");
        SamAnim::SamAnimNode* animation = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
        if (animation == nullptr)
        {
            engine::log("VillageScene: the construction animation is missing");
        }
        else
        {
            const engine::Vec2 ground = graphic->GetGroundOffset();
            animation->setPosition(slot->mPosition + ground);
            // The larger of two drawing orders, plus one, puts the animation in front of the
            // building. With y 100, a ground offset of -5 and a depth offset of 10, the orders are
            // -95 and -90, so the animation gets -89 while the building gets -90.
            const float depth = std::max(-slot->mPosition.y - ground.y,
                                         static_cast<float>(graphic->GetDepthOffset()) - slot->mPosition.y);
            mpMapNode->addChild(animation, static_cast<int>(depth) + 1);
            const engine::Size size = graphic->getContentSize();
            // The animation is enlarged to cover big buildings and is never shrunk. A graphic of
            // 300 by 150 gives the largest of 1, 1.5 and 1, so the scale is 1.5.
            animation->setScale(std::max({1.0f, size.width / 200.0f, size.height / 150.0f}));
            animation->PlaySectionOnceAndRemove("build");
        }
        SoundPlayHook::PlaySound(kSoundConstruction, false, 0.0f, 1.0f);
    };
    // Set now, not in the first step: a second tap in the same frame must not build twice.
    mbConstructionUnderway = true;
    // The choice of payment is copied now. StartBuildMode and ConstructNextBuilding both write the
    // field, and a change during the sequence must not alter how this building is paid for.
    const bool buyWithCurrency = mbBuyWithCurrency;
    // Counting and the animation start at once, the building appears after 2 seconds while the
    // animation can still cover the change, and timer, effects and payment follow at 2.8 seconds.
    runAction(engine::Sequence::create(
        engine::CallFunc::create([count, construction] {
            count();
            construction();
        }),
        engine::DelayTime::create(2.0f),
        engine::CallFunc::create([this, slot, entity, graphic] { PlaceBuilding(slot, entity, graphic, true); }),
        engine::DelayTime::create(0.8f), engine::CallFunc::create([this, slot, entity, placedWithoutPurchase, buyWithCurrency] {
            mbConstructionUnderway = false;
            StartBuildingBonusTimer(placedWithoutPurchase, entity, slot);
            SetInteractive(true);
            ApplyBuildingEffects(slot, entity, placedWithoutPurchase, buyWithCurrency);
            // A purchase made during construction has waited until here. ApplyBuildingEffects has
            // ended build mode for the bought building, so StartBuildMode finds normal mode and
            // accepts the next one. The field is cleared first so the purchase is started only
            // once.
            if (const EntityDefinition* next = mpPurchaseAfterConstruction)
            {
                mpPurchaseAfterConstruction = nullptr;
                StartBuildMode(next, mbPurchaseAfterConstructionWithCurrency);
            }
        })));
}

// Takes over the reference that BuildEntity holds on the graphic and makes the graphic the spot's
// building, replacing one that stands there.
void VillageScene::PlaceBuilding(MapSlotDefinition* slot, const EntityDefinition* entity,
                                 EntityGraphicalRepresentation* graphic, bool animated)
{
    if (!slot->HasBuilding())
    {
        slot->mFirstColor = entity->GetPrimaryColor();
        slot->mSecondColor = entity->GetSecondaryColor();
    }
    else
    {
        // A repainted colour survives an upgrade, a default one changes to the new building's. The
        // comparison needs the old graphic's entity, so it has to come before the graphic is
        // replaced.
        if (HasDefaultPrimaryColor(slot))
            slot->mFirstColor = entity->GetPrimaryColor();
        if (HasDefaultSecondaryColor(slot))
            slot->mSecondColor = entity->GetSecondaryColor();
    }
    if (slot->mpBuildingGraphic != nullptr)
    {
        // The label is a child of the signpost graphic, so both pointers are dropped before the
        // graphic goes. Otherwise SetSignpostText would write to a destroyed label.
        if (slot->mpBuildingGraphic == mpSignpostNode)
        {
            mpSignpostNode = nullptr;
            mpSignpostLabel = nullptr;
        }
        slot->mpBuildingGraphic->removeFromParentAndCleanup(true);
    }
    slot->mpBuildingGraphic = graphic;
    mpMapNode->addChild(graphic, static_cast<int>(static_cast<float>(graphic->GetDepthOffset()) - slot->mPosition.y));
    slot->mvBuildingHistory.push_back(entity->GetId());
    ApplySlotColors(slot);
    // The map node holds the graphic by now, which makes the reference from BuildEntity
    // unnecessary. Releasing it before addChild could destroy the graphic.
    graphic->release();
    HideRemoveGroupItems(slot, animated);
    ShowUnlockedGroupItems(slot, animated);
    ClearPreview();

    if (entity->GetId() != kSmallSignpostEntity && entity->GetId() != kSignpostEntity)
        return;
    mpSignpostNode = graphic;
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    mpSignpostLabel = texts != nullptr ? texts->CreateLabel("", 3, engine::TextHAlignment::CENTER, 0) : engine::Label::create();
    mpSignpostLabel->setTextColor(engine::Color4B(92, 43, 0, 255));
    mpSignpostLabel->enableShadow(engine::Color4B(233, 211, 177, 255), engine::Size(0.0f, -1.0f), 2);
    const engine::Size size = graphic->getContentSize();
    mpSignpostLabel->setPosition(size.width * 0.51f, size.height * 0.69f);
    // The highest possible order draws the text in front of everything else in the signpost
    // graphic.
    graphic->addChild(mpSignpostLabel, INT_MAX);
    Profile* profile = Profile::GetInstance();
    const int villageId = mpVillageDefinition->GetId();
    std::string name = profile != nullptr ? profile->GetVillageName(villageId) : std::string();
    // A village without a name in the profile takes the localised name of its land spot, which is
    // also stored in the profile, so later reads find it there.
    if (name.empty())
    {
        const Config* config = Config::GetInstance();
        const LandSpotDefinition* spot = config != nullptr ? config->GetLandSpotDefinitionOfVillage(villageId) : nullptr;
        if (spot != nullptr && texts != nullptr)
            name = texts->GetString(spot->msName);
        if (profile != nullptr && !name.empty())
            profile->SetVillageName(villageId, name);
    }
    SetSignpostText(name);
}

void VillageScene::SetSignpostText(const std::string& name)
{
    if (mpSignpostLabel == nullptr)
        return;
    mpSignpostLabel->setString(name);
    const engine::Size size = mpSignpostLabel->getContentSize();
    // Fits the text into 125 by 20 without distorting it. A label of 250 by 20 gets the smaller of
    // 0.5 and 1, so 0.5; one of 50 by 10 is enlarged to 2. A label without size keeps its scale,
    // as dividing by zero would give no usable value.
    if (size.width > 0.0f && size.height > 0.0f)
        mpSignpostLabel->setScale(std::min(125.0f / size.width, 20.0f / size.height));
}

// Packs village and building into one timer key: bit 0 is set, the village id is in bits 32 to 47
// and the building id in bits 48 to 63. Village 3 with building 131 gives 0x0083000300000001. Each
// id is cut to 16 bits, so larger ids would collide.
std::uint64_t VillageScene::VillageBonusTag(int villageId, int entityId)
{
    return 1u | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(villageId)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(entityId)) << 48);
}

// Divides the building's duration by the profile's speed factor: 600 with a factor of 2 gives 300.
// A missing profile or a factor of zero or less counts as 1, and -1 tells callers there is no
// entity and so no timer.
float VillageScene::GetBonusInterval(const EntityDefinition* entity)
{
    if (entity == nullptr)
        return -1.0f;
    const Profile* profile = Profile::GetInstance();
    const int divisor = profile != nullptr && profile->miBonusDropSpeedFactor > 0 ? profile->miBonusDropSpeedFactor : 1;
    return static_cast<float>(entity->miDuration) / static_cast<float>(divisor);
}

// The first entry that can decide gives the answer, so the order of mvTimedEntries matters. An
// entity without entries drops nothing.
bool VillageScene::CanEntityDropBonus(const EntityDefinition* entity)
{
    if (entity == nullptr || mpVillageDefinition == nullptr)
        return false;
    const Config* config = Config::GetInstance();
    for (const EntityTimedEntry& record : entity->mvTimedEntries)
    {
        const int id = record.miFirst;
        const int kind = record.miThird;
        if (kind == 3)
        {
            // Only a resource the village's boards can bring right now.
            if (config != nullptr && config->GetResourceDefinition(id) != nullptr && mpVillageDefinition->IsPuzzleActive(id))
                return true;
            // An inactive resource does not settle the matter, so the next entry is asked. With an
            // inactive entry of kind 3 followed by one of kind 1, the village state decides.
            continue;
        }
        if (kind == 1)
            return mpVillageDefinition->meVillageState != 3 && mpVillageDefinition->meVillageState != 4;
        return true;
    }
    return false;
}

// Sets the timer for a building that was just placed. One placed without purchase gets a timer
// that is due immediately and leaves its experience on the map as a drop; a bought one spawns its
// bonuses now and waits a full interval for the next.
void VillageScene::StartBuildingBonusTimer(bool placedWithoutPurchase, const EntityDefinition* entity,
                                           MapSlotDefinition* slot)
{
    TimeManager* time = TimeManager::GetInstance();
    const int villageId = mpVillageDefinition->GetId();
    const float interval = GetBonusInterval(entity);
    if (placedWithoutPurchase)
    {
        // One timer per building and village: a second spot with the building shares it.
        const std::uint64_t tag = VillageBonusTag(villageId, entity->GetId());
        if (time != nullptr && interval >= 0.0f && !time->HasEvent(tag))
            time->AddEventIn(0, tag, false);
        const int experience = entity->GetExperienceWithBonus();
        if (experience > 0)
        {
            auto* drop = new BonusDropInfo();
            drop->miDropType = 4;
            drop->miCount = experience;
            drop->miParameter = -1;
            drop->mfX = slot->mPosition.x;
            drop->mfY = slot->mPosition.y - 14.0f;
            mpVillageDefinition->AddBonusDrop(drop);
        }
        return;
    }
    SpawnBonusesAfterBuilding(entity, slot->mPosition, false);
    if (time == nullptr)
        return;
    // The building now on the spot is the new one; before its first placement the id field is 0xFFFF.
    const int standing = slot->HasBuilding() ? slot->GetLastBuildingId() : 0xFFFF;
    // BuildEntity places the building before this call, so the key removed is normally that of the
    // new building. A timer already running for it is dropped, and the check below lets it start
    // over with the full interval.
    time->RemoveEvent(VillageBonusTag(villageId, standing));
    const std::uint64_t tag = VillageBonusTag(villageId, entity->GetId());
    // Here an interval of 0 sets no timer, unlike the branch above, which accepts it because its
    // timer is due at once anyway. The cast drops fractions, so 150.5 becomes 150.
    if (interval > 0.0f && CanEntityDropBonus(entity) && !time->HasEvent(tag))
        time->AddEventIn(static_cast<std::int64_t>(interval), tag, false);
}

void VillageScene::ApplyBuildingEffects(MapSlotDefinition* slot, const EntityDefinition* entity, bool placedWithoutPurchase,
                                        bool buyWithCurrency)
{
    VillageDefinition* village = mpVillageDefinition;
    // A spot's miUnlocksGroupId names the group it opens, and the spots filed under that group
    // become available. GetEntityUnlockingSpotFor follows the same link backwards.
    const auto unlocked = mmSlotsByUnlockGroup.equal_range(slot->miUnlocksGroupId);
    for (auto it = unlocked.first; it != unlocked.second; ++it)
        it->second->mbUnlocked = true;
    for (const EntityEffect& action : entity->mvEffects)
    {
        if (ActionConductor* conductor = ActionConductor::GetInstance())
            conductor->RunAction(action.miKind, village, action.mfParameter1, action.mfParameter2);
    }
    ReportBuildingBought(entity, placedWithoutPurchase);
    village->AddEntityCount(entity->GetId(), 1);
    village->UnlockDependentEntities(entity, true);

    Profile* profile = Profile::GetInstance();
    // Only a bought building is paid for, either in currency or through the village's entity cost.
    // The choice comes in as an argument because the field may have changed during the animation.
    if (!placedWithoutPurchase)
    {
        if (buyWithCurrency)
        {
            if (profile != nullptr && !profile->SpendCurrencyFor(entity, entity->GetPrice()))
                engine::log("VillageScene: the balance was short for building %d", entity->GetId());
        }
        else
        {
            village->PayEntityCost(entity);
        }
    }
    if (entity->GetId() == kLibraryEntity && profile != nullptr && !profile->GetAlmanacTabFlag(4, 0))
        profile->SetAlmanacTabStates(4, true, true);
    if (village->GetId() == 1 && entity->GetId() == kBarnEntity)
    {
        // The flags are set before the events below go out, so whoever refreshes the bars in
        // response reads the new state.
        if (profile != nullptr)
        {
            profile->InAppsUnlocked = true;
            profile->SharingUnlocked = true;
        }
        postEvent("UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(97, false));
        postEvent("RefreshBottomMenuBar", kMRWEventRefreshBottomMenuBar);
        postEvent("RefreshInAppButton", kMRWEventRefreshInAppButton);
    }
    if (entity->miSecondId == kTradePortGroup)
        if (TradePort* port = village->GetTradePort())
            if (!port->IsActive())
                port->Activate();
    // This comes last because EndBuildMode saves the game and clears the entity and the spot. The
    // unlocks, counts and payment above have to be in place to be part of that save.
    if (!placedWithoutPurchase)
        EndBuildMode(false);
}

// ---- Developer operations ----

bool VillageScene::ConstructNextBuilding(bool scrollToIt)
{
    // Builds the first offered building that fits any spot, then returns true, so each call places
    // one building. False means that nothing offered fits anywhere, which is what ends the loop in
    // ConstructCurrentVillage.
    if (mpVillageDefinition == nullptr)
        return false;
    mbBuyWithCurrency = true;
    for (const EntityDefinition* building : mpVillageDefinition->GetBuildingsOffered())
    {
        if (building == nullptr)
            continue;
        const auto range = mmSlotsByType.equal_range(building->miSecondId);
        for (auto it = range.first; it != range.second; ++it)
        {
            MapSlotDefinition* slot = it->second;
            if (!CanBuildOnSlot(slot, building))
                continue;
            mpEntityToBuild = building;
            mpSelectedDefinition = slot;
            // The price is added to the gold first, so the payment in ApplyBuildingEffects is
            // covered. With 50 gold and a price of 200 the balance is raised to 250 before the
            // purchase.
            if (Profile* profile = Profile::GetInstance())
                profile->SetGold(profile->GetCurrencyAmount(1) + building->GetPrice());
            BuildEntity(slot, building, false, false);
            if (scrollToIt)
            {
                // Outside build mode, the EndBuildMode call inside BuildEntity returned without
                // doing anything. Setting the mode here lets the interface refresh and the save
                // run.
                meCurrentMode = kVillageModeBuild;
                EndBuildMode(false);
                if (slot->mpBuildingGraphic != nullptr && mpScrollLayer != nullptr)
                {
                    engine::Node* graphic = slot->mpBuildingGraphic;
                    // Finds the middle of the graphic whatever its anchor. At position (400, 300),
                    // with anchor (0.5, 0) and a size of 200 by 100, the offset is (0, 50) and the
                    // view centres on (400, 350).
                    const engine::Vec2 centre =
                        graphic->getPosition() + engine::Vec2((0.5f - graphic->getAnchorPoint().x) * graphic->getContentSize().width,
                                                              (0.5f - graphic->getAnchorPoint().y) * graphic->getContentSize().height);
                    mpScrollLayer->scrollToCenterOnPoint(centre, 0.2f);
                }
            }
            return true;
        }
    }
    return false;
}

void VillageScene::ConstructCurrentVillage()
{
    // Upgrades may lead back to what they replace; a village has far fewer buildings than this.
    int left = 10000;
    while (left-- > 0 && ConstructNextBuilding(false))
    {
    }
    // When started from normal mode, the loop places its buildings without ending build mode, so
    // this one call refreshes the interface and saves for all of them instead of once per
    // building.
    meCurrentMode = kVillageModeBuild;
    EndBuildMode(false);
}

void VillageScene::ConstructWholeVillage()
{
    ConstructCurrentVillage();
}
