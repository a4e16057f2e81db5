#pragma once

#include "Foundation/ISerializable.h"
#include "Foundation/MRWEventListener.h"
#include "Tutorial/TutorialScripts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace engine {
class Node;
}

class Board;
struct DialogDefinition;
class KVPopup;
class KVScene;
class VillageBuildingMenu;

// What a script asks the open almanac to point at.
enum class AlmanacHint
{
    Puzzle,
    PuzzleDescription,
    Badge,
    Achievement,
    Remove, // every pointer and highlight of the book goes
};

// What the manager asks of the board, village and kingdom scenes, which are built above it.
// Unset: no scene is of those kinds.
struct TutorialManagerHooks
{
    // The scene as one of the kinds, or null when it is of another.
    std::function<VillageScene*(KVScene* scene)> asVillageScene;
    std::function<BoardScene*(KVScene* scene)> asBoardScene;
    std::function<KingdomScene*(KVScene* scene)> asKingdomScene;
    // Whether the scene's building-icons menu holds the portal's or the leaderboards' icon.
    std::function<bool(VillageScene* scene)> hasPortalIcon;
    std::function<bool(VillageScene* scene)> hasLeaderboardsIcon;

    // The village scene's tutorial hooks and saves, for the scripts (each as the scene's own).
    std::function<void(VillageScene* scene, std::int32_t entityId, std::function<void(bool)> done)> suggestClickingOnEntity;
    std::function<void(VillageScene* scene, std::int32_t entityId, std::function<void()> done)> suggestBuyingEntity;
    std::function<void(VillageScene* scene, std::function<void()> done)> suggestEnteringFields;
    std::function<void(VillageScene* scene, bool allowed)> setCaravanAllowed;
    std::function<void(VillageScene* scene, std::function<void()> done)> collectAllBonusDrops;
    std::function<void(VillageScene* scene)> saveVillageScene;
    // Whether a spot of the map holds the entity's building.
    std::function<bool(VillageScene* scene, std::int32_t entityId)> hasBuilding;

    // The board scene's, for the board scripts. Unset answers: no board, no moves, no piece.
    std::function<Board*(BoardScene* scene)> getBoard;
    std::function<std::int32_t(BoardScene* scene)> getBoardKind;
    std::function<std::int32_t(BoardScene* scene)> getMovesLeft;
    std::function<std::int32_t(BoardScene* scene)> getRememberedPieceId;
    // False when the scene has no inventory node to point from.
    std::function<bool(BoardScene* scene, std::int32_t toolId, std::function<void(bool)> done)> suggestUsingTool;
    std::function<bool(BoardScene* scene, std::int32_t toolId, std::function<void(bool)> done)> suggestSeeingToolsDescription;
    std::function<void(BoardScene* scene)> stopSuggesting;

    // The board's inventory info panel, for the lesson from pieces to resources. False when the
    // scene has no such panel.
    std::function<bool(BoardScene* scene, std::int32_t puzzleId)> highlightPuzzle;
    std::function<void(BoardScene* scene)> clearHighlight;

    // The village entrances' lessons: the village scene's pointers and the entry popups' (a popup
    // of another kind: false, nothing done). The runes' `done` is told whether the player paid
    // with runes (false: the popup went first), after the finger was taken away.
    std::function<void(VillageScene* scene)> suggestOpeningEnterSeaPopup;
    std::function<void(VillageScene* scene)> suggestOpeningPortalPopup;
    std::function<void(VillageScene* scene, std::function<void()> done)> suggestOpeningMarket;
    std::function<bool(KVPopup* popup, std::function<void(bool)> done)> suggestUsingRunes;
    std::function<bool(KVPopup* popup)> suggestClosingEntry;
    std::function<bool(KVPopup* popup)> setSeaTutorialMode;
    // Slot 0 the mine resources, 1 the farm resources, 2 the go-to-sea button.
    std::function<bool(KVPopup* popup, std::int32_t slot, std::function<void()> done)> suggestSeaSlot;
    std::function<bool(KVPopup* popup)> suggestBuyingBooster;

    // The kingdom scene's, for the kingdom scripts, renaming the kingdom and the spot hints.
    std::function<bool(KingdomScene* scene)> hasLandLayer;
    std::function<void(KingdomScene* scene, std::function<void()> done)> suggestChangingKingdomName;
    std::function<bool(KingdomScene* scene)> hasCastle;
    std::function<void(KingdomScene* scene)> enableCastlePurchase;
    std::function<void(KingdomScene* scene, std::int32_t spotId, std::function<void()> done)> suggestClickingOnSpot;
    std::function<void(KingdomScene* scene, std::int32_t castleId, std::function<void()> done)> suggestBuyingCastle;
    std::function<void(KingdomScene* scene, std::int32_t caravanId, std::function<void()> done)> runCaravanArrival;

    // The popups', for the almanac and village scripts. Each `is...` answers for a null popup too.
    std::function<bool(KVPopup* popup)> isAlmanac;
    std::function<void(KVPopup* almanac, AlmanacHint hint, std::int32_t id)> suggestInAlmanac;
    std::function<bool(KVPopup* popup)> isMinePopup;
    // True once the player has sent the miners down from it.
    std::function<bool(KVPopup* minePopup)> hasMinePopupEntered;
    std::function<std::int32_t(KVPopup* minePopup, std::int32_t resourceId)> getMineResourceAmount;
    // Sets the amount and refreshes its button.
    std::function<void(KVPopup* minePopup, std::int32_t resourceId, std::int32_t amount)> setMineResourceAmount;
    std::function<void(KVPopup* minePopup)> suggestUsingMineResources;
    std::function<void(KVPopup* minePopup)> suggestUsingMineRunes;
    // -1 for a popup that is not the shop.
    std::function<std::int32_t(KVPopup* popup)> getShopMode;

    // The village scene's, for the village and mine scripts.
    std::function<bool(VillageScene* scene)> hasMineButton;
    std::function<void(VillageScene* scene, bool removeWhenClosed)> suggestOpeningMinePopup;
    std::function<void(VillageScene* scene, std::function<void()> done)> suggestSwipe;
    // Bound by the village's wiring (VillageHooksWiring), the others by the scenes' wiring.
    std::function<void(VillageBuildingMenu* menu)> suggestPainting;
    std::function<bool(VillageScene* scene)> hasBuildingMenu;
    // Whether the village offers a building the player can build now.
    std::function<bool(VillageScene* scene)> hasBuildableBuilding;
};

// The one authority over the scripted tutorials: admits, starts, queues and replays them, counts
// plays and dialog lines shown, keeps that in the save entry "tutorialManager.mrw", and turns
// some game events into requests. At most one tutorial runs at a time. Main thread only.
class TutorialManager : public ISerializable, public MRWEventListener
{
public:
    static constexpr const char* kSaveEntryName = "tutorialManager.mrw";
    static constexpr std::int32_t kDialogNotificationType = 1007;

    // Stops the program when the manager exists already. Needs the event hub and the save.
    static void Create();
    static TutorialManager* GetInstance() { return spInstance; }
    static void Destroy();
    static void SetHooks(TutorialManagerHooks hooks);
    static const TutorialManagerHooks& GetHooks();

    // Index in the upper 32 bits, so one dialog's lines sort by index before the next dialog.
    static std::uint64_t MakeDialogKey(std::int32_t dialogId, std::int32_t index);

    // Every request goes here: starts the type, queues it, or drops it when it was played.
    void TryToPlayTutorial(KVScene* scene, TutorialType type);
    bool WasTutorialPlayed(TutorialType type) const;
    bool canPlayTutorial(KVScene* scene, TutorialType type) const;
    bool playTutorial(KVScene* scene, TutorialType type);
    // Called by each main scene on entry before its own requests; acts once per entry.
    bool ResumeTutorials(KVScene* scene);
    bool AddToQueue(TutorialType type);
    bool PlayNextFromQueue(KVScene* scene);
    void PurgeQueue();
    // End whatever tutorial is current. Scripts use the ends bound to their run instead.
    void FinishTutorial();
    void CancelTutorial();
    // For a lesson that ends as it hands the player a pointer: until `following` answers false
    // for the running scene (checked every frame), no lesson starts there, so none comes over
    // the pointer or the popup it leads to and takes the tap meant for them. Requests meanwhile
    // queue; the queue plays once the player is done. A scene change drops the hold.
    void HoldLessonsWhile(std::function<bool(KVScene* scene)> following);
    bool IsHoldingLessons() const { return static_cast<bool>(mfnFollowing); }

    // Queues banners of the dialog's lines (`dialogIndex` -1 for all). A line already queued is
    // skipped; a once-only line shown before is skipped unless `force`. `onFinished` runs when the
    // last queued banner has hidden; `onNothingShown` (may be empty) runs, and false is returned,
    // when nothing was queued.
    bool DisplayDialog(DialogDefinition* dialog, std::int32_t dialogIndex, bool force,
                       std::function<void()> onFinished, std::function<void()> onNothingShown);

    // 0 success; Deserialize: 1 no entry, 3 unreadable (both leave the state as it was).
    SaveLoadOperationStatus Serialize();
    SaveLoadOperationStatus Deserialize();
    SaveLoadOperationStatus Save() override { return Serialize(); }
    SaveLoadOperationStatus Load() override { return Deserialize(); }

    void RegisterEvents() override;
    // Never consumes the event.
    bool HandleEvent(const MRWEvent& event) override;

    // Replaces the script of one type (tools and tests; the game uses the built-in table).
    void SetTutorialScript(TutorialType type, TutorialScriptStart start);

    TutorialType GetCurrentTutorial() const { return meCurrentTutorial; }
    bool IsStarted() const { return mbStarted; }
    const std::vector<TutorialType>& GetQueue() const { return mvTutorialQueue; }
    std::int32_t GetPlaysCount(TutorialType type) const;
    std::int32_t GetDialogDisplayedCount(std::int32_t dialogId, std::int32_t index) const;
    bool IsDialogBeingDisplayed(std::int32_t dialogId, std::int32_t index) const;

private:
    TutorialManager();
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    static KVScene* RunningScene();
    std::function<void()> MakeRunEnd(TutorialType type, const std::shared_ptr<int>& run, bool finish);
    void OnDialogNotificationHidden(const MRWEvent& event);
    void OnBuildModeEnded(const MRWEvent& event);
    void RequestUnlessPlayed(TutorialType type);
    bool HoldStands();
    // Each frame of a hold: once the player is done, the hold goes and the queue plays.
    void CheckHold();
    void DropHold();

    static TutorialManager* spInstance;

    std::set<std::uint64_t> msDialogsBeingDisplayed;
    std::map<std::uint64_t, std::int32_t> mmDialogDisplayedCounts;
    std::map<TutorialType, std::int32_t> mmTutorialPlaysCounts;
    TutorialType meCurrentTutorial = kTutorialNoneRunning;
    std::vector<TutorialType> mvTutorialQueue;
    std::vector<TutorialType> mvTutorialsToRemove;
    bool mbStarted = false;

    std::map<TutorialType, TutorialScriptStart> mmScripts;
    std::set<TutorialType> msReplacedScripts;
    // Alive while the current run may still end through the ends it handed out.
    std::shared_ptr<int> mpCurrentRun;
    std::function<bool(KVScene* scene)> mfnFollowing;
    KVScene* mpHoldScene = nullptr; // compared only, never used
};
