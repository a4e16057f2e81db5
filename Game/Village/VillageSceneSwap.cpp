/*
 * Runs the exchange of two buildings between map spots as a mode of the village scene.
 * StartSwapMode enters the mode from the normal one and previews the building on its own spot; a
 * tap on a spot of the same type previews it there, and a tap on the spot held in
 * mpBuildConfirmSlot pays and calls SwapSlot. SwapSlot starts the animation and a timed sequence
 * that first exchanges the buildings and then calls EndSwapMode, which restores the interface,
 * saves and clears the state. mpSlotToSwap is the spot the mode started from and
 * mpSelectedDefinition the one last tapped; the steps between start and end rely on both.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVScaleBar.h"
#include "UI/NotificationBar.h"
#include "UI/TopBar.h"
#include "Village/MapSlotDefinition.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kKindSwap = 3;
constexpr int kSoundSpotChosen = 88;
constexpr int kSoundConstruction = 38;
// Seconds from the confirmation until the buildings change places. With the settle delay added,
// input stays off for 2.8 seconds in all.
constexpr float kExchangeDelay = 2.0f;
constexpr float kSettleDelay = 0.8f;
constexpr float kPriceButtonWidth = 110.0f;
constexpr float kPriceIconGap = 5.0f;

// The price button and the payment both ask here, so the amount shown is the amount charged.
// Putting the building back on its own spot is free, as is a swap without a config, and a negative
// configured price counts as 0: a price of 100 between two different spots gives 100, one of -5
// gives 0.
int swapPrice(MapSlotDefinition* from, MapSlotDefinition* to)
{
    const Config* config = Config::GetInstance();
    return from == to || config == nullptr ? 0 : std::max(0, config->miBuildingMovePrice);
}

// Places a spot's building graphic on its own spot and shows it.
void standOnSpot(MapSlotDefinition* slot)
{
    EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
    if (!slot->HasBuilding() || graphic == nullptr)
        return;
    graphic->setPosition(slot->mPosition + graphic->GetGroundOffset());
    // The draw order falls as y rises, so a building lower on the map covers one behind it. With a
    // depth offset of 10, a spot at y 200 gives -190 and one at y 150 gives -140, which is drawn
    // in front.
    graphic->setLocalZOrder(static_cast<int>(static_cast<float>(graphic->GetDepthOffset()) - slot->mPosition.y));
    graphic->setVisible(true);
}

} // namespace

// Does nothing unless the scene is in normal mode and the spot has a building. From there it
// either ends with the mode fully set up or undoes itself through EndSwapMode.
void VillageScene::StartSwapMode(MapSlotDefinition* slot)
{
    if (meCurrentMode != kVillageModeNormal || slot == nullptr || !slot->HasBuilding())
        return;
    // Set before the markers are looked for, because EndSwapMode returns at once outside swap mode
    // and the failure path below depends on it.
    meCurrentMode = kVillageModeSwap;
    mpSlotToSwap = slot;
    const Config* config = Config::GetInstance();
    const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(slot->GetLastBuildingId()) : nullptr;
    if (entity == nullptr || !ShowSpotMarkers(entity, kKindSwap, true))
    {
        char text[64];
        // Without an entity there is no group to name, so the spot's type stands in for it.
        std::snprintf(text, sizeof text, "No spot found for group: %i", entity != nullptr ? entity->miSecondId : slot->miSpotType);
        engine::showMessageBox(text, "Upgrade entity error");
        EndSwapMode();
        return;
    }
    HideBuildingIcons();
    HideInterfaceForSwapAndBuildMode();
    HideBuildingIndicators();
    if (mpNotificationBar != nullptr)
    {
        mpNotificationBar->setContent(mpSwapMarker);
        mpNotificationBar->setVisible(true);
        mpNotificationBar->show();
    }
    ScrollToNearestMarker();

    // The scene holds one reference to its preview. The old one is given back here before the
    // pointer is overwritten, and the new one is retained below and released in EndSwapMode.
    if (mpPreviewGraphic != nullptr)
        mpPreviewGraphic->release();
    // The config can't be null here: without it the entity would be null too, and the branch above
    // would have returned.
    mpPreviewGraphic = config->CreateEntityGraphicalRepresentation(entity, true);
    if (mpPreviewGraphic != nullptr)
    {
        mpPreviewGraphic->retain();
        // The preview takes the spot's own paint colours, so that it looks like the building it
        // replaces on the map.
        mpPreviewGraphic->SetPrimaryColor(slot->mFirstColor);
        mpPreviewGraphic->SetSecondaryColor(slot->mSecondColor);
        mPreviewGroundOffset = mpPreviewGraphic->GetGroundOffset();
        miPreviewDepthOffset = mpPreviewGraphic->GetDepthOffset();
    }
    // The preview stands in for the real building, which is shown again by standOnSpot after an
    // exchange or by EndSwapMode.
    if (slot->mpBuildingGraphic != nullptr)
        slot->mpBuildingGraphic->setVisible(false);
    // The choice begins at the building's own spot, for which swapPrice gives 0.
    mpSelectedDefinition = mpSlotToSwap;
    PreviewOnSlot(true);
    postEvent("MRWEventType::kMRWEventSwapModeStarted", kMRWEventSwapModeStarted);
}

// The old price button is removed before anything can return, so a call that builds no new one
// still leaves no outdated price on the map.
void VillageScene::PreviewSwapOnSlot(bool withoutPriceButton)
{
    if (mpSwapPriceButton != nullptr)
    {
        mpSwapPriceButton->removeFromParentAndCleanup(true);
        mpSwapPriceButton = nullptr;
    }
    MapSlotDefinition* chosen = mpSelectedDefinition;
    if (chosen == nullptr || mpSlotToSwap == nullptr)
        return;
    // The player sees the two buildings already exchanged.
    EntityGraphicalRepresentation* other = chosen != mpSlotToSwap ? chosen->mpBuildingGraphic : nullptr;
    // Nothing has to move when the chosen spot is empty or is the start spot itself. Otherwise
    // only the other building's graphic goes to the start spot; the spots' data stays as it was
    // until SwapSlot exchanges it.
    if (chosen->HasBuilding() && other != nullptr)
    {
        other->setPosition(mpSlotToSwap->mPosition + other->GetGroundOffset());
        other->setLocalZOrder(static_cast<int>(static_cast<float>(other->GetDepthOffset()) - mpSlotToSwap->mPosition.y));
        other->setVisible(true);
        HideRemoveGroupItems(mpSlotToSwap, true);
    }
    if (withoutPriceButton)
        return;
    // The button becomes a sibling of the spot's marker and is placed in the same coordinates, so
    // without a marker in the scene there is nowhere to put it.
    const auto marker = mmSpotMarkers.find(chosen);
    if (marker == mmSpotMarkers.end() || marker->second->getParent() == nullptr)
        return;
    mpSwapPriceButton = CreatePriceButton(swapPrice(mpSlotToSwap, chosen), 1);
    mpSwapPriceButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Sprite* sprite = marker->second;
    // The button's centre sits half the marker's height above the marker's position: a marker at
    // (300, 200) that is 80 high puts it at (300, 240).
    mpSwapPriceButton->setPosition(sprite->getPosition() + engine::Vec2(0.0f, sprite->getContentSize().height / 2.0f));
    sprite->getParent()->addChild(mpSwapPriceButton, sprite->getLocalZOrder());
}

void VillageScene::OnSwapSlotTapped(MapSlotDefinition* slot)
{
    if (slot == nullptr || mpSlotToSwap == nullptr)
        return;
    mpSelectedDefinition = slot;
    if (slot->miSpotType != mpSlotToSwap->miSpotType)
        return;
    // The second tap of the pair: the spot is already the one waiting for confirmation, so this
    // tap pays and swaps. Any other spot of the same type falls through to the preview below.
    if (slot == mpBuildConfirmSlot)
    {
        const int price = swapPrice(mpSlotToSwap, slot);
        Profile* profile = Profile::GetInstance();
        // Without a profile the gold counts as 0, so only a free swap can go on. With 50 gold and
        // a price of 100 the popup opens and the mode stays as it is; with exactly 100 the swap is
        // paid and 0 is left.
        const int gold = profile != nullptr ? profile->GetCurrencyAmount(1) : 0;
        if (gold < price)
        {
            ShowPopupForMoreCurrency(kCurrencyCoins);
            return;
        }
        if (profile != nullptr && price != 0)
        {
            // The gold goes before the exchange starts, but it isn't saved here: EndSwapMode saves
            // the profile together with the scene.
            profile->AddGold(-price);
            if (TopBar* top = GetTopBar())
                top->Refresh(1, true);
        }
        SwapSlot();
        return;
    }
    SoundPlayHook::PlaySound(kSoundSpotChosen, false, 0.0f, 1.0f);
    PreviewOnSlot(false);
    if (mpNotificationBar != nullptr)
    {
        mpNotificationBar->setContent(mpSwapConfirmMarker);
        mpNotificationBar->show();
    }
}

// Needs both spots set. Input is off from here until the last step of the sequence, so that no tap
// can change the choice while the exchange is pending.
void VillageScene::SwapSlot()
{
    ENGINE_ASSERT(mpSlotToSwap);
    ENGINE_ASSERT(mpSelectedDefinition);
    SetInteractive(false);
    // The delayed step captures these two pointers by value, so it works on the spots confirmed
    // now, whatever the members hold when it runs.
    MapSlotDefinition* const moved = mpSlotToSwap;
    MapSlotDefinition* const target = mpSelectedDefinition;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/build_animation.sam");
    // The animation is only decoration: when its file is missing this is logged and the exchange
    // goes on with the same timing.
    SamAnim::SamAnimNode* animation = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
    if (animation == nullptr)
    {
        engine::log("VillageScene: the construction animation is missing");
    }
    else
    {
        // The exchange hasn't happened yet, so the building that is on its way to the target is
        // still found on the start spot.
        EntityGraphicalRepresentation* graphic = moved->mpBuildingGraphic;
        const engine::Vec2 ground = graphic != nullptr ? graphic->GetGroundOffset() : engine::Vec2::ZERO;
        const float depthOffset = graphic != nullptr ? static_cast<float>(graphic->GetDepthOffset()) : 0.0f;
        animation->setPosition(target->mPosition);
        // The larger of the two depths plus one keeps the animation in front of the arriving
        // building. With the target at y 200, a ground offset of -30 and a depth offset of 10 the
        // depths are -170 and -190, so the animation gets -169 while the building will stand at
        // -190.
        const float depth = std::max(-target->mPosition.y - ground.y, depthOffset - target->mPosition.y);
        mpMapNode->addChild(animation, static_cast<int>(depth) + 1);
        animation->PlaySectionOnceAndRemove("build");
    }
    RemoveSpotMarkers(true);
    mpSwapPriceButton = nullptr;
    if (mpNotificationBar != nullptr)
        mpNotificationBar->hide();
    SoundPlayHook::PlaySound(kSoundConstruction, false, 0.0f, 1.0f);

    // The order counts: the preview goes first, then the spots trade contents, and only then are
    // the graphics placed, because standOnSpot reads the graphic each spot owns at that moment.
    const auto exchange = [this, moved, target] {
        ClearPreview();
        if (mpBuildConfirmSprite != nullptr)
            mpBuildConfirmSprite->removeFromParentAndCleanup(true);
        mpBuildConfirmSprite = nullptr;
        // Confirming the building's own spot exchanges nothing; the steps below just show it again
        // in its place.
        if (moved != target)
            moved->SwapBuildingWith(*target);
        standOnSpot(moved);
        standOnSpot(target);
        // The start spot is empty now if the target was empty before. Its removable items then
        // come back and its unlocked items are hidden, the opposite of what an occupied spot gets.
        if (!moved->HasBuilding())
        {
            RestoreRemoveGroupItems(moved, true);
            HideUnlockedGroupItems(moved, true);
        }
        else
        {
            HideRemoveGroupItems(moved, true);
            ShowUnlockedGroupItems(moved, true);
        }
        // The target needs no such check: the mode starts only from a spot with a building, and
        // that building stands here now.
        HideRemoveGroupItems(target, true);
        ShowUnlockedGroupItems(target, true);
    };
    runAction(engine::Sequence::create(engine::DelayTime::create(kExchangeDelay), engine::CallFunc::create(exchange),
                                       engine::DelayTime::create(kSettleDelay), engine::CallFunc::create([this] {
                                           SetInteractive(true);
                                           EndSwapMode();
                                       })));
}

// Closes the mode after a finished exchange and after a failed start alike. Outside swap mode it
// returns at once, so a repeated call neither saves nor posts the event again.
void VillageScene::EndSwapMode()
{
    if (meCurrentMode != kVillageModeSwap)
        return;
    // After a swap with an empty target the start spot has no building left, and its items were
    // already set by the exchange.
    if (mpSlotToSwap != nullptr && mpSlotToSwap->HasBuilding())
    {
        if (mpSlotToSwap->mpBuildingGraphic != nullptr)
            mpSlotToSwap->mpBuildingGraphic->setVisible(true);
        ShowUnlockedGroupItems(mpSlotToSwap, true);
        HideRemoveGroupItems(mpSlotToSwap, true);
    }
    RefreshAndShowBuildingIcons();
    ShowInterfaceForSwapAndBuildMode();
    ShowBuildingIndicators();
    if (mpNotificationBar != nullptr)
        mpNotificationBar->hide();
    ClearPreview();
    if (mpBuildConfirmSprite != nullptr)
        mpBuildConfirmSprite->removeFromParentAndCleanup(true);
    mpBuildConfirmSprite = nullptr;
    RemoveSpotMarkers(true);
    mpSwapPriceButton = nullptr;

    // The scene, the profile and the timers are saved inside one transaction, so the start and
    // finish calls must stay paired around them. Without a manager the saves still run.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves != nullptr)
        saves->startSaveTransaction();
    SaveVillageScene();
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    if (TimeManager* time = TimeManager::GetInstance())
        time->Save(false);
    if (saves != nullptr)
        saves->finishSaveTransaction();

    mpSlotToSwap = nullptr;
    mpSelectedDefinition = nullptr;
    if (mpPreviewGraphic != nullptr)
        mpPreviewGraphic->release();
    mpPreviewGraphic = nullptr;
    meCurrentMode = kVillageModeNormal;
    // Posted last, so that a listener finds the scene in normal mode with no spots selected and
    // can start something new.
    postEvent("MRWEventType::kMRWEventSwapModeEnded", kMRWEventSwapModeEnded);
}

// Puts the amount and the currency's icon side by side in one content node, which is then centred
// on the button. Currency 1 gets the coin icon, any other value the rune. The result is null when
// the button can't be created.
KVScaleBar* VillageScene::CreatePriceButton(int price, int currency)
{
    KVScaleBar* button = KVScaleBar::create("gui_tool_btn_01.png", "gui_tool_btn_02.png", kPriceButtonWidth);
    if (button == nullptr)
        return nullptr;
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    const std::string amount = std::to_string(price);
    engine::Label* label = texts != nullptr ? texts->CreateLabel(amount, 2, engine::TextHAlignment::CENTER, 0)
                                            : engine::Label::create();
    if (texts == nullptr)
        label->setString(amount);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(currency == 1 ? "gui_coins_02.png" : "gui_rune.png");
    engine::Node* content = engine::Node::create();
    const engine::Size text = label->getContentSize();
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    content->addChild(label);
    float width = text.width;
    float height = text.height;
    if (icon != nullptr)
    {
        icon->setScale(currency == 1 ? 0.7f : 0.5f);
        icon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // The content size ignores the scale, so it is multiplied in here. A 40 by 20 text with a
        // 50 by 50 icon at scale 0.7 gives an icon of 35 by 35 and a content of 80 by 35, gap
        // included.
        const engine::Size iconSize(icon->getContentSize().width * icon->getScaleX(),
                                    icon->getContentSize().height * icon->getScaleY());
        content->addChild(icon);
        icon->setPosition(width + kPriceIconGap, 0.0f);
        width += kPriceIconGap + iconSize.width;
        height = std::max(height, iconSize.height);
        icon->setPositionY(height / 2.0f);
    }
    // Set only now, because the icon may have raised the height both parts are centred in; in that
    // example both sit at 17.5.
    label->setPositionY(height / 2.0f);
    content->setContentSize(engine::Size(width, height));
    content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = button->getContentSize();
    content->setPosition(size.width / 2.0f, size.height / 2.0f);
    button->addChild(content, 1);
    return button;
}
