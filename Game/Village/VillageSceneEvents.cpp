/*
 * Carries out what the rest of the game asks of the village scene through events: purchases,
 * trades, drops, path switches, ads and the freezing of the map under popups. RegisterEvents
 * subscribes the scene, and HandleEvent unpacks each payload, changes the village and the profile,
 * and then refreshes the display or saves. Bonuses follow a path of their own: a finished building
 * goes through SpawnBonusesAfterBuilding to SpawnBonusDrop, and the last collected drop triggers a
 * save. While banners are showing, building bonuses are queued in the village, and
 * SetNotificationsShowing releases them afterwards. Where profile and village are saved together,
 * both saves stand inside one cloud-save transaction.
 */
#include "Village/VillageScene.h"

#include "BoardScene/BoardScene.h"
#include "Config/BonusDropInfo.h"
#include "Config/BoosterDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TradeOfferData.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Online/AdAvailabilityData.h"
#include "Online/Ads.h"
#include "Popups/BoardEntrySequence.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestSelection.h"
#include "Rules/ToolBoughtData.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BonusDrop.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVPopup.h"
#include "UI/SceneRoutes.h"
#include "UI/StringIntData.h"
#include "UI/TopBar.h"
#include "UI/WorkerBoughtNotifData.h"
#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ScrollLayer.h"
#include "Village/WalkerLaborOffice.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The ad marker is added with this tag, and the collecting and removing code finds a building's
// indicator by it, so they must all use the same value.
constexpr int kIndicatorTag = 160;
// ResumeAnimations finds the still picture by this tag alone; no pointer to it is kept.
constexpr int kSnapshotTag = 8584893;
constexpr int kPortalWorker = 2012;
constexpr int kPortalBuilding = 17;
constexpr int kAdBuilding = 170;
constexpr int kSettlement = 66;
constexpr int kFreeWorkers = 31;
constexpr int kCurrencyType = 1;
constexpr int kPieceType = 2;
constexpr int kResourceType = 3;
constexpr int kInfluence = 3;

// The cast succeeds only for exactly MRWEventData<T>, so a caller must name the type the sender
// used. Null comes back for another type and also for an event without data. The result points
// into the event's data and must not be kept beyond it.
template <typename T>
const T* payloadValue(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data != nullptr ? &data->GetValue() : nullptr;
}

// Purchases name their entity either way.
EntityDefinition* entityOf(const MRWEvent& event)
{
    // A payload of the matching type decides the result even if the pointer in it is null, so
    // callers must check for null. A BaseEntity that isn't an EntityDefinition also ends as null.
    if (const auto* entity = payloadValue<EntityDefinition*>(event))
        return *entity;
    if (const auto* base = payloadValue<BaseEntity*>(event))
        return dynamic_cast<EntityDefinition*>(*base);
    if (const auto* bought = dynamic_cast<const ToolBoughtData*>(event.GetData()))
        return bought->mpTool;
    if (const auto* pair = payloadValue<std::pair<EntityDefinition*, bool>>(event))
        return pair->first;
    return nullptr;
}

// Answers -1 when the payload is missing, of another type, or a null resource. A plain int is
// passed on unchecked, so callers have to reject unknown or negative ids themselves.
int resourceIdOf(const MRWEvent& event)
{
    if (const auto* resource = payloadValue<ResourceDefinition*>(event))
        return *resource != nullptr ? (*resource)->miResourceId : -1;
    if (const auto* id = payloadValue<int>(event))
        return *id;
    return -1;
}

void playTutorial(KVScene* scene, TutorialType type)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(scene, type);
}

bool wasTutorialPlayed(TutorialType type)
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials != nullptr && tutorials->WasTutorialPlayed(type);
}

void refreshTopBar(KVScene* scene, int mask)
{
    if (TopBar* top = scene->GetTopBar())
        top->Refresh(mask, true);
}

// A bonus record of an entity: column 12's triples read as id;amount;kind.
struct BonusRecord
{
    int miId;
    int miAmount;
    int miKind;
};

std::vector<BonusRecord> bonusRecordsOf(const EntityDefinition* entity)
{
    std::vector<BonusRecord> records;
    for (const EntityTimedEntry& entry : entity->mvTimedEntries)
        records.push_back({entry.miFirst, entry.miSecond, entry.miThird});
    return records;
}

// Takes out the first match only and leaves a list without the path as it is. Together with
// addOnce, which refuses duplicates, this lets the same switch event arrive twice without changing
// the result.
void removeOnce(std::vector<MapPath*>& list, MapPath* path)
{
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        list.erase(found);
}

void addOnce(std::vector<MapPath*>& list, MapPath* path)
{
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

} // namespace

void VillageScene::RegisterEvents()
{
    KVScene::RegisterEvents();
    for (MRWEventType type : {kMRWEventBuildingBoughtResources, kMRWEventWorkerBoughtResources, kMRWEventToolBought,
                              kMRWEventBuildingBoughtGold, kMRWEventWorkerBoughtGold, kMRWEventToolBoughtGold,
                              kMRWEventResourceBought, kMRWEventResourceSold, kMRWEventBuildingPainted,
                              kMRWEventVillageNameChanged, kMRWEventEntityPriorityChangedMine,
                              kMRWEventAutocollectinRewardForAChallenge, kMRWEventEnableEndlessChallengeTier,
                              kMRWEventNoMoreNotificationsInTheQueue, kMRWEventNotificationsBeingShownAtm,
                              kMRWEventBottomBarButtonStartedPulsating, kMRWEventBottomBarButtonStoppedPulsating,
                              kMRWEventCancellingEndOfVillageSequence, kMRWEventResourceCollectedFromBonus,
                              kMRWEventToolsBoosterBought, kMRWEventRuneTotalChanged, kMRWEventEnterRoyalQuestBoard,
                              kMRWEventOpenRoyalQuests, kMRWEventInAppBought, kMRWEventAdsAvailable,
                              kMRWEventSpawnAdReward, kMRWEventShopPopupClosed, kMRWEventHaltVillageAnimations,
                              kMRWEventResumeVillageAnimations, kMRWEventBuyTradeOffer, kMRWEventNewTradeOffer,
                              kMRWEventSwitchVillagePath, kMRWEventSwitchVillageStream, kMRWEventSwitchVillageTrail,
                              kMRWEventSendResourceToCastle, kMRWEventChangedShopMode})
        registerForEvent(this, type);
}

// The base scene goes first, and an event it claims never reaches the village. The village's own
// cases end in false even when they acted on the event. Without a village the event is ignored.
bool VillageScene::HandleEvent(const MRWEvent& event)
{
    if (KVScene::HandleEvent(event))
        return true;
    VillageDefinition* village = mpVillageDefinition;
    if (village == nullptr)
        return false;
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    switch (event.GetType())
    {
    case kMRWEventPopupDestroyed:
        if (event.GetData() != nullptr && !HasOpenPopups() && wasTutorialPlayed(kTutorialChallengesTab))
            playTutorial(this, kTutorialEnteringFields);
        break;
    case kMRWEventBuildingPainted:
    {
        // The paint popup answers with the two chosen colours.
        using Colours = std::pair<engine::Color3B, engine::Color3B>;
        const auto* colours = dynamic_cast<const MRWEventData<Colours>*>(event.GetData());
        // The spot the popup was opened for, while it is still one of this map's.
        MapSlotDefinition* slot = nullptr;
        // The remembered pointer is only compared, never followed, until it has been found among
        // the current slots, so a slot that is gone is not painted.
        for (const auto& entry : mmSlots)
            if (entry.second == mpPaintedSlot)
                slot = entry.second;
        // Forgotten whatever the payload was, so that a later answer can't paint the spot of an
        // earlier popup.
        mpPaintedSlot = nullptr;
        if (colours != nullptr && slot != nullptr)
            Paint(slot, colours->GetValue().first, colours->GetValue().second);
        break;
    }
    case kMRWEventBuildingBoughtResources:
    case kMRWEventBuildingBoughtGold:
        if (EntityDefinition* entity = entityOf(event))
        {
            // Build mode is not started over a running construction. The entity and the way it was
            // paid for are remembered instead, since both are needed to start build mode later.
            if (mbConstructionUnderway)
            {
                mpPurchaseAfterConstruction = entity;
                mbPurchaseAfterConstructionWithCurrency = event.GetType() == kMRWEventBuildingBoughtGold;
            }
            else
            {
                StartBuildMode(entity, event.GetType() == kMRWEventBuildingBoughtGold);
            }
        }
        break;
    case kMRWEventWorkerBoughtResources:
    case kMRWEventWorkerBoughtGold:
    {
        EntityDefinition* worker = entityOf(event);
        if (worker == nullptr || profile == nullptr)
            break;
        // The portal worker has a price of its own, taken from the profile, and it applies only to
        // the gold purchase; the resource purchase pays the entity's cost either way.
        const bool portal = worker->GetId() == kPortalWorker;
        const int price = portal ? profile->GetPortalWorkerBonus() : worker->GetPrice();
        if (event.GetType() == kMRWEventWorkerBoughtGold)
            profile->SpendCurrencyFor(worker, price);
        else
            village->PayEntityCost(worker);
        if (portal)
        {
            ++profile->WorkersFromPortalCount;
            RefreshAndShowBuildingIcons();
            const MapSlotDefinition* slot = FindSlotWithBuilding(kPortalBuilding);
            // If the portal building isn't on the map or has no graphic, the drop appears at the
            // origin, so the purchase still yields its drop.
            const engine::Vec2 at = slot != nullptr && slot->mpBuildingGraphic != nullptr
                                        ? slot->mpBuildingGraphic->getPosition()
                                        : engine::Vec2::ZERO;
            // A portal purchase delivers its worker as a collectable drop and leaves here. It
            // skips the banner, the unlocking of dependent entities and the worker count that
            // ordinary workers get below.
            SpawnBonusDrop(new BonusDropInfo(0, 1, at, kFreeWorkers, false));
            break;
        }
        village->UnlockDependentEntities(worker, true);
        SpawnWorker(worker);
        village->PreprocessEntities();
        profile->AddWorkers(worker->GetId(), 1);
        refreshTopBar(this, 8);
        break;
    }
    case kMRWEventToolBought:
    case kMRWEventToolBoughtGold:
    {
        EntityDefinition* tool = entityOf(event);
        if (tool == nullptr || profile == nullptr)
            break;
        if (event.GetType() == kMRWEventToolBoughtGold)
            profile->SpendCurrencyFor(tool, tool->GetPrice());
        else
            village->PayEntityCost(tool);
        profile->AddTools(tool->GetId(), 1);
        break;
    }
    case kMRWEventResourceBought:
    case kMRWEventResourceSold:
    {
        const int id = resourceIdOf(event);
        ResourceDefinition* resource = config != nullptr ? config->GetResourceDefinition(id) : nullptr;
        if (resource == nullptr || profile == nullptr)
            break;
        const bool bought = event.GetType() == kMRWEventResourceBought;
        if (bought)
        {
            profile->SpendCurrency(1, resource->miMaxTradePrice);
        }
        else
        {
            // The sell value is read before LowerPrice, so this unit is paid at the price that
            // held before the sale and only later sales feel the drop.
            profile->AddGold(resource->GetSellValue(1));
            resource->LowerPrice();
        }
        refreshTopBar(this, 1);
        // One event trades one unit: the stock and the posted event both carry +1 for a purchase
        // and -1 for a sale.
        village->ChangeResourceQuantity(id, bought ? 1 : -1, true);
        postEvent("ResourceGathered", kMRWEventResourceGathered, new ActionIntIntData(id, bought ? 1 : -1));
        break;
    }
    case kMRWEventVillageNameChanged:
        if (const auto* data = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
        {
            // A rename of another village is ignored, since the signpost shows only this one's
            // name. The flag can mark the name as the player's own but never takes that mark away.
            if (data->miValue != village->GetId())
                break;
            if (data->mbFlag)
                village->mbOwnName = true;
            SetSignpostText(profile != nullptr ? profile->GetVillageName(village->GetId()) : std::string());
        }
        break;
    case kMRWEventEntityPriorityChangedMine:
        village->PreprocessEntities();
        break;
    case kMRWEventEnableEndlessChallengeTier:
    case kMRWEventRuneTotalChanged:
        RefreshAndShowBuildingIcons();
        break;
    case kMRWEventNotificationsBeingShownAtm:
        // Does the same as SetNotificationsShowing(true); from here on, finished buildings queue
        // their bonuses instead of dropping them.
        if (!mbNotificationsShowing)
        {
            mbNotificationsShowing = true;
            HideBuildingIndicators();
        }
        break;
    case kMRWEventNoMoreNotificationsInTheQueue:
        if (mbNotificationsShowing)
            SetNotificationsShowing(false);
        break;
    case kMRWEventBottomBarButtonStoppedPulsating:
        // The tutorial waits until no button of the bar pulsates, not just the one that reported,
        // and plays only in village 1 in its normal mode.
        if (mbReady && village->GetId() == 1 && meCurrentMode == kVillageModeNormal &&
            (mpBottomMenuBar == nullptr || !mpBottomMenuBar->IsAnyButtonPulsating()))
            playTutorial(this, kTutorialNothingToBuild);
        break;
    case kMRWEventCancellingEndOfVillageSequence:
        OnEndOfVillageSequenceCancelled();
        break;
    case kMRWEventToolsBoosterBought:
    {
        const auto* id = payloadValue<int>(event);
        BoosterDefinition* booster = id != nullptr && config != nullptr ? config->GetBoosterDefinition(*id) : nullptr;
        if (booster == nullptr || profile == nullptr)
            break;
        profile->SpendCurrency(booster->miPriceCurrency, booster->miPrice);
        village->RollToolsBooster();
        // Each entry of the booster pairs a tool id with an amount. The tool is unlocked before
        // its amount is added, so a tool the player didn't have yet becomes available too.
        for (const auto& tool : booster->mmTools)
        {
            profile->UnlockTool(tool.first);
            profile->AddTools(tool.first, tool.second);
        }
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        saves->startSaveTransaction();
        village->Save();
        profile->Save();
        saves->finishSaveTransaction();
        break;
    }
    case kMRWEventEnterRoyalQuestBoard:
        if (const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData()))
            EnterRoyalQuestBoard(data->msText, data->miValue);
        break;
    case kMRWEventOpenRoyalQuests:
        // Every sender (a quest's board, the map, the notifications) names the quest this way.
        if (const auto* data = payloadValue<std::pair<std::string, std::int32_t>>(event))
            TryToAddPopup(KVPopupTypeLeaderboard, new StringIntData(data->first, data->second), false);
        break;
    case kMRWEventInAppBought:
        village->mbInAppBought = true;
        break;
    case kMRWEventAdsAvailable:
        if (const auto* data = dynamic_cast<const AdAvailabilityData*>(event.GetData()))
        {
            // Availability messages carrying another tag are dropped, so they can neither show nor
            // remove this building's marker.
            if (data->msTag != marrowick::korvalle::ads::kSorceressTag)
                break;
            mbAdsAvailable = data->miAvailable != 0;
            if (mbAdsAvailable)
            {
                ShowAdMarker(kAdBuilding);
                if (profile != nullptr)
                    profile->NoAdDialogShown = false;
            }
            else
            {
                RemoveBonusIndicator(kAdBuilding);
            }
        }
        break;
    case kMRWEventSpawnAdReward:
        if (const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData()))
        {
            const MapSlotDefinition* slot = FindSlotWithBuilding(kAdBuilding);
            const engine::Vec2 at = slot != nullptr && slot->mpBuildingGraphic != nullptr
                                        ? slot->mpBuildingGraphic->getPosition()
                                        : engine::Vec2::ZERO;
            // Rewards 1, 2 and 3 become drop types 2, 3 and 5, the same types that
            // SpawnBonusesAfterBuilding gives to currencies 1, 2 and 3. Any other number falls
            // back to type 2.
            const int type = data->miFirst == 2 ? 3 : data->miFirst == 3 ? 5 : 2;
            SpawnBonusDrop(new BonusDropInfo(type, data->miSecond, at, -1, false));
            Save();
        }
        break;
    case kMRWEventChangedShopMode:
        if (const auto* mode = payloadValue<int>(event); mode != nullptr && *mode == 4)
            playTutorial(this, kTutorialShopCastle);
        break;
    case kMRWEventShopPopupClosed:
    {
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        saves->startSaveTransaction();
        if (profile != nullptr)
            profile->Save();
        SaveVillageScene();
        saves->finishSaveTransaction();
        break;
    }
    case kMRWEventResourceCollectedFromBonus:
        if (mpWalkerLaborOffice != nullptr)
            mpWalkerLaborOffice->RefreshWalkers();
        break;
    case kMRWEventHaltVillageAnimations:
        if (!mbAnimationsHalted)
            HaltAnimations();
        break;
    case kMRWEventResumeVillageAnimations:
        if (mbAnimationsHalted)
            ResumeAnimations();
        break;
    case kMRWEventBuyTradeOffer:
    {
        const auto* data = dynamic_cast<const TradeOfferData*>(event.GetData());
        // An offer that belongs to another village is ignored, because its resources would be
        // taken from and paid into this one.
        if (data == nullptr || data->mpOffer == nullptr || data->miVillageId != village->GetId() || profile == nullptr)
            break;
        const TradeOfferDefinition* offer = data->mpOffer;
        if (offer->miAskedKind == 2)
            village->ChangeResourceQuantity(offer->miAskedId, -offer->miAskedAmount, true);
        else
            engine::showMessageBox("Only resources can be used in sell offer!", "Trejd oferta");
        switch (offer->miGivenKind)
        {
        case 1:
            profile->IncreaseCurrencyBy(offer->miGivenId, offer->miGivenAmount);
            // A mask of -1 has all bits set, so every part of the bar is refreshed whichever
            // currency was given.
            refreshTopBar(this, -1);
            break;
        case 3:
            profile->UnlockTool(offer->miGivenId);
            profile->AddTools(offer->miGivenId, offer->miGivenAmount);
            break;
        case 2:
            profile->UnlockResource(offer->miGivenId, false);
            village->ChangeResourceQuantity(offer->miGivenId, offer->miGivenAmount, true);
            break;
        default:
            engine::showMessageBox("Only resources, tools and currencies can be used in buy offer!", "Trejd oferta");
            break;
        }
        postEvent("Finish trade offer", kMRWEventFinishTradeOffer, new TradeOfferData(village->GetId(), offer));
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        saves->startSaveTransaction();
        profile->Save();
        Save();
        saves->finishSaveTransaction();
        break;
    }
    case kMRWEventNewTradeOffer:
        QueueNewTradeOffer(event);
        break;
    case kMRWEventSwitchVillagePath:
        if (const auto* data = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
        {
            // A path is stored as two entries with the same id, one for each direction. Both have
            // to be found before anything changes, so a layout that lacks one direction gets a log
            // line and not a path that is open one way only.
            MapPath* forward = nullptr;
            MapPath* reversed = nullptr;
            for (MapPath* path : mvPaths)
            {
                if (path->miId != data->miValue)
                    continue;
                if (!path->mbOpposite && forward == nullptr)
                    forward = path;
                else if (path->mbOpposite && reversed == nullptr)
                    reversed = path;
            }
            if (forward == nullptr || reversed == nullptr)
            {
                engine::log("VillageScene: village action 76 switches path %d, which Villages/%s lacks in %s; skipped",
                            data->miValue, village->GetLayoutFile().c_str(),
                            forward == nullptr && reversed == nullptr ? "both directions"
                            : forward == nullptr                      ? "its forward direction"
                                                                      : "its opposite direction");
                break;
            }
            if (data->mbFlag)
            {
                addOnce(mvEnabledPaths, forward);
                addOnce(mvEnabledPaths, reversed);
            }
            else
            {
                removeOnce(mvEnabledPaths, forward);
                removeOnce(mvEnabledPaths, reversed);
            }
        }
        break;
    case kMRWEventSwitchVillageStream:
    case kMRWEventSwitchVillageTrail:
        if (const auto* data = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
        {
            const bool stream = event.GetType() == kMRWEventSwitchVillageStream;
            std::vector<MapPath*>& all = stream ? mvStreams : mvTrails;
            std::vector<MapPath*>& enabled = stream ? mvEnabledStreams : mvEnabledTrails;
            MapPath* found = nullptr;
            for (MapPath* path : all)
                if (path->miId == data->miValue && found == nullptr)
                    found = path;
            if (found == nullptr)
            {
                engine::log("VillageScene: village action %d switches %s %d, which Villages/%s lacks; skipped",
                            stream ? 77 : 78, stream ? "stream" : "trail", data->miValue,
                            village->GetLayoutFile().c_str());
                break;
            }
            // The enabled list is searched by id, not by pointer. Switching on something already
            // listed, or switching off something that isn't, changes nothing.
            MapPath* listed = nullptr;
            for (MapPath* path : enabled)
                if (path->miId == data->miValue && listed == nullptr)
                    listed = path;
            if (data->mbFlag && listed == nullptr)
                enabled.push_back(found);
            else if (!data->mbFlag && listed != nullptr)
                removeOnce(enabled, listed);
        }
        break;
    case kMRWEventSendResourceToCastle:
    {
        const int id = resourceIdOf(event);
        if (id < 0 || profile == nullptr || profile->mpNextKingdomBuilding == nullptr)
            break;
        // Never more than the next kingdom building still lacks, nor more than the village owns: a
        // shortfall of 8 with 5 in stock moves 5. A result of 0 or less ends the case without a
        // save or an event.
        const int amount = std::min(profile->GetResourceShortfall(id), village->GetResourceQuantity(id));
        if (amount <= 0)
            break;
        profile->AddKingdomResourceQuantity(id, amount);
        village->ChangeResourceQuantity(id, -amount, true);
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        saves->startSaveTransaction();
        profile->Save();
        saves->finishSaveTransaction();
        postEvent("ResourceGathered", kMRWEventResourceGathered, new ActionIntIntData(id, -1));
        break;
    }
    default:
        break;
    }
    return false;
}

// ---- Purchases that the scene carries out ----

void VillageScene::SpawnWorker(const EntityDefinition* worker)
{
    SoundPlayHook::PlaySound(worker->mbVoice ? 48 : 47, false, 0.0f, 1.0f);
    const Config* config = Config::GetInstance();
    int kind = 2;
    int first = 0;
    int second = 0;
    int third = 0;
    // A first value of -1 means that no puzzle group is affected by this worker. The resource
    // lookup takes precedence over the number lookup, and only a worker with neither adds 1 to the
    // free workers. For example, a number bonus of (4, 3) gives kind 1, first 4, third 3, and
    // second from the active puzzle of group 4, or 0 if that group has none.
    const auto resourceBonus = config != nullptr ? config->GetPuzzleResourceNumberModifiedByWorker(worker->GetId())
                                                 : std::pair<int, int>(-1, 0);
    const auto numberBonus = config != nullptr ? config->GetPuzzleNumberModifiedByWorker(worker->GetId())
                                               : std::pair<int, int>(-1, 0);
    if (resourceBonus.first != -1)
    {
        kind = 0;
        const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(resourceBonus.first);
        first = active != nullptr ? active->miResourceId : 0;
        second = active != nullptr ? active->GetResearchDependentValue3() : 0;
        third = resourceBonus.second;
    }
    else if (numberBonus.first != -1)
    {
        kind = 1;
        const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(numberBonus.first);
        first = numberBonus.first;
        second = active != nullptr ? active->GetResearchDependentValue1() : 0;
        third = numberBonus.second;
    }
    else if (mpVillageDefinition != nullptr)
    {
        mpVillageDefinition->ChangeResourceQuantity(kFreeWorkers, 1, true);
    }
    // The banner may wait in the queue past the village, which it must not keep.
    auto data = std::make_unique<WorkerBoughtNotifData>(kind, worker->GetId(), first, second, third,
                                                        [this, alive = GetLifetime(), worker](engine::Sprite* sprite) {
                                                            // The lifetime test has to stand first: isRunning is
                                                            // a call on the scene itself and must not be made
                                                            // once the scene is gone.
                                                            if (!alive.expired() && isRunning())
                                                                OnWorkerBannerShown(worker, sprite);
                                                        });
    // Listeners copy what they keep: the request goes after the send.
    postEvent("Creating worker bought notification", kMRWEventCreatingWorkerBoughtNotification,
              new MRWEventData<WorkerBoughtNotifData*>(data.get()));
}

// An unknown quest, or one without a ruleset, leaves the player in the village with nothing
// changed.
void VillageScene::EnterRoyalQuestBoard(const std::string& text, int questId)
{
    const Config* config = Config::GetInstance();
    RoyalQuestDefinition* quest = config != nullptr ? config->GetRoyalQuestDefinition(questId) : nullptr;
    if (quest == nullptr || quest->mpRuleset == nullptr)
        return;
    if (mpVillageDefinition != nullptr)
        mpVillageDefinition->CollectPuzzleGroups();
    if (KVPopup* top = GetTopPopup())
        OnPopupClosed(top->GetPopupType());
    // The selection is filled before leaving, because the board is created later, inside the
    // transition's callbacks.
    RoyalQuestSelection::GetInstance()->SetText(text);
    RoyalQuestSelection::GetInstance()->SetQuestId(questId);
    GameRuleset* ruleset = quest->mpRuleset.get();
    const int boardMode = quest->miBoardMode;
    // The callbacks capture the ruleset and the board mode but not the scene, so they don't depend
    // on the village when they run. The ruleset is a bare pointer that stays owned by the quest
    // definition.
    LeaveVillageAndGoToAnotherScene([ruleset, boardMode]() -> engine::Scene* {
        TransitionDefferedFade* fade = TransitionDefferedFade::create(
            engine::Color3B(0, 0, 0), [ruleset, boardMode]() -> engine::Scene* {
                return BoardScene::createWithRuleset(boardMode, 2, ruleset);
            },
            0.6f);
        // The fade may fail to be created, and in that case null is handed on. Otherwise it is
        // told to wait for what PrepareBoardScene returns before it builds the board, with a bound
        // on that wait.
        if (fade != nullptr)
            fade->WaitBeforeBuilding(SceneRoutes::PrepareBoardScene(boardMode, ruleset),
                                     BoardEntrySequence::kBoardSheetsWaitBound);
        return fade;
    });
}

// The two profile marks are set however the building came to the map. The construction count and
// the event are kept for real purchases, so a building placed without one doesn't raise the count.
void VillageScene::ReportBuildingBought(const EntityDefinition* entity, bool placedWithoutPurchase)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || entity == nullptr)
        return;
    if (entity->GetId() == kSettlement)
        profile->IsSettlementBuiltInSecondVillage = 1;
    if (entity->GetId() == kPortalBuilding)
        profile->IsPortalBuiltInAnyVillage = 1;
    const auto post = [this, entity] {
        postEvent("MRWEventType::kMRWEventBuildingBoughtResources", kMRWEventBuildingBoughtResources182,
                  new MRWEventData<EntityDefinition*>(const_cast<EntityDefinition*>(entity)));
    };
    // No table names special buildings yet, so every building counts as a construction.
    const std::vector<int> special;
    if (std::find(special.begin(), special.end(), entity->GetId()) != special.end())
    {
        const std::vector<BonusRecord> records = bonusRecordsOf(entity);
        const bool influence = std::any_of(records.begin(), records.end(), [](const BonusRecord& record) {
            return record.miKind == kCurrencyType && record.miId == kInfluence;
        });
        if (influence && !placedWithoutPurchase)
            post();
        return;
    }
    if (placedWithoutPurchase)
        return;
    ++profile->ConstructionsInAllVillagesCount;
    post();
}

// ---- Banners and bonus drops ----

void VillageScene::SetNotificationsShowing(bool showing)
{
    if (mbNotificationsShowing == showing)
        return;
    // The flag must change before the queue is replayed: SpawnBonusesAfterBuilding reads it, and
    // with the old value it would put each entry straight back into the queue.
    mbNotificationsShowing = showing;
    if (showing)
    {
        HideBuildingIndicators();
        return;
    }
    VillageDefinition* village = mpVillageDefinition;
    if (village != nullptr && !village->mvQueuedBonusDrops.empty())
    {
        // Replayed from a local copy, since SpawnBonusesAfterBuilding can append to the village's
        // own list. Each entry keeps its position and its timer flag, so the drops fall as they
        // would have without the banners. The save afterwards records the emptied queue.
        const std::vector<QueuedBonusDrop> queued = std::move(village->mvQueuedBonusDrops);
        village->mvQueuedBonusDrops.clear();
        for (const QueuedBonusDrop& drop : queued)
            if (drop.mpEntity != nullptr)
                SpawnBonusesAfterBuilding(drop.mpEntity, engine::Vec2(drop.mfX, drop.mfY), drop.mbFromTimeManager);
        village->Save();
    }
    SpawnPendingBonusDrops();
    ShowBuildingIndicators();
}

// Takes ownership of info. It is handed to the village as the saved record, and it is deleted
// either here, when no drop can be made, or by the callback when the drop is collected.
void VillageScene::SpawnBonusDrop(BonusDropInfo* info)
{
    if (info == nullptr || mpVillageDefinition == nullptr)
        return;
    VillageDefinition* village = mpVillageDefinition;
    // The village keeps the record of what lies on the map (and saves it); the drop its own copy.
    village->AddBonusDrop(info);
    BonusDrop* drop = mpBonusDropLayer != nullptr ? BonusDrop::create(village, new BonusDropInfo(*info), 1) : nullptr;
    if (drop == nullptr)
    {
        engine::log("VillageScene: a bonus drop of type %d could not be made; it is dropped", info->miDropType);
        village->RemoveBonusDrop(info);
        delete info;
        return;
    }
    drop->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    drop->setPosition(info->GetPosition());
    mpBonusDropLayer->addChild(drop);
    drop->SetState(BonusDropState::Bounce);
    drop->mCollectedCallback = [this, info](BonusDrop* collected) {
        if (mpVillageDefinition != nullptr)
        {
            const auto& lying = mpVillageDefinition->GetBonusDrops();
            // The callback first makes sure that the village still lists this record. Only the
            // address is compared, so a record that was already removed elsewhere is neither read
            // nor deleted a second time.
            if (std::find(lying.begin(), lying.end(), info) != lying.end())
            {
                mpVillageDefinition->RemoveBonusDrop(info);
                delete info;
            }
        }
        OnBonusDropCollected(collected);
    };
    msBonusDrops.insert(drop);
}

// Three callers try to release the drops: the entry step, the end of the banners and the last
// closed discovery. Whichever comes first does nothing while either hold is still set, so the
// drops fall when the last hold is lifted. The event is posted once for the whole batch.
void VillageScene::SpawnPendingBonusDrops()
{
    if (mbNotificationsShowing || mbDiscoveriesHoldDrops || mvPendingBonusDrops.empty())
        return;
    const std::vector<BonusDropInfo*> pending = std::move(mvPendingBonusDrops);
    mvPendingBonusDrops.clear();
    for (BonusDropInfo* info : pending)
        SpawnBonusDrop(info);
    postEvent("MRWEventBonusesSpawnedAfterBuilding", kMRWEventBonusesSpawnedAfterBuilding);
}

void VillageScene::SpawnBonusesAfterBuilding(const EntityDefinition* building, const engine::Vec2& position,
                                             bool fromTimeManager)
{
    VillageDefinition* village = mpVillageDefinition;
    if (building == nullptr || village == nullptr)
        return;
    // Saved together with the queue, so that bonuses waiting behind a banner are still there if
    // the game is closed before the banner ends.
    if (mbNotificationsShowing)
    {
        village->mvQueuedBonusDrops.push_back({building, position.x, position.y, fromTimeManager});
        village->Save();
        return;
    }
    // Experience belongs to the building being finished, not to its recurring bonus, so a replay
    // started by the timer gives none. The drop lies 14 units below the others.
    if (!fromTimeManager)
    {
        const int experience = building->GetExperienceWithBonus();
        if (experience > 0)
            SpawnBonusDrop(new BonusDropInfo(4, experience, position + engine::Vec2(0.0f, -14.0f), -1, false));
    }
    const Profile* profile = Profile::GetInstance();
    const int state = village->meVillageState;
    // The village counts as active if the profile names it as the last active one or if its state
    // is below 3. Pieces and resources need only this, while currencies 1 and 2 also need a state
    // below 3, and influence drops everywhere.
    const bool active = (profile != nullptr && profile->LastActiveVillageID == village->GetId()) || state < 3;
    const std::vector<BonusRecord> records = bonusRecordsOf(building);
    for (const BonusRecord& record : records)
    {
        // A type of -1 means no drop. A record of id 3, amount 5, kind 1 becomes type 5 with
        // amount 5 in any village; id 1, amount 10, kind 1 becomes type 2 below state 3 and
        // nothing from state 3 on. For kinds 2 and 3 the id travels along as the parameter, since
        // the type alone doesn't say which item it is.
        int type = -1;
        int parameter = -1;
        if (record.miKind == kCurrencyType)
        {
            if (record.miId == kInfluence)
                type = 5;
            else if (active && state < 3 && record.miId == 1)
                type = 2;
            else if (active && state < 3 && record.miId == 2)
                type = 3;
        }
        else if (active && record.miKind == kPieceType)
        {
            type = 0;
            parameter = record.miId;
        }
        else if (active && record.miKind == kResourceType)
        {
            type = 1;
            parameter = record.miId;
        }
        if (type != -1)
            SpawnBonusDrop(new BonusDropInfo(type, record.miAmount, position, parameter, false));
    }
    if (!records.empty())
        postEvent("MRWEventBonusesSpawnedAfterBuilding", kMRWEventBonusesSpawnedAfterBuilding);
}

// Saves only when the last drop on the map is gone, so collecting ten drops in a row leads to one
// save instead of ten.
void VillageScene::OnBonusDropCollected(BonusDrop* drop)
{
    msBonusDrops.erase(drop);
    if (!msBonusDrops.empty())
        return;
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->startSaveTransaction();
    Save();
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    saves->finishSaveTransaction();
}

// With no drops lying around, the follow-up runs at once, inside this call; otherwise it runs
// after the flight. A caller must cope with both. An empty follow-up collects the drops without
// locking the scene.
void VillageScene::CollectAllBonusDrops(std::function<void()> then)
{
    if (msBonusDrops.empty())
    {
        if (then)
            then();
        return;
    }
    float wait = 0.9f;
    // Walked as a copy, because OnBonusDropCollected erases from msBonusDrops, and an erase during
    // the loop would invalidate the set's iterator.
    const std::vector<BonusDrop*> drops(msBonusDrops.begin(), msBonusDrops.end());
    for (BonusDrop* drop : drops)
    {
        drop->SetState(BonusDropState::Collect);
        // At least 0.9 seconds, or two flight segments if that is longer: a segment of 0.6 would
        // give 1.2.
        wait = std::max(wait, BonusDrop::kFlightSegment * 2.0f);
    }
    if (mpWalkerLaborOffice != nullptr)
        mpWalkerLaborOffice->RefreshWalkers();
    if (!then)
        return;
    // Cancels a follow-up that is still waiting from an earlier call, so that only the newest one
    // runs. Any other action on the scene node stops with it.
    stopAllActions();
    SetInteractive(false);
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this, then] {
                                           // Refused while leaving; the scene goes anyway.
                                           SetInteractive(true);
                                           then();
                                       })));
}

// An indicator on a building's graphic is what marks a bonus as ready. For each one the bonus is
// spawned, the indicator is removed and the building's timer starts anew.
void VillageScene::CollectReadyBuildingBonuses()
{
    const Config* config = Config::GetInstance();
    TimeManager* time = TimeManager::GetInstance();
    for (const auto& entry : mmSlots)
    {
        MapSlotDefinition* slot = entry.second;
        engine::Node* indicator = slot->mpBuildingGraphic != nullptr ? slot->mpBuildingGraphic->getChildByTag(kIndicatorTag) : nullptr;
        if (indicator == nullptr)
            continue;
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(slot->GetLastBuildingId()) : nullptr;
        // Passing true leaves out the experience drop. If banners are showing, the bonus goes into
        // the village's queue, so removing the indicator now doesn't lose it.
        SpawnBonusesAfterBuilding(entity, slot->mPosition, true);
        // The pointer has to leave mvAnimatedNodes before the node leaves its parent, which may
        // destroy it. HaltAnimations and ResumeAnimations call every node in that list.
        mvAnimatedNodes.erase(std::remove(mvAnimatedNodes.begin(), mvAnimatedNodes.end(), indicator), mvAnimatedNodes.end());
        indicator->removeFromParentAndCleanup(true);
        if (time != nullptr && entity != nullptr)
        {
            const std::uint64_t tag = VillageBonusTag(mpVillageDefinition->GetId(), entity->GetId());
            // The old event is removed before the new one is added, so that the interval counts
            // from this collection. An interval of 0 or less leaves the building without a timer.
            time->RemoveEvent(tag);
            const float interval = GetBonusInterval(entity);
            if (interval > 0.0f && !time->HasEvent(tag))
                time->AddEventIn(static_cast<std::int64_t>(interval), tag, false);
        }
    }
    if (time != nullptr)
        time->Save(false);
}

// ---- Indicators ----

MapSlotDefinition* VillageScene::FindSlotWithBuilding(int entityId)
{
    for (const auto& entry : mmSlots)
        if (entry.second->HasBuilding() && entry.second->GetLastBuildingId() == entityId)
            return entry.second;
    return nullptr;
}

// A building that already carries an indicator is left alone, so repeated availability messages
// don't stack markers on it.
void VillageScene::ShowAdMarker(int entityId)
{
    MapSlotDefinition* slot = FindSlotWithBuilding(entityId);
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr || slot->mpBuildingGraphic->getChildByTag(kIndicatorTag) != nullptr)
        return;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/exclamation_02.sam");
    SamAnim::SamAnimNode* marker = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
    if (marker == nullptr)
    {
        engine::log("VillageScene: the ad marker animation is missing");
        return;
    }
    const engine::Size size = slot->mpBuildingGraphic->getContentSize();
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centred on the top edge of the graphic: for a size of 120 by 80 the marker sits at (60, 80).
    marker->setPosition(size.width / 2.0f, size.height);
    marker->PlaySection("01", true);
    slot->mpBuildingGraphic->addChild(marker, INT_MAX, kIndicatorTag);
    mvAnimatedNodes.push_back(marker);
    // The marker is created even while icons are hidden, so that it exists when they return; it
    // only starts out invisible.
    if (meCurrentMode != kVillageModeNormal || mbIconsHidden)
        marker->setVisible(false);
}

void VillageScene::RemoveBonusIndicator(int entityId)
{
    MapSlotDefinition* slot = FindSlotWithBuilding(entityId);
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        return;
    engine::Node* indicator = slot->mpBuildingGraphic->getChildByTag(kIndicatorTag);
    if (indicator == nullptr)
        return;
    mvAnimatedNodes.erase(std::remove(mvAnimatedNodes.begin(), mvAnimatedNodes.end(), indicator), mvAnimatedNodes.end());
    indicator->removeFromParentAndCleanup(true);
}

// ---- The still map under popups ----

namespace {

// Only animations, entity graphics and particle systems are paused or resumed, but the walk goes
// through every child, since such nodes can sit below plain ones.
void pauseTree(engine::Node* node, bool pause)
{
    if (auto* sam = dynamic_cast<SamAnim::SamAnimNode*>(node))
    {
        if (pause)
            sam->pause();
        else
            sam->resume();
    }
    else if (dynamic_cast<EntityGraphicalRepresentation*>(node) != nullptr ||
             dynamic_cast<engine::ParticleSystem*>(node) != nullptr)
    {
        if (pause)
            node->pause();
        else
            node->resume();
    }
    for (engine::Node* child : node->getChildren())
        pauseTree(child, pause);
}

} // namespace

// Pauses the map and then puts a picture of it in its place, so that the hidden map need not be
// drawn. Returns without setting the halted flag if there is no map.
void VillageScene::HaltAnimations()
{
    if (mpMapNode == nullptr)
        return;
    pauseTree(mpMapNode, true);
    if (mpBuildingIconsMenu != nullptr)
        for (engine::Node* child : mpBuildingIconsMenu->getChildren())
            child->pause();
    for (engine::Node* node : mvAnimatedNodes)
        node->pause();
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (target != nullptr)
    {
        engine::Renderer* renderer = director->getRenderer();
        // The map is drawn with its parent's transform, so the picture shows it scrolled and
        // scaled as it was on screen.
        const engine::Mat4 parent = mpMapNode->getParent() != nullptr ? mpMapNode->getParent()->getNodeToWorldTransform()
                                                                      : engine::Mat4::IDENTITY;
        target->beginWithClear(0, 0, 0, 0);
        mpMapNode->visit(renderer, parent, true);
        target->end();
        // The visit only queues drawing commands. They are carried out here, while the map is
        // still visible and before the picture is put to use.
        renderer->render();
        engine::Sprite* still = target->getSprite();
        // The extra reference keeps the sprite alive between leaving the render texture and
        // joining the scene. It is given back after addChild, which holds a reference of its own.
        still->retain();
        still->removeFromParentAndCleanup(false);
        still->setAnchorPoint(engine::Vec2::ZERO);
        still->setPosition(engine::Vec2::ZERO);
        // Placed at the depth of the scroll layer, or of the map if there is none, so that
        // whatever lies above the map stays above its picture.
        addChild(still, mpScrollLayer != nullptr ? mpScrollLayer->getLocalZOrder() : mpMapNode->getLocalZOrder(), kSnapshotTag);
        still->release();
        mpMapNode->setVisible(false);
    }
    else
    {
        engine::log("VillageScene: no still picture of the map; it stays live");
    }
    // Set even when no picture could be made, because the nodes are paused all the same and
    // HandleEvent resumes only while this flag is set.
    mbAnimationsHalted = true;
}

// Undoes HaltAnimations over the same three groups of nodes; a kind of node added to one has to be
// added to the other, or it stays frozen. A missing picture is no problem, as the map is made
// visible either way.
void VillageScene::ResumeAnimations()
{
    if (mpMapNode == nullptr)
        return;
    pauseTree(mpMapNode, false);
    if (mpBuildingIconsMenu != nullptr)
        for (engine::Node* child : mpBuildingIconsMenu->getChildren())
            child->resume();
    for (engine::Node* node : mvAnimatedNodes)
        node->resume();
    mpMapNode->setVisible(true);
    if (engine::Node* still = getChildByTag(kSnapshotTag))
        still->removeFromParentAndCleanup(true);
    mbAnimationsHalted = false;
}
