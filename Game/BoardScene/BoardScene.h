#pragma once

#include "Board/BoardSceneInterface.h"
#include "UI/KVScene.h"

#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "math/Rect.h"
#include "math/Vec2.h"

#include "BoardScene/NextCollectibleBubble.h"
#include "Progress/Profile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Touch;
}

class Board;
class BoardInventoryNode;
class EntityDefinition;
struct EntityEffect;
class GameRuleset;
class Puzzle;
class TimeFlowBar;
class ToolNotification;

// What the player chose in the board-finished popup (type 7).
struct BoardFinishedChoice
{
    bool keepBoard = false; // the board waits for next year
    bool continued = false; // moves were bought: play goes on
};

// The screen on which one board is played: the board, its time bar, the side panel, the tool
// notification and the bars of the scene base. A village's board takes the village's rules;
// caravan and royal-quest boards bring their own. It starts the board once the scene has
// entered and leaves, through `Finish`, to the village, the kingdom map or a royal quest's
// village. Main thread only.
class BoardScene : public BoardSceneInterface
{
public:
    static constexpr int kBoardZOrder = 1;
    static constexpr int kTimeBarZOrder = 3;
    static constexpr int kSideBackgroundZOrder = 4;
    static constexpr int kToolNotificationZOrder = 4;
    static constexpr int kInventoryZOrder = 5;
    static constexpr float kSidePanelWidth = 351.0f;
    static constexpr float kFarmAndMineBarWidth = 600.0f;
    static constexpr float kTransitionSeconds = 0.6f;
    // How long the covered screen waits for the village's pictures before building it anyway.
    static constexpr float kVillageSheetsWaitBound = 10.0f;
    static constexpr float kCalendarStartDelay = 0.7f;

    // Null when the scene cannot be built. The farm first switches the research listener on.
    static BoardScene* create(int boardMode, int entryMode, VillageDefinition* village);
    // A board of a caravan challenge or a royal quest; null without a ruleset.
    static BoardScene* createWithRuleset(int boardMode, int entryMode, GameRuleset* ruleset);

    // The scene kind of the scene base for a board mode; `otherwise` for modes without one.
    static int SceneKindOfMode(int boardMode, int otherwise);
    // The challenge manager a ruleset kind activates; -1 for none.
    static int ChallengeManagerOfRulesetKind(int rulesetKind);

    // Which choice a hidden board-finished popup carries; the popups connect it. Unset: the
    // board is neither kept nor continued.
    using FinishedPopupReader = std::function<BoardFinishedChoice(const KVPopup* popup)>;
    static void SetFinishedPopupReader(FinishedPopupReader reader);

    // Declines every touch, so that they reach the board and the HUD.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    using KVScene::init;
    // False when the scene base cannot start.
    virtual bool init(int boardMode, GameRuleset* ruleset, VillageDefinition* village);

    VillageDefinition* GetVillageDefinition() override;
    void SetInteractive(bool interactive) override;
    void OnPopupHidden(KVPopup* popup) override;
    // Offered to the scene base first; never consumed.
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    std::string GetActiveVillageDesc() override;
    void OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // Asks whether to leave the board.
    bool HandleBackButton() override;
    // A special offer waits while a finger is on the board.
    bool CanSceneShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused) override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    int GetSceneMusicId() override;

    // Saves or drops the board and leaves through a fade. `leftEarly` keeps the village from
    // hearing that the board was played out. Only the first call acts.
    void Finish(bool keepBoard, bool leftEarly);

    // 1 farm, 2 mine, 3 sea.
    virtual std::int32_t GetBoardKind();
    // The resource of the last selection that gathered something; -1 until then.
    std::int32_t GetRememberedPieceId() override;
    Board* GetBoard() override;
    virtual void ToggleAutoplay();
    GameRuleset* GetGameRuleset() const { return mpGameRuleset; }
    // 1 without a ruleset.
    int GetRulesetKind() const;
    int GetEntryMode() const { return miEntryMode; }
    BoardInventoryNode* GetInventoryNode() const { return mpInventoryNode; }
    int GetBoardMode() const { return meBoardMode; }
    ToolNotification* GetToolNotification() const { return mpToolNotification; }
    const engine::Vec2& GetToolNotificationShownPosition() const { return mToolNotificationShownPosition; }
    bool IsCalendarFlying() const { return mbCalendarFlying; }

    // The board's state: its snapshots write and restore these.
    int miGold = 0;
    int miRunes = 0;
    int miMineMovesExtensions = 0;
    int miPuzzlesCollected = 0;
    int miLastGatheredResourceID = -1;

    // Chains start only while this is on; on at construction.
    bool IsBoardInputEnabled() const override { return mbBoardInputEnabled; }
    void SetBoardInputEnabled(bool enabled) { mbBoardInputEnabled = enabled; }
    // Null while the scene has no time bar.
    TimeFlowBar* GetTimeFlowBar() const { return mpTimeFlowBar; }
    void SetTimeFlowBar(TimeFlowBar* bar) { mpTimeFlowBar = bar; }

    bool mbBoardInputEnabled = true;

    // --- What the board calls while it is played (BoardSceneCallbacks.cpp) ---
    // One removed piece: its experience, gold and runes, and, on a village board, its share of
    // the resource it makes.
    void OnPuzzleCollected(std::int32_t puzzleId, std::int32_t count, const engine::Vec2& worldPosition,
                           float duration) override;
    // Credits the profile, adds to the board's total and posts 178 (amount, board mode).
    void AddExperienceGainedOnBoard(int amount) override;
    // A drop flying from `position` (scene space); nothing while no maker is set.
    void SpawnExperienceDrop(int amount, const engine::Vec2& position) override;
    // Makes the experience drop nodes; the kingdom's drop fills it.
    using ExperienceDropMaker = std::function<engine::Node*(int amount)>;
    static void SetExperienceDropMaker(ExperienceDropMaker maker);
    // The end-of-board popup: the challenge summary for caravans and royal quests, else the
    // board-finished popup.
    void ShowBoardFinishedPopup() override;
    // For a village board: whether the board's experience is a new best of its kind (and stores it).
    bool CheckNewHighScore();
    // Only on the sea, once the end popup was shown, while island moves remain.
    bool CanContinueOnIslandMoves() const override;
    void RefreshInventoryTools() override;
    // Where a flying piece of the resource lands: its counter in the side panel; zero without one.
    engine::Vec2 GetResourceSlotWorldPosition(std::int32_t resourceId) override;
    bool IsToolAwaitingTarget() const;
    // Null without a village.
    const std::map<int, int>* GetVillagePuzzleProgress() const;
    void SetVillagePuzzleProgress(const std::map<int, int>& progress);
    const std::map<int, int>* GetVillageResources() const;
    void SetVillageResources(const std::map<int, int>& resources);
    // 999999999 without a village.
    int GetVillageID() const;
    // The moves bought in the end popup: the used moves drop by `count`, never below none used.
    void GiveBackMoves(int count);
    void ShowMovesLeftWarning(int movesLeft);
    void ShowBoardBlocked();

    // The hint bubble; null while none shows. The scene holds it as a child.
    NextCollectibleBubble* GetNextCollectibleBubble() const { return mpNextCollectibleBubble; }
    void ShowNextCollectibleBubble(NextCollectibleBubble* bubble, const engine::Vec2& fingerPosition);
    // Keeps the bubble above the finger and on screen, its pointer over the finger.
    void MoveNextCollectibleBubble(const engine::Vec2& fingerPosition) override;
    void RemoveNextCollectibleBubble() override;
    // The bubble's side of the board's interface.
    bool HasNextCollectibleBubble() const override { return mpNextCollectibleBubble != nullptr; }
    int GetNextCollectibleBubbleKind() const override;
    bool IsNextCollectibleBubbleVisible() const override;
    bool ShowNextCollectibleBubbleOfKind(int kind, std::int32_t pieceId, const ChestDefinition* chest,
                                         const MorpherDefinition* morpher,
                                         const engine::Vec2& fingerPosition) override;
    void SetNextCollectibleBubbleCount(int count) override;
    void ShowNextCollectibleBubbleLocked() override;
    void ShowNextCollectibleBubbleOpenChest() override;
    bool IsNextCollectibleBubbleOpenChestShown() const override;

    // The time bar's side of the board's interface; the bar must be there.
    bool HasTimeFlowBar() const override { return mpTimeFlowBar != nullptr; }
    int GetTimeBarMovesUsed() const override;
    int GetTimeBarMovesLimit() const override;
    int GetTimeBarMovesLeft() const override;
    int GetTimeBarIslandMovesUsed() const override;
    int GetTimeBarIslandMovesLimit() const override;
    int GetTimeBarIslandMovesLeft() const override;
    int GetTimeBarCurrentTier() const override;
    const std::vector<int>& GetTimeBarTierIds() const override;
    const std::vector<int>& GetTimeBarTierLengths() const override;
    void TradeTimeBarMoveForIslandMove() override;

    // --- Tools (BoardSceneTools.cpp) ---
    bool CanUseTool(const EntityDefinition* tool, bool checkBoardState);
    void UseTool(EntityDefinition* tool, const engine::Vec2& position);
    // The tool in use has done its work: it is spent, saved and announced.
    void OnToolUsed(const engine::Vec2& position) override;
    void ShowToolNotification();
    void HideToolNotification() override;
    EntityDefinition* GetToolInUse() const { return mpToolInUse; }

    int miExperienceGained = 0;
    // Where the tool's target was touched, in world space.
    engine::Vec2 mToolTargetPosition;
    void SetToolTargetPosition(const engine::Vec2& position) override { mToolTargetPosition = position; }
    // The frame name, without ".png", of the icon of the tool being applied.
    const std::string& GetCurrentToolIconName() const override { return msCurrentToolIconName; }
    std::string msCurrentToolIconName;

protected:
    BoardScene();
    // The scene base's kind follows the board mode.
    explicit BoardScene(int sceneKind);
    ~BoardScene() override;

    Board* mpBoard = nullptr; // a child
    int meBoardMode = 1;
    int miEntryMode = -1;

private:
    void RunToolAction(const EntityEffect& action, bool collectedSomething);
    void SpawnExperienceDropAtResource(int resourceId, int amount);
    void CreateBars(VillageDefinition* village);
    void CreateSideBackground(const engine::Size& panelSize);
    void CreateTimeFlowBar(float centreX);
    void CreateToolNotification();
    // True when the board came back from its snapshot.
    bool FillBoard();
    void FlyEntryCalendar();
    void TryToPlayVillageChallengeTutorial(int challengeId);
    void OpenDiscoveryPopup(PuzzleDefinition* puzzle, int presentFlag, const char* source);
    void OnEndPopupHidden(KVPopup* popup);

    VillageDefinition* mpVillageDefinition = nullptr; // not owned
    BoardInventoryNode* mpInventoryNode = nullptr;    // a child
    TimeFlowBar* mpTimeFlowBar = nullptr;             // a child, or the test's
    GameRuleset* mpGameRuleset = nullptr;             // not owned
    ToolNotification* mpToolNotification = nullptr;   // a child
    engine::Vec2 mToolNotificationShownPosition;
    engine::Rect mAlmanacArea; // on screen: the bottom bar's almanac button with its plate
    NextCollectibleBubble* mpNextCollectibleBubble = nullptr; // a child while shown
    EntityDefinition* mpToolInUse = nullptr;                  // not owned
    bool mbCollectingWithTool = false;
    bool mbToolActsAtOnce = true;
    bool mbCalendarFlying = false;
    bool mbTimeCallbackAdded = false;
    bool mbFinishing = false;
};
