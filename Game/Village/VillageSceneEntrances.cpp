/*
 * Puts entrance icons over the village's buildings and handles what they open, along with the
 * caravan tap and the back key. RefreshAndShowBuildingIcons walks the slots and finds each icon by
 * its tag in mpBuildingIconsMenu, so repeated refreshes reuse icons instead of stacking new ones.
 * Tapping an icon opens a popup or, for a sea with nothing to load or pay, goes straight to the
 * board. A caravan tap either starts the end-of-village sequence or saves and departs, depending
 * on the village state. Both lock the menus and the scene first, so a path that stays in the
 * village has to unlock them again.
 */
#include "Village/VillageScene.h"

#include "BoardScene/BoardScene.h"
#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/PulsateScale.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TransitionCloudsZoomOut.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Online/SocialManager.h"
#include "Popups/BoardEntrySequence.h"
#include "Popups/EndOfVillagePopup.h"
#include "Progress/LandSave.h"
#include "Progress/LandSpotState.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/GUIHelper.h"
#include "UI/KVPopup.h"
#include "UI/MessagePopupData.h"
#include "UI/PNManager.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "UI/TradeOffersPopupData.h"
#include "UI/VillagePopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageIconTags.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include <set>

namespace {

using namespace villageicons;
// Values of miSpotType that can carry an icon; a slot of another type falls to the default branch
// and is skipped.
constexpr int kFieldsSpot = 501;
constexpr int kMineSpot = 502;
constexpr int kSeaSpot = 503;
constexpr int kPortalSpot = 504;
constexpr int kTradePortSpot = 505;
constexpr int kTownHall = 3;
// A portal spot whose last building has this id gets no icon.
constexpr int kPortalRuin = 182;
constexpr int kPortalWorker = 2012;
constexpr int kMineEntity = 4;
constexpr int kSoundButton = 1;
constexpr int kSoundDeparture = 73;
constexpr float kKingdomZoomFactor = 5.0f;

// Returns null when the frame is missing, so callers must check before adding or positioning the
// icon. The same frame serves for the normal and the pressed look.
engine::MenuItemSprite* createIcon(const char* frame, int tag, const engine::MenuCallback& callback)
{
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(frame);
    if (normal == nullptr || selected == nullptr)
    {
        engine::log("VillageScene: the entrance icon %s is missing", frame);
        return nullptr;
    }
    engine::MenuItemSprite* icon = engine::MenuItemSprite::create(normal, selected, callback);
    icon->setTag(tag);
    return icon;
}

// The sea entry popup is where cargo is loaded and the fare paid; a sea without either starts at once.
bool seaNeedsEntryPopup(const SeaParameters* sea)
{
    // Any one of the three is enough: 0 farm slots, 0 mine slots and a rune cost of 5 still needs
    // the popup. Null parameters need none, so GoToSea then starts with zero moves.
    return sea != nullptr && (sea->miFarmCargoSlots > 0 || sea->miMineCargoSlots > 0 || sea->miEntryRuneCost > 0);
}

} // namespace

// ---- Icons ----

void VillageScene::RefreshAndShowBuildingIcons()
{
    // This guard also covers RefreshLeaderboardsIcon, which uses the menu without checking it.
    // Call that method on its own only when the menu exists.
    if (mpBuildingIconsMenu == nullptr)
        return;
    const GameRuleset* ruleset = mpVillageDefinition != nullptr ? mpVillageDefinition->GetGameRuleset() : nullptr;
    const FarmParameters* farm = ruleset != nullptr ? ruleset->GetFarmParams() : nullptr;
    const MineParameters* mine = ruleset != nullptr ? ruleset->GetMineParams() : nullptr;
    const SeaParameters* sea = ruleset != nullptr ? ruleset->GetSeaParams() : nullptr;
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    // A kind's one icon stands over its first built spot: a second spot of the kind must not
    // carry it off from the building the player knows.
    std::set<const engine::Node*> placed;

    for (const auto& entry : mmSlots)
    {
        MapSlotDefinition* slot = entry.second;
        if (!slot->HasBuilding())
            continue;
        engine::MenuItemSprite* icon = nullptr;
        engine::Vec2 offset;
        switch (slot->miSpotType)
        {
        case kFieldsSpot:
        case kMineSpot:
        case kSeaSpot:
        {
            const int type = slot->miSpotType;
            // Only an explicit -1 turns the entrance off. Missing parameters give 0, so a mine
            // spot without a ruleset still gets its icon, while one with miPieceSetId -1 is
            // skipped and an icon already in the menu is left as it is.
            const int firstValue = type == kFieldsSpot ? (farm != nullptr ? farm->miPieceSetId : 0)
                                   : type == kMineSpot ? (mine != nullptr ? mine->miPieceSetId : 0)
                                                       : (sea != nullptr ? sea->miPieceSetId : 0);
            if (firstValue == -1)
                continue;
            const int tag = type == kFieldsSpot ? kFieldsIconTag : type == kMineSpot ? kMineIconTag : kSeaIconTag;
            icon = static_cast<engine::MenuItemSprite*>(mpBuildingIconsMenu->getChildByTag(tag));
            // Once the farm entrance has been marked as seen, a fields icon is no longer created,
            // but one already in the menu is still placed and shown. Mine and sea icons have no
            // such limit.
            const bool mayCreate = type != kFieldsSpot || farm == nullptr || !farm->mbEntranceIconSeen;
            if (icon == nullptr && mayCreate)
            {
                const char* frame = type == kFieldsSpot ? "icon_farm.png" : type == kMineSpot ? "icon_mine.png" : "icon_sea.png";
                icon = createIcon(frame, tag, [this, type](engine::Ref*) {
                    if (type == kFieldsSpot)
                        OpenEnterFieldPopup();
                    else if (type == kMineSpot)
                        OpenEnterMinePopup();
                    else
                        GoToSea();
                });
                if (icon != nullptr)
                {
                    // The pulse starts only at creation, so a later refresh does not add a second
                    // action on top of the first.
                    icon->runAction(CreatePulsateAction(1.0f, 0.1f, 0.8f));
                    mpBuildingIconsMenu->addChild(icon);
                }
            }
            if (icon == nullptr)
                continue;
            const engine::Size size = icon->getContentSize();
            // Offsets scale with the icon, apart from the fixed 80 for the mine. For a 100 by 50
            // icon the mine gives (-10, 30) and the sea gives (-75, -55), before half the hit
            // height is added below.
            offset = type == kFieldsSpot ? engine::Vec2::ZERO
                     : type == kMineSpot ? engine::Vec2(0.7f * size.width - 80.0f, 0.6f * size.height)
                                         : engine::Vec2(-0.75f * size.width, -1.1f * size.height);
            break;
        }
        case kPortalSpot:
        {
            if (mpVillageDefinition == nullptr)
            {
                engine::showMessageBox("VillageScene::RefreshAndShowBuildingIcons() - mpVillageDefinition is null!",
                                       "Something went terribly wrong");
                return;
            }
            // Only the last active village offers its portal. The skip leaves an existing icon
            // untouched; removal happens only when nothing is on offer.
            if (slot->GetLastBuildingId() == kPortalRuin || profile == nullptr ||
                profile->LastActiveVillageID != mpVillageDefinition->GetId())
                continue;
            const int villageId = mpVillageDefinition->GetId();
            // One reason is enough: room for another portal worker, or a booster listed for this
            // village. With a maximum of 3 and 3 workers taken, the icon depends on the boosters
            // alone. Without a config nothing is offered.
            const bool offered = (config != nullptr && profile->WorkersFromPortalCount < config->miPortalWorkerMax) ||
                                 (config != nullptr && !config->GetBoostersOfVillage(villageId).empty());
            icon = static_cast<engine::MenuItemSprite*>(mpBuildingIconsMenu->getChildByTag(kPortalIconTag));
            if (!offered)
            {
                if (icon != nullptr)
                    icon->removeFromParentAndCleanup(true);
                continue;
            }
            const EntityDefinition* worker = config != nullptr ? config->GetEntityDefinition(kPortalWorker) : nullptr;
            const BoosterDefinition* booster = mpVillageDefinition->GetRolledToolsBooster();
            // The pulse tells the player that at least one of the two can be paid for now. A
            // missing worker definition or booster simply drops out of the test.
            const bool affordable =
                (worker != nullptr && profile->GetCurrencyAmountFor(worker) >= profile->GetPortalWorkerBonus()) ||
                (booster != nullptr && profile->GetCurrencyAmount(booster->miPriceCurrency) >= booster->miPrice);
            if (icon == nullptr)
            {
                icon = createIcon("icon_portal.png", kPortalIconTag, [this](engine::Ref*) { OpenPortalPopup(); });
                if (icon == nullptr)
                    continue;
                mpBuildingIconsMenu->addChild(icon);
            }
            else
            {
                // Affordability may have changed since the last refresh. Stopping the pulse can
                // leave the icon at some size in between, so the scale is reset before the pulse
                // is started again or left off.
                icon->stopAllActions();
                icon->setScale(1.0f);
            }
            if (affordable)
                icon->runAction(CreatePulsateAction(1.0f, 0.1f, 0.8f));
            offset = engine::Vec2(0.0f, -0.9f * icon->getContentSize().height);
            break;
        }
        case kTradePortSpot:
        {
            if (mpVillageDefinition == nullptr || mpVillageDefinition->GetTradePort() == nullptr)
                continue;
            icon = static_cast<engine::MenuItemSprite*>(mpBuildingIconsMenu->getChildByTag(kTradePortIconTag));
            if (icon == nullptr)
            {
                icon = createIcon("icon_port.png", kTradePortIconTag, [this](engine::Ref*) { OpenTradeOffersPopup(); });
                if (icon == nullptr)
                    continue;
                icon->runAction(CreatePulsateAction(1.0f, 0.1f, 0.8f));
                mpBuildingIconsMenu->addChild(icon);
            }
            break;
        }
        default:
            continue;
        }
        // The second spot of a kind finds the same icon by tag, so insert reports false and the
        // position from the first spot stands. With two mine spots, the one that comes first in
        // mmSlots keeps the icon. Spots skipped earlier do not claim it. The icon cannot be null
        // at this point, because each case has already left the loop step if it was.
        if (!placed.insert(icon).second)
            continue;
        // Half the hit height lifts the starting point from the spot's position to the upper edge
        // of its touch area.
        icon->setPosition(slot->mPosition + offset + engine::Vec2(0.0f, kSpotHitSize.height / 2.0f));
        icon->setVisible(true);
    }
    RefreshLeaderboardsIcon();
}

// The friends' features have no building of their own: their icon stands over the town hall,
// once the content has let the player see them and a social service can find the friends.
void VillageScene::RefreshLeaderboardsIcon()
{
    auto* icon = static_cast<engine::MenuItemSprite*>(mpBuildingIconsMenu->getChildByTag(kLeaderboardsIconTag));
    const Profile* profile = Profile::GetInstance();
    MapSlotDefinition* hall = FindSlotWithBuilding(kTownHall);
    // Conditions can lapse between refreshes, for example when no social service is available any
    // more, so the icon is removed again rather than only withheld at creation.
    const bool offered = profile != nullptr && profile->CanShowLeaderboardsIcon() &&
                         SocialManager::isAnySocialServiceAvailable() && hall != nullptr;
    if (!offered)
    {
        if (icon != nullptr)
            icon->removeFromParentAndCleanup(true);
        return;
    }
    if (icon == nullptr)
    {
        icon = createIcon("icon_leaderboards.png", kLeaderboardsIconTag, [this](engine::Ref*) { OpenLeaderboardPopup(); });
        if (icon == nullptr)
            return;
        mpBuildingIconsMenu->addChild(icon);
    }
    // Beside the roof, clear of the hall's own indicators above it.
    const engine::Size size = icon->getContentSize();
    icon->setPosition(hall->mPosition + engine::Vec2(1.2f * size.width, 0.8f * size.height + kSpotHitSize.height / 2.0f));
    icon->setVisible(true);
}

void VillageScene::OpenEnterFieldPopup()
{
    SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
    TryToAddPopup(KVPopupTypeEnterField, new VillagePopupData(mpVillageDefinition, false), false);
}

void VillageScene::OpenEnterMinePopup()
{
    SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
    // Without a single mine entity, or without a village, the same icon leads to the cave popup
    // instead.
    const bool ownsMine = mpVillageDefinition != nullptr && mpVillageDefinition->GetEntityCount(kMineEntity) > 0;
    TryToAddPopup(ownsMine ? KVPopupTypeEnterMine : KVPopupTypeEnterCave,
                  new VillagePopupData(mpVillageDefinition, false), false);
}

void VillageScene::GoToSea()
{
    VillageDefinition* village = mpVillageDefinition;
    if (village == nullptr)
        return;
    const GameRuleset* ruleset = village->GetGameRuleset();
    SeaParameters* sea = ruleset != nullptr ? ruleset->GetSeaParams() : nullptr;
    if (seaNeedsEntryPopup(sea))
    {
        SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
        TryToAddPopup(KVPopupTypeEnterSea, new VillagePopupData(village, false), false);
        return;
    }
    // From here the scene is on its way out, so further taps and notifications are shut off before
    // the transition is requested.
    SetNotificationsAllowed(false);
    SetInteractive(false);
    int shipMoves = 0;
    int islandMoves = 0;
    if (sea != nullptr)
    {
        // The trip starts from the default moves, whatever was left of the last one. Defaults of
        // 12 and 5 make the event below carry 12 and 5.
        sea->miShipMoves = sea->miDefaultShipMoves;
        sea->miIslandMoves = sea->miDefaultIslandMoves;
        shipMoves = sea->miShipMoves;
        islandMoves = sea->miIslandMoves;
    }
    // Both lambdas capture the village pointer and not the scene, so building the board does not
    // touch this scene. The village must stay alive until the inner lambda has run.
    LeaveVillageAndGoToAnotherScene([village]() -> engine::Scene* {
        TransitionDefferedFade* fade = TransitionDefferedFade::create(
            engine::Color3B(0, 0, 0), [village]() -> engine::Scene* { return BoardScene::create(3, 2, village); }, 0.6f);
        // Building the board waits for the sheets that PrepareBoardScene deals with, up to the
        // given bound.
        if (fade != nullptr)
            fade->WaitBeforeBuilding(SceneRoutes::PrepareBoardScene(3, village->GetGameRuleset()),
                                     BoardEntrySequence::kBoardSheetsWaitBound);
        return fade;
    });
    postEvent("MRWEventType::kMRWEventSeaMovesSet", kMRWEventSeaMovesSet, new ActionIntIntData(shipMoves, islandMoves));
}

void VillageScene::OpenPortalPopup()
{
    SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
    TryToAddPopup(KVPopupTypePortal, new VillagePopupData(mpVillageDefinition, false), true);
}

void VillageScene::OpenTradeOffersPopup()
{
    TradePort* port = mpVillageDefinition != nullptr ? mpVillageDefinition->GetTradePort() : nullptr;
    if (port == nullptr)
        return;
    SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
    TryToAddPopup(KVPopupTypeTradeOffers,
                  new TradeOffersPopupData(port, const_cast<std::map<int, int>*>(&mpVillageDefinition->GetResources())),
                  true);
}

// ---- The caravan ----

bool VillageScene::CanCaravanLeave()
{
    return IsVillageOnKingdomMap();
}

void VillageScene::OnCaravanTapped()
{
    LifecycleLog::Record("VillageScene::OnCaravanTapped");
    VillageDefinition* village = mpVillageDefinition;
    if (village == nullptr)
        return;
    TopBar* top = GetTopBar();
    // State 2 is the end of the village: the tap collects what is outstanding instead of
    // departing. ShowCompletedChallenges then leads to the end-of-village popup, and OnPopupHidden
    // decides from there, giving the menus back if the village is not finished.
    if (village->meVillageState == 2)
    {
        SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
        SoundPlayHook::PlaySound(kSoundDeparture, false, 0.0f, 1.0f);
        SetInteractive(false);
        if (top != nullptr)
            top->setEnabled(false);
        if (mpBottomMenuBar != nullptr)
            mpBottomMenuBar->SetEnabled(false);
        // Ready building bonuses go first because ShowCompletedChallenges may switch the top bar
        // to end-of-village mode before it returns.
        CollectReadyBuildingBonuses();
        ShowCompletedChallenges();
        CollectAllBonusDrops(nullptr);
        return;
    }
    // Tested before anything is locked or saved, so a caravan that cannot leave costs the player
    // only a message.
    if (!CanCaravanLeave())
    {
        TryToAddPopup(KVPopupTypeBarrierMessage, new MessagePopupData(nullptr), true);
        return;
    }
    if (village->GetId() == 4 && village->meVillageState == 4)
    {
        village->SetVillageState(3);
        village->SetVillageState(4);
    }
    if (mpBottomMenuBar != nullptr)
        mpBottomMenuBar->SetEnabled(false);
    SetInteractive(false);
    if (top != nullptr)
        top->setEnabled(false);
    Profile* profile = Profile::GetInstance();
    // Lifts the lock set when the village was closed in place and adds the bonus that was held
    // back then. Both must come before the transaction, or the saved profile would miss them.
    if (profile != nullptr)
    {
        profile->IsLastActiveVillageLocked = false;
        profile->ActiveVillageLevelIncrease += village->GetLevelBonus();
    }
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->startSaveTransaction();
    Save();
    if (profile != nullptr)
        profile->Save();
    saves->finishSaveTransaction();
    SendCaravanToAnotherVillage();
}

void VillageScene::ShowCompletedChallenges()
{
    // Runs either at once or as the callback of the banners' autocollection. It captures this, so
    // the scene has to outlive that collection, and it reads the bar and the village state when it
    // runs, not when it is created.
    const auto afterwards = [this] {
        if (TopBar* top = GetTopBar())
        {
            top->setEnabled(false);
            // The story is done: the bar pours what is left of the experience, then asks for the
            // end-of-village popup. Without it the caravan's tap would end in a locked village.
            if (mpVillageDefinition != nullptr && mpVillageDefinition->meVillageState == 2)
                top->StartEndOfVillageMode();
        }
        if (PNManager* banners = PNManager::GetInstance())
            banners->StopAutocollecting();
    };
    PNManager* banners = PNManager::GetInstance();
    // With notifications off or no banner manager there is nothing to wait for, so the follow-up
    // runs directly and the sequence still moves on.
    if (banners != nullptr && AreNotificationsAllowed())
        banners->AutocollectAllVillageChallenges(afterwards);
    else
        afterwards();
}

// ---- The back key ----

void VillageScene::OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* /*event*/)
{
    // One press is offered in a fixed order: build mode, an unfinished end-of-village popup, the
    // base scene, then the top bar. The first that takes it ends the handling.
    if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK)
        return;
    if (meCurrentMode != kVillageModeNormal)
    {
        // A building on its way down keeps its build mode until it lands.
        if (!mbConstructionUnderway)
            EndBuildMode(true);
        return;
    }
    KVPopup* top = GetTopPopup();
    if (top != nullptr && top->GetPopupType() == KVPopupTypeEndOfVillage)
    {
        const auto* end = dynamic_cast<const EndOfVillagePopup*>(top);
        // An unfinished village's popup can be dismissed with the key through the normal close
        // path. A finished one is left to the base scene's handling.
        if (end == nullptr || !end->IsVillageFinished())
        {
            OnPopupClosed(KVPopupTypeEndOfVillage);
            return;
        }
    }
    // The qualified call asks the base scene first; the unqualified one reaches the override
    // below, which hands the press to the top bar.
    if (!KVScene::HandleBackButton())
        HandleBackButton();
}

bool VillageScene::HandleBackButton()
{
    TopBar::BackCallback(GetTopBar());
    // Reports the press as handled whatever the top bar does with it.
    return true;
}

