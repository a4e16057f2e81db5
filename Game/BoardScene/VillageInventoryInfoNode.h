#pragma once

#include "BoardScene/InventoryInfoNode.h"
#include "Foundation/KVPopupType.h"

#include "math/Size.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BoardInventoryNode;
class BoardScene;
class EntityDefinition;
class GameRuleset;
class KVGUIBackground;
class PuzzleDefinition;
class PuzzleToResourceBubble;
class VillageDefinition;

namespace engine {
class EventListenerTouchOneByOne;
class Label;
}

// The info panel of the board's side column. While a chain is drawn it counts, per resource,
// the pieces still missing for the next unit (on the sea, during a merge chain, the pieces
// missing for the next piece); a touched tool, a piece without resource or a blocked board get
// a description; at rest it shows the resources of the board kind or the running challenges.
class VillageInventoryInfoNode : public InventoryInfoNode
{
public:
    class ResourceCounter;
    class NextPuzzleCounter;
    class PseudoBackpack;
    class ActiveChallengesNode;

    // What a resource row counts; the base values are the village's at the last reset.
    struct CounterValues
    {
        int progress = 0;
        int previewProgress = 0;
        int quantity = 0;
        int previewQuantity = 0;
        int baseQuantity = 0;
        int baseProgress = 0;
    };
    struct NextPuzzleValues
    {
        int progress = 0;
        int previewProgress = 0;
        int made = 0;
    };
    enum class View
    {
        kBackpack,
        kChallenges,
        kDescription,
        kResourceCounters,
        kNextPuzzle,
    };

    static constexpr int kFingerTag = 1132;
    static constexpr float kReturnDelay = 0.5f;
    static constexpr int kUnitSound = 46;
    static constexpr int kChestPopupType = KVPopupTypeChestOpened;
    // The one delayed view change that may be pending.
    static constexpr int kPendingActionTag = 1133;

    static VillageInventoryInfoNode* create(BoardInventoryNode* owner, VillageDefinition* village,
                                            GameRuleset* ruleset, const engine::Size& size);
    ~VillageInventoryInfoNode() override;

    void SetTouchEnabled(bool enabled) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    engine::Vec2 GetResourceIconWorldPosition(std::int32_t resourceId) override;
    void RegisterEvents() override;
    bool HandleEvent(const MRWEvent& event) override;

    void ShowFingerPointerOnResource(int resourceId);
    void HideFingerPointer();
    // Points at the backpack's resource that the piece makes (a lesson's highlight).
    void HighlightPuzzle(std::int32_t puzzleId);
    void ClearHighlight();
    std::int32_t GetHighlightedPuzzleId() const { return miHighlightedPuzzleId; }

    void ChangeToBackpack();
    void ChangeToActiveChallenges();
    void ChangeToToolDescription(EntityDefinition* tool);
    void ChangeToPuzzleDescription(PuzzleDefinition* puzzle);
    void ChangeToBlockedDescription();
    void ChangeToNextPuzzleCounter(PuzzleDefinition* puzzle);
    void AddResourceCounter(PuzzleDefinition* puzzle, bool resetOwnerSelection);
    void RemoveResourceCounter(PuzzleDefinition* puzzle);
    void ClearCounters();
    void AddPuzzleProgress(PuzzleDefinition* puzzle, int delta, bool preview);
    void RefreshAllResourceCounters();

    View GetView() const { return meView; }
    bool IsChallengesMode() const { return mbChallengesMode; }
    bool IsBoardBlocked() const { return mbBoardBlocked; }
    PuzzleDefinition* GetCurrentPuzzle() const { return mpCurrentPuzzle; }
    EntityDefinition* GetShownTool() const { return mpShownTool; }
    const std::map<PuzzleDefinition*, CounterValues>& GetCounterValues() const { return mmCounterValues; }
    const std::vector<std::pair<PuzzleDefinition*, ResourceCounter*>>& GetCounterRows() const { return mvCounterRows; }
    const NextPuzzleValues& GetNextPuzzleValues() const { return mNextPuzzleValues; }
    NextPuzzleCounter* GetNextPuzzleCounter() const { return mpNextPuzzleCounter; }
    PseudoBackpack* GetBackpack() const { return mpBackpack; }
    PuzzleToResourceBubble* GetPuzzleBubble() const { return mpPuzzleBubble; }
    ActiveChallengesNode* GetChallengesNode() const { return mpChallengesNode; }
    engine::Node* GetDescriptionContainer() const { return mpDescriptionContainer; }
    engine::Node* GetResourceCountersContainer() const { return mpResourceCountersContainer; }
    engine::Node* GetNextPuzzleContainer() const { return mpNextPuzzleContainer; }
    // The hint under a tool's or a piece's description; null in other views.
    engine::Label* GetHintLabel() const { return mpHintLabel; }
    // The key the hint was made from.
    const std::string& GetHintKey() const { return msHintKey; }
    bool IsMergeChain() const { return mbMergeChain; }
    int GetFingerResourceId() const { return miFingerResourceId; }

private:
    VillageInventoryInfoNode() = default;
    bool init(BoardInventoryNode* owner, VillageDefinition* village, GameRuleset* ruleset, const engine::Size& size);
    BoardScene* Scene() const;
    void Show(View view);
    void PrepareModeChange();
    void ShowDescription();
    void AddHint(const std::string& key);
    engine::Size DescriptionSize() const;
    void ResetEntry(PuzzleDefinition* puzzle);
    void RefreshRow(PuzzleDefinition* puzzle);
    void RefreshNextPuzzleCounter();
    void LayOutRows(float x);
    void RunDelayed(float delay, std::function<void()> change);
    void ScheduleChangeToBackpack(float delay);
    void ScheduleChangeToActiveChallenges(float delay);
    void RemovePuzzleBubble();
    void ChangeToToolDescriptionDelayed(EntityDefinition* tool, float delay);
    void CreateBackpack();
    int PieceDelta(const PuzzleDefinition* piece, bool removed) const;
    void OnPuzzleChained(PuzzleDefinition* piece, bool added, bool moreThanOne);

    int miBoardKind = 0;
    VillageDefinition* mpVillage = nullptr;    // not owned
    GameRuleset* mpRuleset = nullptr;          // not owned
    BoardInventoryNode* mpOwner = nullptr;     // not owned: the panel's parent column
    bool mbBoardBlocked = false;
    bool mbMergeChain = false;
    bool mbChainStartsWithMap = false;
    KVGUIBackground* mpBackground = nullptr;   // children, released with the tree
    engine::Node* mpDescriptionContainer = nullptr;
    engine::Node* mpResourceCountersContainer = nullptr;
    engine::Node* mpNextPuzzleContainer = nullptr;
    PseudoBackpack* mpBackpack = nullptr;
    ActiveChallengesNode* mpChallengesNode = nullptr;
    EntityDefinition* mpShownTool = nullptr;   // not owned
    PuzzleDefinition* mpCurrentPuzzle = nullptr;
    std::map<PuzzleDefinition*, CounterValues> mmCounterValues;
    std::vector<std::pair<PuzzleDefinition*, ResourceCounter*>> mvCounterRows;
    int miPendingPreview = 0;
    NextPuzzleCounter* mpNextPuzzleCounter = nullptr;
    NextPuzzleValues mNextPuzzleValues;
    PuzzleDefinition* mpChainFirstPuzzle = nullptr;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    bool mbChallengesMode = false;
    // Shown over a touched backpack item until the touch ends; owned by the running scene.
    PuzzleToResourceBubble* mpPuzzleBubble = nullptr;
    std::map<PuzzleDefinition*, int> mmFoundResources;
    // Units made while the backpack was hidden, shown on its return.
    std::map<PuzzleDefinition*, int> mmBackpackQuantities;
    int miFingerResourceId = -1;
    std::int32_t miHighlightedPuzzleId = -1;
    bool mbCoinsGained = false;
    bool mbRunesGained = false;
    View meView = View::kDescription;
    engine::Label* mpHintLabel = nullptr;      // a descendant
    std::string msHintKey;
    engine::Size mPanelSize;
};
