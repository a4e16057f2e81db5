#pragma once

#include "UI/KVScene.h"

#include "Foundation/ISerializable.h"

#include "math/Size.h"
#include "math/Vec2.h"
#include "text/Color3B.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class BonusDrop;
class IMRWEventData;
struct ServerQuestData;
struct BonusDropInfo;
class EntityDefinition;
class EntityGraphicalRepresentation;
class GameRuleset;
class MapPath;
class MapSlotDefinition;
class MRWEventListenerFunctional;
class MRWEvent;
class NotificationBar;
class ScrollLayer;
struct TradeOfferDefinition;
class VillageBuildingMenu;
class VillageCaravan;
class WalkerLaborOffice;
class KVPopup;
class KVScaleBar;

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Menu;
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
class Touch;
}

enum VillageMode
{
    kVillageModeNormal = 0,
    kVillageModeBuild = 1,
    kVillageModeSwap = 2,
};

// The screen of one village: the map read from its layout file inside a scrolling layer, the
// buildings restored from its save entry, the caravan, and the HUD of every scene. Touches on
// the map go by the current mode. Building, the menus, events and the entry steps come later;
// their operations are declared here and do nothing yet.
class VillageScene : public KVScene, public ISerializable
{
public:
    // The tap rectangle of a spot at (x, y): (x - 50, y), 100 wide, 60 high.
    static const engine::Size kSpotHitSize;

    static VillageScene* create(VillageDefinition* village, std::int32_t fromKingdom, std::int32_t previousSceneType,
                                GameRuleset* ruleset);

    bool init() override;
    VillageDefinition* GetVillageDefinition() override;
    // Refused while a next scene is stored: the village is being left.
    void SetInteractive(bool interactive) override;
    // Only the back key: it cancels build mode, answers an end-of-village popup or leaves.
    void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    bool HandleBackButton() override;
    std::string GetActiveVillageDesc() override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    int GetSceneMusicId() override;
    // Moves to the next music id of the village, wrapping to the first.
    void PlayNextMusicTrack() override;
    // The ambient sound stopped when the scene is left.
    int GetSceneSoundId() override;

    // The village scene save entry; Save answers the village definition's own status.
    SaveLoadOperationStatus Save() override;
    // 0 read, 1 no entry, 3 unreadable.
    SaveLoadOperationStatus Load() override;
    static std::string SaveEntryName(int villageId);

    // Takes the event over: it waits until the enter transition has finished, then goes out.
    void SendOrQueueEvent(MRWEvent* event);
    // The one exit of the village: banners and popups go, the scene turns inert, the lying bonus
    // drops are collected, then the scene `makeScene` returns replaces it. Ignored while a
    // previous exit is under way or without a function.
    void LeaveVillageAndGoToAnotherScene(std::function<engine::Scene*()> makeScene);
    bool IsLeaving() const { return static_cast<bool>(mfnNextSceneCallback); }

    // The arguments the scene was created with.
    bool IsFromKingdom();
    std::int32_t GetPreviousSceneType();
    GameRuleset* GetCreationRuleset();
    // The events still waiting, oldest first.
    const std::vector<MRWEvent*>& GetQueuedEvents();
    // Holds the map's child nodes by tag (151 and 202 among them).
    engine::Node* GetVillageMap();

    // Map building blocks, called once from init before the save entry is read.
    void ParseVillageDescriptionJSON(const std::string& layoutName, const std::string& atlasName);
    // The sheet of a village: the layout name with ".plist" in place of its extension.
    static std::string AtlasNameForLayout(const std::string& layoutName);
    void ShowUnlockedGroupItems(MapSlotDefinition* slot, bool animated);
    void HideUnlockedGroupItems(MapSlotDefinition* slot, bool animated);
    void HideRemoveGroupItems(MapSlotDefinition* slot, bool animated);
    void ScrollToNode(engine::Node* node);
    bool IsTouchOnBuilding(MapSlotDefinition* slot, engine::Touch* touch);
    void ApplySlotColors(MapSlotDefinition* slot);

    // Touches on the map.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Later operations (building, menus, bonus timers, notifications): hooks that do nothing yet.
    void HideBuildingIndicators();
    void ShowBuildingIndicators();
    void EnableBuildingIcons();
    void RefreshAndShowBuildingIcons();
    void RefreshLeaderboardsIcon();
    void initNotifications();
    void AddBuildConfirmButton(engine::Node* marker);
    void ScheduleBuildingBonusDrops();
    bool onTimeEvent(std::uint64_t tag, bool finishedNow);
    MapSlotDefinition* FindSlotForEntity(const EntityDefinition* entity, int kind);
    void BuildEntity(MapSlotDefinition* slot, const EntityDefinition* entity, bool silent, bool animated);
    void SaveVillageScene();
    MapSlotDefinition* FindTouchedBuilding(const std::vector<MapSlotDefinition*>& candidates, engine::Touch* touch);
    void OnSlotTapped(MapSlotDefinition* slot);
    void OnCaravanTapped();
    bool CanCaravanLeave();
    void SetSignpostText(const std::string& name);

    // Build mode (VillageSceneBuild.cpp). Kinds: 0 build, 1 upgrade, 3 swap.
    void StartBuildMode(const EntityDefinition* entity, bool buyWithCurrency);
    void EndBuildMode(bool cancelled);
    bool IsSlotEligible(MapSlotDefinition* slot, const EntityDefinition* entity, int kind);
    std::vector<MapSlotDefinition*> GetEligibleSlots(const EntityDefinition* entity, int kind);
    bool CanBuildOnSlot(MapSlotDefinition* slot, const EntityDefinition* entity);
    // Whether build mode would find a spot for `entity`: an empty one, or one to upgrade.
    bool HasSpotFor(const EntityDefinition* entity);
    // The building that opens a spot for `entity` when every spot of its group is locked.
    const EntityDefinition* GetEntityUnlockingSpotFor(const EntityDefinition* entity);
    bool ShowSpotMarkers(const EntityDefinition* entity, int kind, bool fadeIn);
    void RemoveSpotMarkers(bool animated);
    void ScrollToNearestMarker();
    void PreviewOnSlot(bool withoutPriceButton);
    void ClearPreview();
    // Hidden, pulsing between opacities 96 and 144.
    engine::Sprite* CreatePreviewSprite(EntityGraphicalRepresentation* graphic);
    bool HasDefaultPrimaryColor(MapSlotDefinition* slot);
    bool HasDefaultSecondaryColor(MapSlotDefinition* slot);
    void HideInterfaceForSwapAndBuildMode();
    void ShowInterfaceForSwapAndBuildMode();
    void CloseBuildingMenu();
    void SetInterfaceVisible(bool visible);
    void HideBuildingIcons();

    // Construction (VillageSceneBuild.cpp).
    void PlaceBuilding(MapSlotDefinition* slot, const EntityDefinition* entity, EntityGraphicalRepresentation* graphic,
                       bool animated);
    void StartBuildingBonusTimer(bool placedWithoutPurchase, const EntityDefinition* entity, MapSlotDefinition* slot);
    // `buyWithCurrency` is the build mode's at the time the building was placed.
    void ApplyBuildingEffects(MapSlotDefinition* slot, const EntityDefinition* entity, bool placedWithoutPurchase,
                              bool buyWithCurrency);
    void RestoreRemoveGroupItems(MapSlotDefinition* slot, bool animated);
    void ConstructCurrentVillage();
    // Kind 1 | village id << 32 | entity id << 48.
    static std::uint64_t VillageBonusTag(int villageId, int entityId);
    // The bonus seconds over the profile's divisor; below 0 no bonus.
    static float GetBonusInterval(const EntityDefinition* entity);
    bool CanEntityDropBonus(const EntityDefinition* entity);

    // Board entrances, the caravan and the back key (VillageSceneEntrances.cpp).
    void OpenEnterFieldPopup();
    void OpenEnterMinePopup();
    void GoToSea();
    void OpenPortalPopup();
    void OpenTradeOffersPopup();
    // Every building whose indicator shows gives its bonus now; its timer starts again.
    void CollectReadyBuildingBonuses();
    void ShowCompletedChallenges();
    void SendCaravanToAnotherVillage();
    engine::Scene* CreateKingdomTransition();
    // A popup of the type closes: after a piece discovery, notifications come back.
    void OnPopupClosed(int popupType);

    // Scene events (VillageSceneEvents.cpp).
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void SetNotificationsShowing(bool showing);
    void SpawnBonusDrop(BonusDropInfo* info);
    void SpawnPendingBonusDrops();
    void SpawnBonusesAfterBuilding(const EntityDefinition* building, const engine::Vec2& position, bool fromTimeManager);
    void OnBonusDropCollected(BonusDrop* drop);
    void ShowAdMarker(int entityId);
    void RemoveBonusIndicator(int entityId);
    void SpawnWorker(const EntityDefinition* worker);
    void EnterRoyalQuestBoard(const std::string& text, int questId);
    void ReportBuildingBought(const EntityDefinition* entity, bool placedWithoutPurchase);
    void HaltAnimations();
    void ResumeAnimations();
    // The first spot, in id order, whose current building is the entity; null when none.
    MapSlotDefinition* FindSlotWithBuilding(int entityId);

    // Tutorial hooks. True when the touch ended on the entity, false when the scene changed first.
    void TutorialSuggestClickingOnEntity(std::int32_t entityId, std::function<void(bool)> callback);
    // Called when the entity was bought or placed, or when the scene changes.
    void TutorialSuggestBuyingEntity(std::int32_t entityId, std::function<void()> callback);
    // Called when the scene changes.
    void TutorialSuggestEnteringFields(std::function<void()> callback);
    void TutorialSuggestOpeningEnterSeaPopup();
    void TutorialSuggestOpeningPortalPopup();
    // With `removeWhenClosed` the pointer goes for good once the mine entry popup closes.
    void TutorialSuggestOpeningEnterMinePopup(bool removeWhenClosed);
    // Called when the shop switches to its resources mode; a scene change does not call it.
    void TutorialSuggestOpeningMarket(std::function<void()> callback);
    void TutorialSuggestOpeningLeaderboardsPopup();
    // Called on the first scroll, slot selection, cancelled build mode or scene change.
    void TutorialSuggestSwipe(std::function<void()> callback);

    bool HasMineButton();
    bool HasLeaderboardsButton();
    WalkerLaborOffice* GetWalkerLaborOffice() const { return mpWalkerLaborOffice; }
    // Whether the building icons menu holds an icon with the tag (82 mine, 151 portal, 202 leaderboards).
    bool HasIconWithTag(int tag);
    // True creates the caravan when the village has one to show.
    void SetCaravanAllowed(bool allowed);
    // The one clicking hook that may wait (VillageSceneTutorialHooks.cpp); null while none does.
    static engine::EventListenerTouchOneByOne* sTouchListener;
    static bool sbTouchBeganOnBuilding;
    // `callback` may be empty.
    void CollectAllBonusDrops(std::function<void()> callback);
    bool ConstructNextBuilding(bool finish);
    void ConstructWholeVillage();
    // The shared picture (VillageSceneScreenshot.cpp): the map with the kingdom's name on a plate,
    // without the interface, written as "villageSceneScreenshot.jpg" before it returns. Empty when
    // no decorator is bound.
    std::string PrepareSceneScreenshot() override;
    // Set by each screenshot once its name label sits on the plate, so that the plate's later
    // frames leave the label alone.
    static bool sbScreenshotLabelFrozen;
    void HideUI();
    void ShowUI();
    void Wipeout();

    // Walkers, the bought worker's jump and the wipe-out (VillageSceneWorkers.cpp).
    void CreateWalkerLaborOffice();
    // The worker banner's callback: the banner's picture jumps onto a path and walks on.
    void OnWorkerBannerShown(const EntityDefinition* worker, engine::Sprite* bannerSprite);
    void StartWipeout(bool hideInterface);
    void StartWipeoutHidingInterface();
    // The first ride and every 1963rd after it hide the interface.
    static bool WipeoutHidesInterface(int playCount);
    WalkerLaborOffice* mpWalkerLaborOffice = nullptr; // retained

    // The end of the village (VillageSceneEnd.cpp): the end-of-village popup's outcome, the
    // departure of the caravan and the village's menus given back.
    void OnPopupHidden(KVPopup* popup) override;
    // Village 1, or a village whose land save is loaded and shows an open spot, or whose land
    // spot leads on to others.
    bool IsVillageOnKingdomMap();
    void FinishVillageSequence();
    // The reaction to kMRWEventCancellingEndOfVillageSequence.
    void OnEndOfVillageSequenceCancelled();
    void GiveVillageMenusBack();

    // The notification bar's texts and the trade-offer bubble (VillageSceneNotifications.cpp).
    // Shows the oldest waiting offer over the trade port, if any.
    void ShowNewTradeOffer();
    // The reaction to kMRWEventNewTradeOffer.
    void QueueNewTradeOffer(const MRWEvent& event);
    // The bar's button: cancels build mode, ends swap mode.
    void OnNotificationBarButton();
    engine::Node* mpBuildMarker = nullptr;       // retained
    engine::Node* mpUpgradeMarker = nullptr;     // retained
    engine::Node* mpSwapMarker = nullptr;        // retained
    engine::Node* mpConfirmMarker = nullptr;     // retained
    engine::Node* mpSwapConfirmMarker = nullptr; // retained

    // ---- Entry steps, popup hooks (VillageSceneEntry.cpp) and bonus timers (VillageSceneBonusTimers.cpp) ----
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    void OnPopupShown(KVPopup* popup) override;
    // A copy of the village's newly discovered piece ids.
    std::set<int> GetDiscoveredPuzzles();
    void OpenLeaderboardPopup();
    void TryPlayFirstBuildingsTutorial();
    void TryRequestRoyalQuestHelp();
    // Decides by the interval (-1 always, 0 only the first, n every n-th) and the requests made so
    // far; `search` answers a friend's quest of search 1, 2 or 3. True when 301 was posted.
    static bool RequestRoyalQuestHelp(int interval, const std::function<const ServerQuestData*(int kind)>& search);
    static int GetRoyalQuestHelpRequestCount();
    static void ResetRoyalQuestHelpRequestCount();
    void ShowBonusIndicator(int entityId);
    // The entity standing on the spot, or null.
    const EntityDefinition* BuildingOnSlot(const MapSlotDefinition* slot) const;
    // Discovery popups opened on entry hold the pending bonus drops back until the last is seen.
    bool mbDiscoveriesHoldDrops = false;

    // The building menu, the tap on a building, swap mode and painting (VillageSceneTap.cpp,
    // VillageSceneSwap.cpp, VillageScenePaint.cpp).
    void onBuildingClicked(MapSlotDefinition* slot);
    // A due bonus is collected; otherwise the menu opens, unless it is open on this spot already.
    void CollectBonusOrOpenMenu(MapSlotDefinition* slot);
    // `point` (map space) may be null: the spot's position.
    void SpawnBuildingContextMenu(MapSlotDefinition* slot, const engine::Vec2* point);
    // Spawns the building's bonus, restarts its timer and saves; false when it was not due.
    bool CollectBuildingBonus(MapSlotDefinition* slot);
    std::vector<engine::MenuItemSprite*> CollectIconMenuItems();
    void DisableIconsUnderContextMenu(engine::Node* node);
    void StartSwapMode(MapSlotDefinition* slot);
    void OnSwapSlotTapped(MapSlotDefinition* slot);
    // The preview's swap half: the other building shown at the moved one's place, and the price.
    void PreviewSwapOnSlot(bool withoutPriceButton);
    void SwapSlot();
    void EndSwapMode();
    void Paint(MapSlotDefinition* slot, engine::Color3B first, engine::Color3B second);
    int CountSlotsOfType(int spotType) const;
    KVScaleBar* CreatePriceButton(int price, int currency);
    KVScaleBar* mpSwapPriceButton = nullptr;
    // Takes the place of StartWipeout when set (a test watches the rides asked for).
    std::function<void(bool)> mfnStartWipeout;

    // State, read by the later village operations and the tests.
    int meCurrentMode = kVillageModeNormal;
    bool mbTouchEnabled = true;
    engine::Ref* mpTouchedObject = nullptr;
    // The spot whose building the open paint popup paints: taps on the popup move the touched object.
    MapSlotDefinition* mpPaintedSlot = nullptr;
    MapSlotDefinition* mpContextMenuSlot = nullptr;
    engine::Vec2 mTouchStartPosition;
    VillageBuildingMenu* mpBuildingMenu = nullptr;
    engine::Node* mpMapNode = nullptr;
    engine::Node* mpMapTopLayer = nullptr;
    ScrollLayer* mpScrollLayer = nullptr;
    engine::Node* mpBonusDropLayer = nullptr;
    engine::Menu* mpBuildingIconsMenu = nullptr;
    engine::Node* mpOverlayLayer = nullptr;
    engine::Node* mpContextMenuLayer = nullptr;
    engine::Node* mpSignpostNode = nullptr;
    engine::Label* mpSignpostLabel = nullptr;
    BottomMenuBar* mpBottomMenuBar = nullptr;
    NotificationBar* mpNotificationBar = nullptr;
    std::vector<BonusDropInfo*> mvPendingBonusDrops;
    std::map<MapSlotDefinition*, engine::Sprite*> mmSpotMarkers;
    std::map<int, MapSlotDefinition*> mmSlots; // owned
    std::multimap<int, MapSlotDefinition*> mmSlotsByType;
    std::set<BonusDrop*> msBonusDrops;
    std::vector<MapPath*> mvPaths; // owned
    std::vector<MapPath*> mvEnabledPaths;
    std::vector<MapPath*> mvStreams; // owned
    std::vector<MapPath*> mvEnabledStreams;
    std::vector<MapPath*> mvTrails; // owned
    std::vector<MapPath*> mvEnabledTrails;
    std::multimap<int, engine::Node*> mmItemsByRemoveGroup;
    std::multimap<int, MapSlotDefinition*> mmSlotsByRemoveGroup;
    std::multimap<int, engine::Node*> mmItemsByUnlockGroup;
    std::multimap<int, MapSlotDefinition*> mmSlotsByUnlockGroup;
    std::map<int, MapSlotDefinition*> mmSlotsByUnlocksGroup;
    const EntityDefinition* mpEntityToBuild = nullptr;
    MapSlotDefinition* mpSlotToSwap = nullptr;
    MapSlotDefinition* mpSelectedDefinition = nullptr;
    bool mbBuyWithCurrency = false;
    // From the build tap until the building lands: its build mode is no longer the player's to cancel.
    bool mbConstructionUnderway = false;
    // A purchase made while a building is on its way down; its build mode starts when that one lands.
    const EntityDefinition* mpPurchaseAfterConstruction = nullptr;
    bool mbPurchaseAfterConstructionWithCurrency = false;
    EntityGraphicalRepresentation* mpPreviewGraphic = nullptr; // retained
    engine::Sprite* mpBuildConfirmSprite = nullptr;
    MapSlotDefinition* mpBuildConfirmSlot = nullptr;
    engine::Vec2 mPreviewGroundOffset;
    int miPreviewDepthOffset = 0;
    VillageCaravan* mpCaravan = nullptr;
    engine::Vec2 mCaravanPosition;
    bool mbCaravanOnPath = true;
    int miCaravanPathIndex = 0;
    int miCaravanEdgeIndex = 0;
    float mfCaravanEdgeProgress = 0.0f;
    std::function<engine::Scene*()> mfnNextSceneCallback;
    std::vector<engine::Node*> mvAnimatedNodes;
    bool mbCaravanAllowed = true;
    bool mbReady = false;
    bool mbSpotsInteractive = true;
    bool mbWipeoutRunning = false;
    bool mbNotificationsShowing = false;
    bool mbIconsHidden = false;
    bool mbClosedOnEntry = false;
    bool mbAdsAvailable = false;
    bool mbFromKingdom = false;
    std::vector<MRWEvent*> mvQueuedEvents; // owned until sent
    std::deque<const TradeOfferDefinition*> mqTradeOffers;
    bool mbAnimationsHalted = false;
    int miPreviousSceneType = -1;
    GameRuleset* mpRuleset = nullptr;
    engine::Node* mpTradeOfferBubble = nullptr;
    // What Load answered during init.
    SaveLoadOperationStatus meLoadResult = SaveLoadOperationStatus::FileNotFound;

protected:
    VillageScene();
    VillageScene(VillageDefinition* village, bool fromKingdom, int previousSceneType, GameRuleset* ruleset);
    ~VillageScene() override;

private:
    void PlaceUnplacedBuildings();
    void CopyLyingBonusDrops();
    void CreateSignpost();
    void CreateCaravan();
    void UnlockSpotsOfBuiltGroups();
    void RunFirstEntrySteps();
    // Closed-village steps of init (VillageSceneInit.cpp).
    void ResetClosedVillagePuzzles();
    void AlignClosedVillageEndlessPreset();
    void LoadSlot(const void* slotValue);
    static void SetItemsVisible(const std::vector<engine::Node*>& nodes, bool visible, bool animated);
    // Entry steps and bonus timers.
    void OnEntryPopupHidden(KVPopup* popup);
    void SendOrQueueTimedEvent(const char* text, int type, IMRWEventData* data);
    // The tutorial hooks' waits belong to the scene: one that ends unregisters and deletes itself
    // through EndTutorialHookWait; those still waiting when the scene goes go with it.
    void AdoptTutorialHookWait(MRWEventListenerFunctional* wait);
    void EndTutorialHookWait(MRWEventListenerFunctional* wait);
    void FreeTutorialHookWaits();
    std::vector<MRWEventListenerFunctional*> mvTutorialHookWaits;

    VillageDefinition* mpVillageDefinition = nullptr;
    bool mbTimeCallbackAdded = false;
    std::string msAtlasName;
    // Without its layout the scene knows none of the spots, so the saved ones are not written over.
    bool mbLayoutRead = false;
};
