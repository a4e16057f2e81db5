#pragma once

#include "UI/KVScene.h"

#include "math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class Board;
struct ChestDefinition;
struct MorpherDefinition;
class Puzzle;

// The screen a board is played on, as the board sees it: what the board asks of its scene, of
// the scene's time bar and of the hint bubble the scene shows over the finger. The board holds
// its scene only through this; the board scene implements it. Main thread only.
class BoardSceneInterface : public KVScene
{
public:
    // Posts "Puzzle destroyed" (96) for a piece whose removal ended on the scene.
    static void OnPuzzleDestroyed(Puzzle* piece);

    virtual Board* GetBoard() = 0;
    // Chains start only while this is on.
    virtual bool IsBoardInputEnabled() const = 0;
    // The piece id the scene remembers from the last gathering; -1 when none.
    virtual std::int32_t GetRememberedPieceId() = 0;

    // --- While the board is played ---
    virtual void OnPuzzleCollected(std::int32_t puzzleId, std::int32_t count, const engine::Vec2& worldPosition,
                                   float duration) = 0;
    virtual void AddExperienceGainedOnBoard(int amount) = 0;
    // `position` in scene space.
    virtual void SpawnExperienceDrop(int amount, const engine::Vec2& position) = 0;
    virtual void ShowBoardFinishedPopup() = 0;
    virtual bool CanContinueOnIslandMoves() const = 0;
    virtual void RefreshInventoryTools() = 0;
    // Zero when the resource has no slot.
    virtual engine::Vec2 GetResourceSlotWorldPosition(std::int32_t resourceId) = 0;

    // --- Tools ---
    virtual void OnToolUsed(const engine::Vec2& position) = 0;
    virtual void HideToolNotification() = 0;
    // Without ".png".
    virtual const std::string& GetCurrentToolIconName() const = 0;
    // World space.
    virtual void SetToolTargetPosition(const engine::Vec2& position) = 0;

    // --- The time bar; the board asks the rest only while the scene has one ---
    virtual bool HasTimeFlowBar() const = 0;
    virtual int GetTimeBarMovesUsed() const = 0;
    virtual int GetTimeBarMovesLimit() const = 0;
    virtual int GetTimeBarMovesLeft() const = 0;
    // The sea island's moves; none left on the farm and in the mine.
    virtual int GetTimeBarIslandMovesUsed() const = 0;
    virtual int GetTimeBarIslandMovesLimit() const = 0;
    virtual int GetTimeBarIslandMovesLeft() const = 0;
    // The mine's tiers.
    virtual int GetTimeBarCurrentTier() const = 0;
    virtual const std::vector<int>& GetTimeBarTierIds() const = 0;
    virtual const std::vector<int>& GetTimeBarTierLengths() const = 0;
    // One move given back for one island move used, without an event.
    virtual void TradeTimeBarMoveForIslandMove() = 0;

    // --- The hint bubble over the finger, which the scene holds while it shows ---
    virtual bool HasNextCollectibleBubble() const = 0;
    // -1 while none shows.
    virtual int GetNextCollectibleBubbleKind() const = 0;
    virtual bool IsNextCollectibleBubbleVisible() const = 0;
    // Makes a bubble of `kind` (2 and 3 show `chest`, 5 and 6 `morpher`, 7 takes no piece) and
    // shows it over the finger in place of the shown one; false, leaving the shown one, when
    // none can be made.
    virtual bool ShowNextCollectibleBubbleOfKind(int kind, std::int32_t pieceId, const ChestDefinition* chest,
                                                 const MorpherDefinition* morpher,
                                                 const engine::Vec2& fingerPosition) = 0;
    virtual void MoveNextCollectibleBubble(const engine::Vec2& fingerPosition) = 0;
    virtual void RemoveNextCollectibleBubble() = 0;
    // These act on the shown bubble; nothing while none shows.
    virtual void SetNextCollectibleBubbleCount(int count) = 0;
    virtual void ShowNextCollectibleBubbleLocked() = 0;
    virtual void ShowNextCollectibleBubbleOpenChest() = 0;
    virtual bool IsNextCollectibleBubbleOpenChestShown() const = 0;

protected:
    using KVScene::KVScene;
};
