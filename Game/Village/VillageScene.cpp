/*
 * Builds and runs the screen of one village on top of a village definition that outlives each
 * visit. Set-up reads the layout into spots, paths and nodes, loads the saved state over them,
 * moves the village's state on where needed, and then adds buildings, signpost, icons, bars and
 * caravan in an order where later steps read what earlier ones made. Spots are reached through
 * several maps, by type and by the group they unlock or wait for, and the building, touch and
 * visibility code all work through these. A touch is resolved in two halves: the press remembers
 * an object according to the current mode, and the release acts on it only if the map did not
 * scroll and the finger is still over it.
 */
#include "Village/VillageScene.h"

#include "Config/AchievementType.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/AdService.h"
#include "Online/Ads.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugOverlay.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ScrollLayer.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageCaravan.h"
#include "Village/WalkerLaborOffice.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// CreateSignpost asks for this definition first and for the small one only when it is missing, but
// accepts either id as the building standing on a spot.
constexpr int kSignpostEntity = 121;
constexpr int kSmallSignpostEntity = 169;
constexpr int kBarnEntity = 131;
// Seconds, used for fading in and fading out alike.
constexpr float kGroupFadeDuration = 0.2f;

} // namespace

const engine::Size VillageScene::kSpotHitSize(100.0f, 60.0f);

VillageScene::VillageScene() : KVScene(2) {}

VillageScene::VillageScene(VillageDefinition* village, bool fromKingdom, int previousSceneType, GameRuleset* ruleset)
    : KVScene(2), mbFromKingdom(fromKingdom), miPreviousSceneType(previousSceneType), mpRuleset(ruleset),
      mpVillageDefinition(village)
{
}

VillageScene::~VillageScene()
{
    // Released parts fall into two kinds: engine nodes the scene holds a reference to are
    // released, while plain objects such as spots, paths and events are deleted. A new member has
    // to follow the kind it belongs to.
    FreeTutorialHookWaits();
    // The drops not yet collected stay with the definition, which owns them: its later saves keep
    // them and the next visit shows them again.
    if (!msAtlasName.empty())
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Atlases/" + msAtlasName);
    // The callback holds this scene's bare pointer, so it has to be gone before the scene is. The
    // flag keeps a scene whose init stopped early from removing a callback it never added.
    if (mbTimeCallbackAdded)
        if (TimeManager* time = TimeManager::GetInstance())
            time->removeCallback(this);
    if (mpPreviewGraphic != nullptr)
        mpPreviewGraphic->release();
    if (mpWalkerLaborOffice != nullptr)
        mpWalkerLaborOffice->release();
    // Spots are deleted through mmSlots alone; the maps by type and by group are only ways to look
    // them up and must not delete anything.
    for (auto& entry : mmSlots)
        delete entry.second;
    for (MapPath* path : mvPaths)
        delete path;
    for (MapPath* path : mvStreams)
        delete path;
    for (MapPath* path : mvTrails)
        delete path;
    // Events that were queued and never sent still belong to the scene. An event that has been
    // handed on must have left this list by now, or it would be freed twice.
    for (MRWEvent* event : mvQueuedEvents)
        delete event;
    for (engine::Node* marker : {mpBuildMarker, mpUpgradeMarker, mpSwapMarker, mpConfirmMarker, mpSwapConfirmMarker})
        if (marker != nullptr)
            marker->release();
}

VillageScene* VillageScene::create(VillageDefinition* village, std::int32_t fromKingdom, std::int32_t previousSceneType,
                                   GameRuleset* ruleset)
{
    // Any non-zero fromKingdom counts as true.
    auto* scene = new VillageScene(village, fromKingdom != 0, previousSceneType, ruleset);
    if (!scene->init())
    {
        // A plain delete is right only here, before autorelease: afterwards the engine's pool
        // would release the scene a second time. On success the caller has to run or retain the
        // scene, or it goes when the pool is emptied.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    SceneRoutes::VillageSceneMade();
    return scene;
}

bool VillageScene::init()
{
    // Checked before this class registers events, touches or the time callback, so a refused scene
    // leaves none of them behind.
    if (!KVScene::init() || mpVillageDefinition == nullptr)
        return false;
    VillageDefinition* village = mpVillageDefinition;
    const int villageId = village->GetId();
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();

    mbNotificationsShowing = true;
    HideBuildingIndicators();

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(touches, this);

    // The layout comes before Load, and both come before UnlockSpotsOfBuiltGroups, which walks the
    // spot maps and asks which spots have a building.
    ParseVillageDescriptionJSON(village->GetLayoutFile(), AtlasNameForLayout(village->GetLayoutFile()));

    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        profile->SetCurrentVillage(villageId);
        profile->CurrentBoard = -1;
        profile->PlayerOnKingdom = false;
        profile->PlayerOnCaravan = false;
    }

    meLoadResult = Load();
    UnlockSpotsOfBuiltGroups();

    // Assigned anew at each entry, not just switched on: village 2 and above give true, village 1
    // gives true once it has at least one entity 131, and village 0 gives false even if a later
    // village had set it.
    if (profile != nullptr)
        profile->SharingUnlocked = villageId >= 2 || (villageId == 1 && village->GetEntityCount(kBarnEntity) >= 1);

    if (const GameRuleset* ruleset = village->GetGameRuleset())
    {
        // The village manager works on the village it is given; the endless manager on the
        // profile's current village, set above.
        if (ruleset->GetKind() == 1 && VillageDefinition::sServices.setChallengeVillage)
            VillageDefinition::sServices.setChallengeVillage(village);
        // Kind 1 posts the value 0 and kind 2 posts the value 2; a ruleset of any other kind posts
        // nothing.
        if (ruleset->GetKind() == 1 || ruleset->GetKind() == 2)
            postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager,
                      new MRWEventData<int>(ruleset->GetKind() == 1 ? 0 : 2));
    }

    // Only a missing save file marks the village as new. Every other result, a failed load
    // included, leaves these actions out.
    if (meLoadResult == SaveLoadOperationStatus::FileNotFound)
        village->RunUnlockedPuzzleActions();
    village->GetSellableResources(true);

    // State 3 is passed through once: it becomes 4 and is saved at once, so the next entry no
    // longer lands in this case. The check after the switch reads the state again, so a village
    // closed here also gets its closed treatment during this same entry.
    switch (village->meVillageState)
    {
    case 3:
        postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(2));
        village->SetVillageState(4);
        Save();
        mbClosedOnEntry = true;
        break;
    case 0:
        RunFirstEntrySteps();
        break;
    default:
        break;
    }
    // Runs at every entry to a closed village, not only at the closing one. The save comes last so
    // that it holds the reset puzzles, which the save in case 3 was too early for.
    if (village->meVillageState == 4)
    {
        AlignClosedVillageEndlessPreset();
        ResetClosedVillagePuzzles();
        if (villageId == 1)
            village->mbFirstVillageClosedSeen = true;
        Save();
    }
    else
    {
        village->ReactivateActivePuzzles();
    }
    if (profile != nullptr)
        for (int puzzleId : village->GetCompletedUnlockPuzzles())
            profile->CompleteUnlockPuzzleChallenge(puzzleId);

    // The layers on the map stack by their order number: building icons at 4, bonus drops and
    // overlay at 5, context menu at 6. With equal numbers the engine draws the one added later on
    // top, so the overlay lies over the drops as long as it is added after them.
    mpBonusDropLayer = engine::Node::create();
    mpBonusDropLayer->setAnchorPoint(engine::Vec2::ZERO);
    mpMapNode->addChild(mpBonusDropLayer, 5);

    // Has to run before CreateSignpost, which looks for a spot whose building graphic already
    // exists. A signpost put up after that search would stand without its label.
    PlaceUnplacedBuildings();
    CopyLyingBonusDrops();
    CreateSignpost();
    village->PreprocessEntities();

    mpBuildingIconsMenu = engine::Menu::create();
    mpBuildingIconsMenu->setAnchorPoint(engine::Vec2::ZERO);
    mpBuildingIconsMenu->setPosition(engine::Vec2::ZERO);
    mpMapNode->addChild(mpBuildingIconsMenu, 4);
    mpOverlayLayer = engine::Node::create();
    mpOverlayLayer->setAnchorPoint(engine::Vec2::ZERO);
    mpMapNode->addChild(mpOverlayLayer, 5);
    mpContextMenuLayer = engine::Node::create();
    mpContextMenuLayer->setAnchorPoint(engine::Vec2::ZERO);
    mpMapNode->addChild(mpContextMenuLayer, 6);

    CreateBottomMenuBar(1, village, nullptr);
    mpBottomMenuBar = GetBottomMenuBar();
    if (mpBottomMenuBar != nullptr)
        mpBottomMenuBar->UpdateButtonStates();
    CreateCaravan();
    CreateTopBar(1, village);
    if (TopBar* top = GetTopBar())
        top->RefreshAll(false);

    initNotifications();
    RefreshAndShowBuildingIcons();
    CreateWalkerLaborOffice();

    // The bars, the icons and the caravan are in place before time events can reach onTimeEvent.
    if (TimeManager* time = TimeManager::GetInstance())
    {
        time->addCallback(
            this, [this](const TimeManager::TimeEvent& event, bool finishedNow) { return onTimeEvent(event.tag, finishedNow); },
            true);
        mbTimeCallbackAdded = true;
    }
    ScheduleBuildingBonusDrops();
    if (TopBar* top = GetTopBar())
        top->RefreshAll(false);
    if (profile != nullptr)
        profile->Save();
    DebugOverlay::AttachToScene(this);

    using marrowick::korvalle::ads::AdService;
    AdService* ads = AdService::GetInstance();
    mbAdsAvailable = ads != nullptr && ads->IsAdAvailable(marrowick::korvalle::ads::kSorceressTag, true);
    return true;
}

void VillageScene::RunFirstEntrySteps()
{
    VillageDefinition* village = mpVillageDefinition;
    if (const Config* config = Config::GetInstance())
        config->SetUpVillagePieces(village->GetId());
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        profile->ResetBundleIndeces(false);
        // A village stays unopened across starts; only the very first entry may restart the level,
        // later ones would throw away what the player earned since.
        const std::vector<int>& history = profile->VillagesHistory;
        // The test has to precede AddVillageToHistory below, because history is a reference to the
        // live list. With the order swapped the id would always be found, and neither the level
        // restart nor the starting tools would ever happen.
        if (std::find(history.begin(), history.end(), village->GetId()) == history.end())
        {
            profile->StartExperienceAtCurrentLevel();
            // Once only too: a copy at every state-0 entry would hand the tools back after they were used.
            if (const GameRuleset* ruleset = village->GetGameRuleset())
                profile->CopyStartingTable(ruleset->mStartingTable);
        }
        // A village seen before cuts the history back instead of repeating itself.
        profile->AddVillageToHistory(village->GetId());
    }
    village->ActivatePuzzleGroups();
    village->CollectPuzzleGroups();
    // The service is a hook that may be unset; the counters are then left as they are.
    if (VillageDefinition::sServices.resetAchievementCounters)
    {
        VillageDefinition::sServices.resetAchievementCounters(kAchievementBuildingsBuiltInVillage, INT_MIN, false);
        VillageDefinition::sServices.resetAchievementCounters(kAchievementBoardsPlayedInVillage, INT_MIN, false);
    }
}

// Restores the unlocked marks from the buildings present after loading. If a spot that unlocks
// group 5 has a building, every spot waiting for group 5 is marked. One pass is enough, since the
// test asks for a building and not for the mark it sets. Marks are only set here, never taken
// away.
void VillageScene::UnlockSpotsOfBuiltGroups()
{
    for (const auto& entry : mmSlotsByUnlocksGroup)
    {
        if (!entry.second->HasBuilding())
            continue;
        const auto range = mmSlotsByUnlockGroup.equal_range(entry.first);
        for (auto it = range.first; it != range.second; ++it)
            it->second->mbUnlocked = true;
    }
}

void VillageScene::PlaceUnplacedBuildings()
{
    // Building on spots comes with the build mode; until then the starting buildings wait.
    const Config* config = Config::GetInstance();
    // Without the configuration no entity can be looked up, so the starting buildings stay
    // unplaced for this visit.
    if (config == nullptr)
        return;
    for (const int entityId : mpVillageDefinition->GetPresetBuildings())
    {
        const EntityDefinition* entity = config->GetEntityDefinition(entityId);
        if (entity == nullptr)
            continue;
        // The whole building history of each spot of this type is searched, not just its latest
        // building. If entity 10 was placed and later replaced by 11, the history still holds 10
        // and it is not built a second time. Comparing only the latest building would put 10 up
        // again at the next entry.
        bool placed = false;
        const auto range = mmSlotsByType.equal_range(entity->miSecondId);
        for (auto it = range.first; it != range.second && !placed; ++it)
            placed = std::find(it->second->mvBuildingHistory.begin(), it->second->mvBuildingHistory.end(), entityId) !=
                     it->second->mvBuildingHistory.end();
        if (placed)
            continue;
        // An entity that names something to build on is first searched for with mode 1; one with
        // an empty mvBuildOn skips that and goes straight to mode 0, which is also the fallback
        // when the first search finds nothing.
        MapSlotDefinition* slot = entity->mvBuildOn.empty() ? nullptr : FindSlotForEntity(entity, 1);
        if (slot == nullptr)
            slot = FindSlotForEntity(entity, 0);
        // Nothing is recorded for a building without a spot, so it is tried again the next time
        // the scene is set up.
        if (slot == nullptr)
            continue;
        mpEntityToBuild = entity;
        mpSelectedDefinition = slot;
        BuildEntity(slot, entity, true, false);
    }
}

void VillageScene::CopyLyingBonusDrops()
{
    // Without a loaded save the pending list is left untouched.
    if (mpVillageDefinition->IsSaveLoaded())
        mvPendingBonusDrops = mpVillageDefinition->GetBonusDrops();
}

void VillageScene::CreateSignpost()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    const EntityDefinition* signpost = config->GetEntityDefinition(kSignpostEntity);
    if (signpost == nullptr)
        signpost = config->GetEntityDefinition(kSmallSignpostEntity);
    if (signpost == nullptr)
        return;
    MapSlotDefinition* found = nullptr;
    // Both signpost ids are looked for, but only on spots of the type of the definition found
    // above. A small signpost is therefore found through the other definition only if the two
    // share miSecondId.
    const auto range = mmSlotsByType.equal_range(signpost->miSecondId);
    for (auto it = range.first; it != range.second && found == nullptr; ++it)
    {
        // The latest building decides, so a spot whose signpost has since been replaced does not
        // match. The graphic is required as well, because the label is attached to it.
        const int last = it->second->GetLastBuildingId();
        if ((last == kSmallSignpostEntity || last == kSignpostEntity) && it->second->mpBuildingGraphic != nullptr)
            found = it->second;
    }
    if (found == nullptr)
        return;
    mpSignpostNode = found->mpBuildingGraphic;
    engine::log("signpost found!");
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    // Without the localisation manager a bare engine label stands in, so the lines below have a
    // label to work on either way.
    mpSignpostLabel = texts != nullptr ? texts->CreateLabel("", 3, engine::TextHAlignment::CENTER, 0) : engine::Label::create();
    mpSignpostLabel->setTextColor(engine::Color4B(92, 43, 0, 255));
    mpSignpostLabel->enableShadow(engine::Color4B(233, 211, 177, 255), engine::Size(0.0f, -1.0f), 2);
    // The position is a share of the picture's size, measured in the picture's own space: on a
    // picture of 200 by 100 the text sits at (102, 69). As a child of the graphic, the label
    // moves, fades out of sight and goes away with it.
    const engine::Size size = mpSignpostNode->getContentSize();
    mpSignpostLabel->setPosition(size.width * 0.51f, size.height * 0.69f);
    // Over every layer of the signpost's picture.
    mpSignpostNode->addChild(mpSignpostLabel, INT_MAX);
    const Profile* profile = Profile::GetInstance();
    SetSignpostText(profile != nullptr ? profile->GetVillageName(mpVillageDefinition->GetId()) : std::string());
}

void VillageScene::CreateCaravan()
{
    // Makes a second call harmless while a caravan is on the map.
    if (mpCaravan != nullptr)
        return;
    const Profile* profile = Profile::GetInstance();
    const bool lastActiveLocked = profile != nullptr && profile->LastActiveVillageID == mpVillageDefinition->GetId() &&
                                  profile->IsLastActiveVillageLocked;
    // Two separate reasons bring a caravan: it is allowed and the village is in state 2, or the
    // profile names this village as the last active one and marks it locked. The second holds in
    // any state and regardless of mbCaravanAllowed.
    if (!((mbCaravanAllowed && mpVillageDefinition->meVillageState == 2) || lastActiveLocked))
        return;
    // The index was chosen in this list; a list without an entry there gets no caravan.
    const std::vector<MapPath*>& list = mbCaravanOnPath ? mvPaths : mvTrails;
    // The check also covers a negative index and an empty list, for which no index is valid.
    if (miCaravanPathIndex < 0 || miCaravanPathIndex >= static_cast<int>(list.size()))
    {
        engine::log("VillageScene: village %d has no %s for its caravan", mpVillageDefinition->GetId(),
                    mbCaravanOnPath ? "path" : "trail");
        return;
    }
    VillageCaravan* caravan = mbCaravanOnPath ? VillageCaravan::create() : VillageCaravan::createForTrail();
    if (caravan == nullptr)
        return;
    caravan->placeOnPath(list[static_cast<std::size_t>(miCaravanPathIndex)], miCaravanEdgeIndex, mfCaravanEdgeProgress);
    mpMapNode->addChild(caravan);
    mpCaravan = caravan;
    // Only the locked case can lose its arrow, and only while the caravan cannot leave; a caravan
    // brought by state 2 alone keeps it.
    if (lastActiveLocked && !CanCaravanLeave())
        mpCaravan->hideArrow(false);
}

VillageDefinition* VillageScene::GetVillageDefinition()
{
    return mpVillageDefinition;
}

std::string VillageScene::GetActiveVillageDesc()
{
    if (mpVillageDefinition == nullptr)
        return "VillageScene::GetActiveVillageDesc - mpVillageDefinition is null???";
    char text[64];
    // The longest result, the closed text with an eleven-character number, takes 27 bytes with its
    // end mark, so 64 leaves ample room. Village 3 gives "Village 3", or "Closed village 3" in
    // state 4.
    std::snprintf(text, sizeof text, "%s %i", mpVillageDefinition->meVillageState == 4 ? "Closed village" : "Village",
                  mpVillageDefinition->GetId());
    return text;
}

int VillageScene::GetSceneMusicId()
{
    return mpVillageDefinition != nullptr ? mpVillageDefinition->GetMusicTrack(mpVillageDefinition->miMusicIndex) : 0;
}

void VillageScene::PlayNextMusicTrack()
{
    if (mpVillageDefinition == nullptr)
        return;
    // Only moves the index on; GetSceneMusicId turns it into a track when asked. With three
    // tracks, index 2 goes to 0. An empty playlist must not reach the remainder, which would
    // divide by zero, so there the index simply grows by one.
    const int count = static_cast<int>(mpVillageDefinition->GetPlaylist().size());
    mpVillageDefinition->miMusicIndex =
        count > 0 ? (mpVillageDefinition->miMusicIndex + 1) % count : mpVillageDefinition->miMusicIndex + 1;
}

int VillageScene::GetSceneSoundId()
{
    // A missing village counts as id 0 and so gives 0, as do all ids but 1 and 3.
    const int id = mpVillageDefinition != nullptr ? mpVillageDefinition->GetId() : 0;
    return id == 1 || id == 3 ? 146 : 0;
}

void VillageScene::SendOrQueueEvent(MRWEvent* event)
{
    // Takes the event over in every case: it is queued until the scene is ready, sent, or deleted
    // when there is no event manager. The caller must not use or free it after the call.
    if (!mbReady)
    {
        mvQueuedEvents.push_back(event);
        return;
    }
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

bool VillageScene::IsFromKingdom()
{
    return mbFromKingdom;
}

std::int32_t VillageScene::GetPreviousSceneType()
{
    return miPreviousSceneType;
}

GameRuleset* VillageScene::GetCreationRuleset()
{
    // This is the ruleset handed over at creation. Init does not use it but asks the village
    // definition for its own, so the two need not be the same.
    return mpRuleset;
}

const std::vector<MRWEvent*>& VillageScene::GetQueuedEvents()
{
    // The list is the live one and the events in it still belong to the scene, which deletes what
    // is left there when it goes.
    return mvQueuedEvents;
}

engine::Node* VillageScene::GetVillageMap()
{
    return mpMapNode;
}

// ---- Visibility groups ----

void VillageScene::SetItemsVisible(const std::vector<engine::Node*>& nodes, bool visible, bool animated)
{
    for (engine::Node* node : nodes)
    {
        // Ends an earlier fade before a new one starts. If a node were shown 0.1 seconds into a
        // fade-out, the old sequence would still reach its last step at 0.2 and hide it again. Any
        // other action running on the node stops too.
        node->stopAllActions();
        if (!animated)
        {
            // Opacity is set together with visibility because an earlier hide leaves it at 0;
            // making the node visible alone would then show nothing.
            node->setOpacity(visible ? 255 : 0);
            node->setVisible(visible);
            continue;
        }
        if (visible)
        {
            // Visibility has to be on before the fade, as an invisible node is not drawn. The fade
            // starts from the opacity the node has at this moment, so a half-finished fade-out
            // turns back without a jump.
            node->setVisible(true);
            node->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(kGroupFadeDuration, 255)));
        }
        else
        {
            // The node is switched off only once the fade has ended, otherwise the fade would not
            // be seen.
            node->runAction(engine::Sequence::create(
                engine::EaseSineInOut::create(engine::FadeTo::create(kGroupFadeDuration, 0)),
                engine::CallFunc::create([node] { node->setVisible(false); })));
        }
    }
}

void VillageScene::ShowUnlockedGroupItems(MapSlotDefinition* slot, bool animated)
{
    // A group id of -1 means the spot unlocks nothing.
    if (slot == nullptr || slot->miUnlocksGroupId == -1)
        return;
    const int group = slot->miUnlocksGroupId;
    const auto spots = mmSlotsByUnlockGroup.equal_range(group);
    // The spots are marked at once, even when their pictures fade in, so touches can already find
    // them during the fade.
    for (auto it = spots.first; it != spots.second; ++it)
        it->second->mbUnlocked = true;
    std::vector<engine::Node*> nodes;
    const auto items = mmItemsByUnlockGroup.equal_range(group);
    for (auto it = items.first; it != items.second; ++it)
        nodes.push_back(it->second);
    SetItemsVisible(nodes, true, animated);
}

void VillageScene::HideUnlockedGroupItems(MapSlotDefinition* slot, bool animated)
{
    // A null slot stands for the currently selected one, unlike in the show and remove
    // counterparts, where null does nothing. Only the pictures are hidden: the group's spots keep
    // their unlocked marks.
    if (slot == nullptr)
        slot = mpSelectedDefinition;
    if (slot == nullptr || slot->miUnlocksGroupId == -1)
        return;
    std::vector<engine::Node*> nodes;
    const auto items = mmItemsByUnlockGroup.equal_range(slot->miUnlocksGroupId);
    for (auto it = items.first; it != items.second; ++it)
        nodes.push_back(it->second);
    SetItemsVisible(nodes, false, animated);
}

void VillageScene::HideRemoveGroupItems(MapSlotDefinition* slot, bool animated)
{
    if (slot == nullptr || slot->miRemoveGroupId == -1)
        return;
    std::vector<engine::Node*> nodes;
    const auto items = mmItemsByRemoveGroup.equal_range(slot->miRemoveGroupId);
    for (auto it = items.first; it != items.second; ++it)
        nodes.push_back(it->second);
    SetItemsVisible(nodes, false, animated);
}

void VillageScene::ScrollToNode(engine::Node* node)
{
    if (node == nullptr || mpScrollLayer == nullptr)
        return;
    // Finds the middle of the node whatever its anchor, in its parent's coordinates. A node of 100
    // by 60 at (200, 100) with anchor (0.5, 0) gives (200, 130). The node's scale is not taken
    // into account.
    const engine::Vec2 centre = node->getPosition() + engine::Vec2((0.5f - node->getAnchorPoint().x) * node->getContentSize().width,
                                                                   (0.5f - node->getAnchorPoint().y) * node->getContentSize().height);
    mpScrollLayer->scrollToCenterOnPoint(centre, 0.6f);
}

bool VillageScene::IsTouchOnBuilding(MapSlotDefinition* slot, engine::Touch* touch)
{
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr || touch == nullptr)
        return false;
    // The touch is converted to the graphic's own space, so clear corners of the picture do not
    // count and a building behind them can still be hit.
    return EntityGraphicalRepresentation::IsPointOnOpaquePixel(slot->mpBuildingGraphic,
                                                               slot->mpBuildingGraphic->convertTouchToNodeSpace(touch));
}

void VillageScene::ApplySlotColors(MapSlotDefinition* slot)
{
    // The colours live in the slot, so this has to be called again whenever the slot gets a new
    // graphic; before there is one, the call has no effect.
    if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        return;
    slot->mpBuildingGraphic->SetPrimaryColor(slot->mFirstColor);
    slot->mpBuildingGraphic->SetSecondaryColor(slot->mSecondColor);
}

// ---- Touches ----

namespace {

bool spotRectHolds(const MapSlotDefinition* slot, const engine::Vec2& point)
{
    // The spot's position is the middle of the rectangle's lower edge, not its centre. A spot at
    // (200, 100) takes touches from x 150 to 250 and y 100 to 160.
    const engine::Rect rect(slot->mPosition.x - VillageScene::kSpotHitSize.width / 2.0f, slot->mPosition.y,
                            VillageScene::kSpotHitSize.width, VillageScene::kSpotHitSize.height);
    return rect.containsPoint(point);
}

} // namespace

bool VillageScene::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    // Returning false makes the engine leave out the move and end calls for this touch. All other
    // exits return true, even when nothing was hit, because the scroll layer needs the rest of the
    // touch to drag the map.
    if (!mbTouchEnabled)
        return false;
    mpScrollLayer->onTouchBegan(touch, event);
    if (mpBuildingMenu != nullptr && mpBuildingMenu->HandleTouchBegan(touch))
        return true;
    mTouchStartPosition = mpMapNode->convertTouchToNodeSpace(touch);
    mpTouchedObject = nullptr;
    if (!mbSpotsInteractive)
        return true;

    // Locked spots are passed over. Where the rectangles of two spots overlap, the one that comes
    // first in the map wins.
    const auto firstUnlockedSpotOfType = [this](int spotType, const engine::Vec2& point) -> MapSlotDefinition* {
        const auto range = mmSlotsByType.equal_range(spotType);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->mbUnlocked && spotRectHolds(it->second, point))
                return it->second;
        return nullptr;
    };
    switch (meCurrentMode)
    {
    case kVillageModeSwap:
        // Only spots of the same type as the building being moved can be its target.
        if (mpSlotToSwap != nullptr)
            mpTouchedObject = firstUnlockedSpotOfType(mpSlotToSwap->miSpotType, mTouchStartPosition);
        break;
    case kVillageModeBuild:
        if (mpBuildConfirmSprite != nullptr && mpBuildConfirmSprite->getBoundingBox().containsPoint(mTouchStartPosition))
            mpTouchedObject = mpBuildConfirmSprite;
        // Tested after the confirm picture and overwriting it, so where both lie under the finger
        // the spot wins.
        if (mpEntityToBuild != nullptr)
            if (MapSlotDefinition* slot = firstUnlockedSpotOfType(mpEntityToBuild->miSecondId, mTouchStartPosition))
                mpTouchedObject = slot;
        break;
    default:
    {
        // The caravan is tested before the buildings and so wins over one it stands in front of.
        if (mpCaravan != nullptr && mpCaravan->getBoundingBox().containsPoint(mTouchStartPosition))
        {
            mpTouchedObject = mpCaravan;
            return true;
        }
        std::vector<MapSlotDefinition*> candidates;
        for (const auto& entry : mmSlots)
        {
            MapSlotDefinition* slot = entry.second;
            // Buildings that unlock a group cannot be picked in this mode. The bounding box is
            // only a quick first choice; FindTouchedBuilding then checks the pixels.
            if (slot->HasBuilding() && slot->miUnlocksGroupId == -1 && slot->mpBuildingGraphic != nullptr &&
                slot->mpBuildingGraphic->getBoundingBox().containsPoint(mTouchStartPosition))
                candidates.push_back(slot);
        }
        mpTouchedObject = FindTouchedBuilding(candidates, touch);
        break;
    }
    }
    return true;
}

void VillageScene::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    if (!mbTouchEnabled)
        return;
    mpScrollLayer->onTouchMoved(touch, event);
}

void VillageScene::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    if (!mbTouchEnabled)
        return;
    // Kept so the end of this method can tell whether the tap opened a context menu for another
    // slot. Only a slot that is still the same as here is cleared; clearing without the comparison
    // would wipe the one just set.
    MapSlotDefinition* const contextSlotAtStart = mpContextMenuSlot;
    // Remembered because the pointer is cleared below: the tap that closes an open menu must not
    // also set off the caravan.
    const bool menuWasOpen = mpBuildingMenu != nullptr;
    if (mpBuildingMenu != nullptr)
    {
        const bool taken = mpBuildingMenu->HandleTouchEnded(touch);
        mpBuildingMenu = nullptr;
        EnableBuildingIcons();
        // The menu is forgotten and the icons come back whether or not it took the touch. Touches
        // are checked again because handling the menu may have switched them off.
        if (taken || !mbTouchEnabled)
            return;
    }
    // A drag takes the scroll layer out of its idle state, so its end is not treated as a tap. The
    // state is read before the scroll layer is told of the release at the end of this method.
    if (mpScrollLayer->GetState() == ScrollLayer::kStateIdle && mpTouchedObject != nullptr)
    {
        const engine::Vec2 point = mpMapNode->convertTouchToNodeSpace(touch);
        const bool touchedConfirm = mpBuildConfirmSprite != nullptr && mpTouchedObject == mpBuildConfirmSprite;
        const bool touchedCaravan = mpCaravan != nullptr && mpTouchedObject == mpCaravan;
        // The touched object is kept without its type, so the confirm picture and the caravan have
        // to be recognised by address before the cast. A further kind of touchable object needs
        // its own test here, or it would be read as a slot.
        auto* slot = touchedConfirm || touchedCaravan ? nullptr : static_cast<MapSlotDefinition*>(mpTouchedObject);
        switch (meCurrentMode)
        {
        case kVillageModeSwap:
            if (slot != nullptr && spotRectHolds(slot, point))
                OnSlotTapped(slot);
            break;
        case kVillageModeBuild:
            if (touchedConfirm)
                OnSlotTapped(mpBuildConfirmSlot);
            else if (slot != nullptr && spotRectHolds(slot, point))
                OnSlotTapped(slot);
            break;
        default:
            if (touchedCaravan)
            {
                if (!menuWasOpen && mpCaravan->getBoundingBox().containsPoint(point))
                    OnCaravanTapped();
            }
            else if (slot != nullptr && slot->mpBuildingGraphic != nullptr &&
                     slot->mpBuildingGraphic->getBoundingBox().containsPoint(point))
            {
                OnSlotTapped(slot);
            }
            break;
        }
    }
    if (mpContextMenuSlot == contextSlotAtStart)
        mpContextMenuSlot = nullptr;
    mpScrollLayer->onTouchEnded(touch, event);
}

MapSlotDefinition* VillageScene::FindTouchedBuilding(const std::vector<MapSlotDefinition*>& candidates, engine::Touch* touch)
{
    // Sorted from low to high y, so the building lowest on the map, which stands in front, is
    // asked first: of two at y 40 and y 90, the one at 40 wins where both have a visible pixel.
    // The stable sort keeps the order of the candidates for equal y, so the choice does not vary
    // between touches.
    std::vector<MapSlotDefinition*> sorted = candidates;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MapSlotDefinition* a, const MapSlotDefinition* b) { return a->mPosition.y < b->mPosition.y; });
    for (MapSlotDefinition* slot : sorted)
        if (IsTouchOnBuilding(slot, touch))
            return slot;
    return nullptr;
}

// ---- Operations of the later village issues: nothing more yet ----



void VillageScene::Wipeout()
{
    StartWipeoutHidingInterface();
}
