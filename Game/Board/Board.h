#pragma once

#include "Foundation/MRWEventListener.h"
#include "Foundation/TutorialType.h"

#include "base/Vector.h"
#include "math/Vec2.h"
#include "scene/Layer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Node;
class Sprite;
class Touch;
}

class AwaitingAction;
class BoardSave;
struct PuzzleSave;
class BoardSceneInterface;
class ChalkLine;
struct ChestDefinition;
struct EntityEffect;
class CollectionDefinition;
class GameRuleset;
class KVPopup;
class KVScene;
class Puzzle;
struct PuzzleByCell;
class PuzzleDefinition;
class PuzzleFactory;
class TreasureDefinition;

// The board's states, numbered as its saves and logs number them; a save may hold any number.
using BoardState = int;
enum : BoardState
{
    kBoardStateNone = -1,  // before the board starts
    kBoardStateStarted = 0,
    kBoardStateWaitingForInput = 1,  // the state in which the board takes the player's finger
    kBoardStateUsingTool = 2,
    kBoardStateWaitingForInputForTool = 3,
    kBoardStateToolActionRuns = 4,
    kBoardStateOpeningChest = 5,
    kBoardStateOpeningPresent = 6,
    kBoardStateSpawningNewPuzzles = 7,
    kBoardStateDiscoveringNewPuzzles = 8,
    kBoardStateUpdatingMorphers = 9,
    kBoardStateDestroyers = 10,
    kBoardStateChangers = 11,
    kBoardStateImmovables = 12,
    kBoardStateCleanupObstacles = 13,
    kBoardStateShuffle = 14,
    kBoardStateGasExploding = 15,
    kBoardStateGasColorizing = 16,
    kBoardStateNoMoreMoves = 17,
    kBoardStateCleanupAfterMove = 18,
    kBoardStateFinished = 19,
    kBoardStateFinalCollection = 20,
};
using PUZZLE_ID = std::int32_t;

// The base of the farm, mine and sea boards: the grid of pieces, its geometry, the set-up of a
// new board, the events it follows and its tear-down. Exactly one board exists at a time.
// What a morpher piece becomes: when its time runs out, and when a chain collected it.
struct MorpherDefinition
{
    int miId = 0;
    int miTimeOutPuzzleId = 0;
    int miCollectedPuzzleId = 0;
};

class Board : public engine::Layer, public MRWEventListener
{
public:
    static constexpr float kCellSize = 100.0f;
    static constexpr int kAreaCells = 6;
    static constexpr int kSeaBorderTag = 1253;

    // Null for a mode other than 1 farm, 2 mine, 3 sea, and for a board whose set-up fails.
    static Board* Create(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset);
    // Null while no board exists.
    static Board* GetCurrentBoard();

    // Which kind a closed discovery popup showed; the popups connect it. Unset: none.
    using DiscoveryPopupReader = std::function<PuzzleDefinition*(const KVPopup* popup)>;
    static void SetDiscoveryPopupReader(DiscoveryPopupReader reader);

    ~Board() override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    virtual void ForceSpawnChest();
    virtual int GetRowsCount() const { return kAreaCells; }
    // The lowest point the board's frame and background are drawn at, in the board's space.
    float GetFrameBottom() const;
    virtual int GetColumnsCount() const { return kAreaCells; }
    virtual void ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain) = 0;
    virtual std::vector<Puzzle*> GetBackgroundPuzzlesOfId(int puzzleId) const;
    virtual bool HasBackgroundPuzzleOfId(int puzzleId) const;
    virtual bool Init(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset);
    virtual void OnPuzzleSelected(Puzzle* piece);
    virtual void SpawnNewPuzzle(Puzzle* piece, float seconds) = 0;
    // Answers the seconds the refill takes.
    virtual float FillBoard() = 0;
    virtual void OnBoardBlocked() = 0;
    virtual bool AllowsNextLevelPuzzles() const { return true; }
    // Column -> number of pieces.
    virtual std::vector<Puzzle*> CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId,
                                                         bool resultOfLongChain);
    virtual std::vector<Puzzle*> CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain);
    // Answers the seconds until the background piece lies under the front one.
    virtual float ProcessBackgroundPuzzle(Puzzle*, Puzzle*, float) { return 0.0f; }
    virtual void PrepareBackgroundPuzzleForRemoval(Puzzle*) {}

    virtual void ChangeState(BoardState state);
    virtual void TakeSnapshot();

    // Grid queries: column by column, within a column row by row, empty cells skipped.
    virtual std::map<int, int> CountPuzzlesById() const;
    virtual std::vector<int> GetPuzzleIds() const;
    // Directions 0-7: (column, row) offsets (-1, +1), (0, +1), (+1, +1), (+1, 0), (+1, -1),
    // (0, -1), (-1, -1), (-1, 0). Null outside the grid or for an empty cell.
    Puzzle* GetNeighbour(const Puzzle* piece, int direction) const;
    // 0 same cell, 10 same row or column, 15 diagonal, whatever the distance.
    static int GetNeighbourScore(const Puzzle* a, const Puzzle* b);
    virtual void HighlightFinalCollectionPuzzles();
    virtual bool HasFinalCollectionPuzzles() const;
    static bool IsFinalCollectionPuzzle(const Puzzle* piece);
    // Spawn limits the piece factory asks for.
    int CountObstaclesOf251To253() const;
    bool IsMapPresent() const { return mbMapPresent; }
    int CountPuzzlesOfId(int puzzleId) const;
    bool IsPuzzleOnCooldown(int puzzleId) const;
    void TintNextGroupPuzzles(int puzzleId);
    int GetChestType() const;
    bool HasPendingDiscoveries() const { return !msDiscoveredPuzzles.empty(); }
    void ResumeFromPause();
    // Run on a sea board each time it waits for input, before the spawn counts are emptied.
    void ShowSpecialPuzzleTip();
    static MRWEvent* MakePuzzlesFreeMoveDoneEvent(const std::map<int, int>& freeMoves, int boardMode, int value);
    static MRWEvent* MakePuzzlesMovesRestoredEvent(const std::map<int, int>& freeMoves, int boardMode, int moves,
                                                   int islandMoves);

    void SetTouchEnabled(bool enabled);
    engine::Vec2 GetCellPosition(int column, int row) const;
    // The distance between two cells' positions: the full cell, or less for a grid closed up
    // to stay inside its frame.
    float GetCellPitch() const;
    PuzzleFactory* GetPuzzleFactory() const { return mpPuzzleFactory; }
    // Null for an empty cell or one outside the board.
    Puzzle* GetPuzzle(int column, int row) const;

    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr; // the dispatcher's
    BoardSceneInterface* mpBoardScene = nullptr;
    GameRuleset* mpGameRuleset = nullptr;
    int meBoardMode = 0;
    BoardState meState = kBoardStateNone;
    BoardState mePendingState = kBoardStateNone;
    // Columns of 2 x rows cells; the upper half gives falling pieces room. One reference each.
    std::vector<std::vector<Puzzle*>> mGrid;
    std::vector<Puzzle*> mvPuzzleChain;
    bool mbInputEnabled = false;
    bool mbAutoplay = false;
    bool mbChainBlockedByFirstPiece = false;
    bool mbChallengeClaimed = false;
    engine::Vec2 mLastTouchLocation;
    engine::Node* mpBackground = nullptr;
    engine::Node* mpBorder = nullptr;
    ChalkLine* mpChalkLine = nullptr;
    PuzzleFactory* mpPuzzleFactory = nullptr; // owned
    // By id: ordered by address, the discoveries would show in an order that differs between runs.
    struct DefinitionById
    {
        bool operator()(const PuzzleDefinition* a, const PuzzleDefinition* b) const;
    };
    std::set<PuzzleDefinition*, DefinitionById> msDiscoveredPuzzles;
    bool mbShuffling = false;
    std::vector<Puzzle*> mvTurnObstacles;
    std::vector<Puzzle*> mvMorphers;
    std::vector<Puzzle*> mvBackgroundPuzzles;
    bool mbShowChainLengthHint = false;
    std::map<int, Puzzle*> mmPuzzlesToUnlock;
    bool mbMapChain = false;
    bool mbMapPresent = false;
    bool mbChestPresent = false;
    PuzzleDefinition* mpMapPuzzleDefinition = nullptr;
    PuzzleDefinition* mpChestPuzzleDefinition = nullptr;
    Puzzle* mpMapPuzzle = nullptr;
    Puzzle* mpChestPuzzle = nullptr;
    ChestDefinition* mpMapTreasure = nullptr;
    TreasureDefinition* mpChestTreasure = nullptr;
    CollectionDefinition* mpChestCollection = nullptr;
    BoardSave* mpCurrentMoveSave = nullptr;  // owned
    BoardSave* mpPreviousMoveSave = nullptr; // owned
    bool mbRestoredFromSave = false;
    bool mbSnapshotsEnabled = true;
    bool mbSnapshotsSuspended = false;
    bool mbClearPreviousMove = false;
    // A player's move from a wait for input, on a board the next start resumes from its
    // snapshot, holds the saves of the profile and the village until the move ends (or the
    // board does).
    bool mbMoveHoldsSaves = false;
    // Offers the current snapshot learnt when granted, whose confirmation has not closed yet.
    std::vector<int> mvPurchasesRecorded;
    std::function<void()> mOnWaitingForInput;
    std::map<int, int> mmPuzzlesFreeMoves;
    std::map<int, int> mmFreeMovesDone;
    // The picks still missing for the waiting tool, and those made, in pick order.
    int miSelectionsLeft = 0;
    std::vector<Puzzle*> mvSelectedPuzzles;
    // Removal animations running; each piece holds one reference of the board.
    std::vector<Puzzle*> mvPuzzlesToRemove;
    bool mbMorpherChain = false;
    bool mbHasMorphers = false;
    bool mbBonusIslandSpawned = false;
    bool mbBonusIslandJustSpawned = false;
    bool mbPaused = false;
    bool mbStateChangePending = false;
    bool mbFinalCollection = false;
    engine::Node* mpOverlay = nullptr;
    bool mbCleanedUp = false;
    // Expires with the board: a step deferred past the banners checks it instead of holding the
    // board, whose end must not wait for banners shown in the next scene.
    std::shared_ptr<int> mpLifetime = std::make_shared<int>(0);
    bool mbTouchClaimed = false;
    Puzzle* mpSwappedFirstPuzzle = nullptr;
    std::vector<Puzzle*> mvBackgroundSwaps;
    std::map<int, int> mmPuzzleCooldownMap;
    std::map<int, int> mmSpawnedThisMove;
    int miPrevNextPuzzleGroup = -1;

    // --- State machine ---
    static constexpr int kTagDelayedState = 121;
    static constexpr int kTagHintTimer = 131;
    // Replaces a pending delayed change; no delay changes at once.
    void ChangeStateDelayed(BoardState state, float seconds);
    // The end-of-move decision.
    void ContinueAfterMove();
    // A board out of moves that still plays on: the sea's island moves.
    virtual bool PlaysOnWithoutMoves() const;
    void ContinueToolAction();
    void FinishToolAction();
    void PlayAutoplayChain();
    // Whether some chain can be collected; the sea board answers its end of moves too.
    virtual bool HasLegalMove();
    // The chains the autoplay may play, each accepted chain once.
    virtual std::vector<std::vector<Puzzle*>> FindCandidateChains();
    // Collects the current chain; false when it is cancelled.
    virtual bool Collect();
    // State 16: colours the gas groups; with `goOn` requests state 14.
    virtual void UpdateGasColorizing(bool goOn);
    virtual void TrySeaTutorials() {}
    // Asks the tutorial manager to play `type` unless it was played.
    void TryTutorial(TutorialType type);
    // The debug menu's board section and the tutorial manager, until their issues connect them.
    static void SetDebugMenuRefresh(std::function<void()> refresh);
    static void SetTutorialHooks(std::function<int()> currentTutorial, std::function<void(int)> tryTutorial);
    // What the board asks of the tutorial manager, bound by the app; the test hooks above come
    // first. Unset, or without a manager: no tutorial is played and none is current (-1).
    struct TutorialManagerHooks
    {
        std::function<bool(int type)> wasTutorialPlayed;
        std::function<void(KVScene* scene, int type)> tryToPlayTutorial;
        std::function<int()> getCurrentTutorial;
    };
    static void SetHooks(TutorialManagerHooks hooks);
    static const TutorialManagerHooks& GetHooks();

    AwaitingAction* mpAwaitingAction = nullptr; // owned
    // A tool waits for the player's target.
    bool HasPendingObject() const { return mpAwaitingAction != nullptr; }
    std::vector<std::vector<Puzzle*>> mvCollectedChains;
    // Pieces gathered on this board by piece id, for the board's result.
    void CountCollectedPuzzle(int puzzleId, int count) { mmCollectedPuzzleCounts[puzzleId] += count; }
    const std::map<int, int>& GetCollectedPuzzleCounts() const { return mmCollectedPuzzleCounts; }
    std::map<int, int> mmCollectedPuzzleCounts;
    // 2 the weakest devices: no lights.
    int miDeviceClass = 3;
    // --- End of state machine ---

    // --- Tools and the next-collectible hint ---
    // Waits for the picks of a tool action that needs them; any other action changes nothing.
    void SetAwaitingAction(const EntityEffect* toolAction);
    // Highlights 1 the pieces the waiting action may take next and dims the others (4).
    void PreparePuzzlesForCurrentToolAction();
    void SetAllPuzzlesHighlight(int state);
    // The player withdrew the tool: the board waits for input again.
    void CancelToolAction();
    void ShowToolIconAtPuzzle(Puzzle* piece, engine::Sprite* icon);
    // Both answer the seconds their collection takes.
    float CollectGroupPuzzlesIn3x3(Puzzle* piece, int groupId);
    float CollectPuzzlesInsideTriangle(Puzzle* p0, Puzzle* p1, Puzzle* p2);
    // The swap and the group collection as the tools fire them; both answer their seconds.
    virtual float SwitchPuzzles(Puzzle* a, Puzzle* b);
    virtual float CollectGroup(int groupId);
    // The handlers of the tool touch listener, which lives only while a tool waits for picks.
    bool onToolTouchBegan(engine::Touch* touch, engine::Event* event);
    void AddToolTouchListener();
    void RemoveToolTouchListener();
    engine::EventListenerTouchOneByOne* mpToolTouchListener = nullptr; // the dispatcher's
    engine::Node* mpToolIconLayer = nullptr;                           // a child

    // The piece kind a chain stands for: its map or chest first piece, or the kind all its
    // pieces share; 0 when empty or mixed.
    int GetChainCollectibleId(const std::vector<Puzzle*>& chain) const;
    // Mode 0 while the chain changes under the finger, 1 when the delayed bubble opens.
    bool ShouldShowNextCollectibleBubble(int mode);
    void ShowNextCollectibleBubble();
    // Whether a chain of full length can start at the piece; the sea board passes itself.
    virtual bool CanBuildChainFrom(Puzzle* piece, Board* seaBoard);
    bool mbShortChainHintShown = false;
    // --- End of tools and the next-collectible hint ---

    // --- Chains ---
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    virtual bool StartChain(engine::Touch* touch, engine::Event* event);
    bool ExtendChain(const engine::Vec2& location);
    void EndChain();
    Puzzle* GetPuzzleAtTouch(const engine::Vec2& location) const;
    Puzzle* FindPuzzleUnderPoint(const engine::Vec2& location) const;
    virtual std::set<int> GetConnectablePuzzleIds(int puzzleId) const;
    virtual std::set<int> GetAllLegalPuzzlesForChain(const std::vector<Puzzle*>& chain) const;
    std::vector<Puzzle*> GetLegalNeighboursOfChainEnd(const std::vector<Puzzle*>& chain) const;
    std::vector<Puzzle*> GetLegalNeighbours(Puzzle* piece) const;
    std::vector<Puzzle*> GetSameKindNeighbours(Puzzle* piece) const;
    virtual int GetRequiredChainLength(const std::vector<Puzzle*>& chain) const;
    virtual bool IsMapChainComplete() const;
    virtual void HighlightConnectable(Puzzle* from);
    virtual void UpdateHighlights();
    void SelectToolTarget(Puzzle* piece);
    // Null undoes the swaps.
    void SwapBackgroundPuzzles(Puzzle* piece);
    void RestartHintTimer();
    void StopHintTimer();
    void UpdateHintBubble();
    // -1 when the chain makes no next-level pieces.
    virtual int GetNextLevelChainLength() const;
    virtual int GetNextLevelChainLengthFor(int puzzleId) const;
    // The sea board's test of a chain's first piece; a seam until the sea board is built.
    virtual bool PassesSeaTest(Puzzle*) const { return true; }
    // The background and border show the overlay shader while a chain or a tool is made.
    bool mbOverlayLook = false;
    bool mbGasChain = false;
    // --- End of chains ---

    // --- Collection, filling, treasures, legal moves ---
    static constexpr int kTagSwap = 501;
    void ChestOpened();
    void PresentOpened(PUZZLE_ID unlockedId);
    // The chain reaches the chest of the map on the board.
    virtual bool ShouldOpenChest() const { return mbMapChain && mbMapPresent; }
    // Null when no next level exists for the kind on this board.
    PuzzleDefinition* GetNextLevelDefinition(PuzzleDefinition* kind) const;
    // The removal animation of `RemovePuzzle`; a chest or map leaving clears its present flag.
    virtual int ChooseRemoveAnimation(Puzzle* p, bool skipCredit);
    // Stops the kind's looping sound when the last of its kind goes.
    void RemoveFromTurnObstacles(Puzzle* p);
    // Every piece that leaves the board goes through here (or through `ForgetPuzzle` when it
    // leaves by an animation of its own), so no list or pointer outlives it.
    virtual void RemovePuzzle(Puzzle* p, float duration, float delay, bool flag, bool skipCredit, bool withParticles,
                              PUZZLE_ID particleKind);
    // Takes the piece off every list and pointer: obstacles, morphers, background pieces, the map
    // and chest flags and pointers; its kind's cooldown starts.
    void ForgetPuzzle(Puzzle* p);
    void PlayCollectSounds(Puzzle* piece);
    void CollectAllOrdinaryPuzzles();
    void CollectPuzzlesOfGroup(int group);
    // Null centre: a random occupied cell.
    void CollectPuzzlesAround(Puzzle* centre, int radius);
    void ForceOpenChest();
    // Chests, maps, presents and removals without credit: 0 shrink, 3 flatten on the sea.
    int meSpecialRemoveAnimation = 0;

    virtual void StartFillBoard();
    // Every piece that arrives on the grid comes through here, which lists it by its kind.
    void PlacePuzzle(Puzzle* p, int column, int row);
    // Joins the obstacle and morpher lists of the kind, once each.
    void ListByKind(Puzzle* p, const PuzzleDefinition* kind);
    // A piece that stays but becomes `newPuzzleId` (now or after its animation) leaves the lists of
    // its old kind and joins those of the new one.
    void RelistPuzzle(Puzzle* p, int newPuzzleId);
    virtual void SpawnPuzzlesAtTopOfColumn(int count, int column);
    virtual void ForceSpawnMap(int level);
    void MapSpawned(Puzzle* p, PuzzleDefinition* definition);
    void ChestSpawned(Puzzle* p, PuzzleDefinition* definition);
    void SetMapChestTreasureDefinitions(int level);

    // Whether a chain drawn from `piece` may be collected at all: a chest only ends a map's chain
    // (a touch on it shows what it holds). The legal-move search, the candidates and the
    // collection all ask this, so a board never waits on a chain the finger cannot collect.
    bool CanStartChain(const Puzzle* piece) const;
    // `seaBoard` is the board itself on the sea, else null.
    bool HasLegalChainFrom(Puzzle* p, Board* seaBoard);
    bool IsMapChainCompleteFor(const std::vector<Puzzle*>& chain) const;
    void BoardBlocked();
    // Kept cells as (column, row).
    void Shuffle(const engine::Vec2& gatherPoint, const std::vector<std::pair<int, int>>& keptCells);
    // Answers the seconds the swap takes.
    float SwapPuzzles(Puzzle* a, Puzzle* b);
    void ChangePuzzlesOfId(PUZZLE_ID fromId, PUZZLE_ID toId);
    virtual void ReplacePuzzlesOfGroup(int family, int sourceList);

    std::vector<Puzzle*> GetPuzzlesOfId(PUZZLE_ID puzzleId) const;
    bool HasPuzzleOfId(PUZZLE_ID puzzleId) const;
    bool HasPuzzleOfFamily(int family) const;
    std::vector<Puzzle*> GetPuzzlesOfGroup(int group, bool withBackground) const;
    static int GetCellDistance(const Puzzle* a, const Puzzle* b);
    bool HasSameKindPathOfLength(PUZZLE_ID puzzleId) const;
    // --- End of collection, filling, treasures, legal moves ---

    // --- Changers ---
    static constexpr int kTagObstacleMove = 500;
    // The step of state 11; requests state 13 when every changer has acted.
    void UpdateObstacles_Changers();
    void SwapWhirlWithPuzzle(Puzzle* whirl, Puzzle* piece, float duration);
    void OnObstacleMoved(engine::Node* node);
    std::vector<Puzzle*> GetTargetCandidatesOfCategory(int category, int preferredFlag, int avoidedFlag) const;
    Puzzle* PickRandomTargetOfCategory(int category, int preferredFlag, int avoidedFlag);
    Puzzle* PickRandomDistantPuzzle(const Puzzle* changer);
    std::vector<Puzzle*> GetNeighboursOfCategory(const Puzzle* piece, int category) const;
    // In cell order, so that what is drawn from it does not hang on where pieces lie in memory.
    std::set<Puzzle*, PuzzleByCell> GetNeighbourSet(const Puzzle* piece, bool skipTurnObstacles, bool skipClaimed) const;
    // Gas groups that explode at the end of the changers step.
    std::vector<std::vector<Puzzle*>> mvGasGroupsToExplode;
    Puzzle* mpShipHitByWhirl = nullptr;
    // --- End of changers ---

    // --- Board obstacles ---
    // Gas groups: touching gas pieces, diagonals included, column by column, row by row.
    void ClearGasGroups();
    void FindGasGroups();
    void CollectGasGroup(Puzzle* piece, std::vector<Puzzle*>& group);
    // Empty for a piece that is not gas or already in a group.
    std::vector<Puzzle*> GetGasGroupOf(Puzzle* piece);
    bool ExplodeGasGroup(const std::vector<Puzzle*>& group);
    bool ExplodeReadyGasGroups();
    // State 15.
    void UpdateObstacles_GasExploding();
    // State 10.
    void UpdateObstacles_Destroyers();
    Puzzle* CreateDiggerHole(int column, int row);
    // From the pirate's piece to the ship, or to the nearest reachable piece when there is no way.
    std::vector<Puzzle*> FindPathToShip(Puzzle* pirate, Puzzle* ship);
    static int GetDirectionBetween(const engine::Vec2& from, const engine::Vec2& to);
    void ShootThePlayer(Puzzle* pirate, Puzzle* ship);
    Puzzle* GetFirstPirate() const;
    // The ship of a sea board; null on other boards.
    virtual Puzzle* FindShip() const;
    std::vector<std::vector<Puzzle*>> mvGasGroups;
    // The hole pictures of the diggers' step, drawn until the refill closes them.
    engine::Vector<engine::Node*> mvDiggerHoles;
    // --- End of board obstacles ---

    // --- Steps after a move ---
    // State 8: one discovery popup per call; the popup's closing enters state 8 again.
    void UpdateDiscoveries();
    void UpdateObstacles_Immovables();
    void UpdateMorphers();
    void RemoveFromMorphers(Puzzle* piece);
    void CleanupObstacles();
    void ShuffleBoardIfNeeded();
    void CleanupAfterMove();
    void FinishBoard();
    // `Shuffle` around `centre`, leaving the cells out (index column x columns + row).
    virtual void ShufflePuzzles(const engine::Vec2& centre, const std::set<int>& skippedCells);
    // The factory's next pieces drawn among these kinds only.
    virtual void CreatePuzzlesFromSet(const std::set<int>& puzzleIds, int count, bool resultOfLongChain);
    std::vector<Puzzle*> mvObstaclesBackup;
    bool mbShipLocked = false;
    // --- End of steps after a move ---

    // Snapshots: resume, the kept board of the next year, undo. What the board scene, its time
    // bar, the top bar and the profile's purchases take from a snapshot is connected here.
    struct StateSaveHooks
    {
        // What the snapshot takes from them; each fills only its own fields.
        std::function<void(BoardSave&)> gatherTimeBar;       // multiplier, season lengths, indices, current season
        std::function<void(BoardSave&)> gatherSceneCounters; // spent on tools, extensions, experience, collected
        std::function<void(BoardSave&)> gatherVillageStock;  // the village's collectibles and resources
        std::function<void(const BoardSave&)> restoreTimeBar;       // moves, maxima, multiplier, calendar
        std::function<void(const BoardSave&)> restoreSceneCounters; // spent on tools, extensions, experience, collected
        std::function<void(const BoardSave&)> restoreVillageStock;  // the village's collectibles and resources
        std::function<void(int mask, bool extraEffect)> refreshTopBar;
        std::function<void(bool shown, int puzzleId)> showSpawnIndicator;
        // Posts "Puzzles Moves Restored" (93) with the restored free moves, mode, moves, island moves.
        std::function<void(const std::map<int, int>&, int, int, int)> postMovesRestored;
    };
    static StateSaveHooks& GetStateSaveHooks();
    virtual void RestoreFromStateSave(BoardSave* save);
    // Refuses a snapshot of another grid size or with a kind the configuration lacks.
    bool HasValidStateSave(BoardSave* save) const;
    void RestoreForNextYear();
    bool HasKeptBoard() const;
    void KeepBoardForNextYear();
    void DiscardKeptBoard();
    void ClearStateSaves();
    bool CanStepBack() const;
    void StepBack();
    void SetSpawningMode(int mode, int type, bool showIndicator);
    void SetTreasureDefinitions(int chestId, int treasureId, int collectionId);
    virtual void SaveShip(BoardSave*) {}
    virtual void RestoreShip(BoardSave*) {}
    virtual void UndoShip(BoardSave*) {}
    virtual void AddBackgroundPuzzle(Puzzle* piece);
    bool IsRoyalQuestActive() const;
    int GetVillageId() const;
    // Morpher piece id to its definition.
    std::map<int, MorpherDefinition> mmMorphers;
    // Looks up a morpher definition by id when a snapshot is restored; unset or false: the
    // morpher stays as it is.
    std::function<bool(int id, MorpherDefinition& out)> mGetMorpherDefinition;
    std::map<int, int> mmRestoredFreeMoves;
    bool mbUndoToolBought = false;
    // Rebuilds the gas groups after a restore; unset: none.
    std::function<void()> mFindGasGroups;

protected:
    Board() = default;

    // The scene while it has a time bar, to ask the bar's counters of; null otherwise.
    BoardSceneInterface* GetTimeBarScene() const;

    // Moves `piece` down its column onto the lowest of the empty cells right under it (a piece
    // from the factory's queue takes its cell then); answers the rows it fell, 0 when it stays.
    int DropIntoGap(Puzzle* piece);
    // The pieces of every column fall into the gaps under them (SpawnNewPuzzle, `seconds` each)
    // and new ones come in at the top of a column whose top cell is empty; answers `seconds`,
    // or 0 when nothing moved.
    float FallIntoGaps(float seconds);
    // Set by SpawnNewPuzzle when a piece moved, for FallIntoGaps' answer.
    bool mbPieceMoved = false;
    // A collection's events, then the cooldowns count one move down.
    void AnnounceCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain);
    // `missing` more pieces (when above 0) join the shuffled pool, and the pool's pieces spawn.
    void RefillPoolAndSpawn(int missing);

private:
    // One cell of a snapshot onto the grid; a null `reuse` makes a new piece.
    void RestoreCell(const PuzzleSave& cell, int index, Puzzle* reuse, bool showNormal, bool withGroupFlag,
                     int typeOverride);
    void ResetGrid();
    void RestoreBackgroundPuzzles(const BoardSave& save, bool registered, bool updateObstacleState);
    void RestoreMorphers(const std::map<int, int>& saved);
    void RebuildPresents(const BoardSave& save);
    void RebuildPresentsAndMorphers(const BoardSave& presents, const BoardSave& morphers);
    void ApplyFactoryState(const BoardSave& save, bool withSpawningMode);
    void StartAfterRestore();
    void GrantInApps(std::vector<std::int32_t>& offers, bool empty);
    void RecordPurchase(int offerId);
    void BuildFarmBackground();
    void BuildMineBackground();
    void BuildSeaBackground();
    void RefreshTopBarForChestReward();
    void TearDown();
    void BeginMoveSaves();
    // What the move held and its end's snapshot did not write is written now.
    void EndMoveSaves();
    void TryTutorials();
    void RecalculateLightsAfterStep();
    Puzzle* BackgroundOf(Puzzle* piece) const;
    void SetChainLook(bool overlay);

    // Changers.
    bool JumpOnto(Puzzle* changer, Puzzle* target, int leftBehindId, bool toCellPosition, float& maxDelay);
    Puzzle* PickBestNeighbour(Puzzle* changer, int category, int fallbackCategory);
    void MoveWhirl(Puzzle* whirl, float& maxDelay);
    void ReplaceDyingObstacles();

    // Board obstacles.
    void MovePirate(Puzzle* pirate, float& maxDelay, std::set<int>& sounds);
    void FlowLava(Puzzle* lava, float& maxDelay);
    void BurnTreasures();
    void FlareLavaGlow(Puzzle* lava);
    void DigInto(Puzzle* digger, Puzzle* target, std::vector<Puzzle*>& removals, float& maxDelay, std::set<int>& sounds);
    void RemoveDugPuzzles(const std::vector<Puzzle*>& removals);
    // Erases the piece from the obstacle, morpher and background lists.
    void LeaveObstacleLists(Puzzle* piece);
    // A new retained piece of the kind in the cell, stored in the grid; null without the kind.
    Puzzle* CreateCellPuzzle(int puzzleId, int column, int row, int zOrder);
    bool IsSlowestDevice() const;
};
