#pragma once

#include "Almanac/EntityTableCell.h"
#include "Foundation/MRWEventListener.h"

#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "scene/Node.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class BoardScene;
class EntityDefinition;
class FingerPointer;
class GameRuleset;
class KVScale9Node;
class VillageInventoryInfoNode;
class VillageDefinition;

namespace engine::extension {
class TableView;
}

// The board's side panel: a framed column whose lower part lists the tools of this board, two
// per row. Touching a tool uses it (buying one first when the player has none); holding it
// only shows its description.
class BoardInventoryNode : public engine::Node,
                           public engine::extension::TableViewDataSource,
                           public engine::extension::TableViewDelegate,
                           public EntityTableCellListener,
                           public MRWEventListener
{
public:
    static constexpr int kCellTag = 1111;
    static constexpr float kCellWidth = 266.0f;
    static constexpr float kCellHeight = 133.0f;
    static constexpr float kLongPressSeconds = 0.5f;
    static constexpr float kInfoPanelHeight = 128.0f;

    // The panel of a caravan or royal-quest board, built from its ruleset.
    static BoardInventoryNode* create(BoardScene* scene, const engine::Size& size, GameRuleset* ruleset);
    static BoardInventoryNode* createWithVillage(BoardScene* scene, const engine::Size& size,
                                                 VillageDefinition* village);
    ~BoardInventoryNode() override;

    void ReloadTools();
    // The list's foot rises above `area` (on screen) where the two meet; the list keeps its top.
    void KeepListClearOf(const engine::Rect& area);
    void SetInteractive(bool interactive);
    bool IsInteractive() const { return mbInteractive; }
    // Where a flying piece of the resource lands on screen; (0, 0) without an info panel.
    engine::Vec2 GetResourceCounterWorldPosition(std::int32_t resourceId) const;
    void ClearSelection();
    void SuggestUsingTool(int toolId, std::function<void(bool)> callback);
    void SuggestSeeingToolsDescription(int toolId, std::function<void(bool)> callback);
    void RemoveToolSuggestion();

    void OnEntityTableCellDestroyed(EntityTableCell* cell) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       std::ptrdiff_t idx) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView* table) override;
    engine::Size tableCellSize(engine::extension::TableView* table) override;
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& point) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                            const engine::Vec2& point) override;
    void tableTouchEnded() override;
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}

    void update(float delta) override;

    VillageDefinition* GetVillage() const { return mpVillageDefinition; }
    GameRuleset* GetRuleset() const { return mpGameRuleset; }
    BoardScene* GetBoardScene() const { return mpBoardScene; }
    VillageInventoryInfoNode* GetInfoNode() const { return mpInfoNode; }
    engine::extension::TableView* GetTableView() const { return mpTableView; }
    const std::vector<EntityDefinition*>& GetTools() const { return mvTools; }
    int GetSelectedIndex() const { return miSelectedIndex; }
    EntityTableCell* GetSelectedCell() const { return mpSelectedCell; }
    bool IsLongPress() const { return mbLongPress; }
    bool ArePiecesFlying() const { return mbPiecesFlying; }
    int GetFlyingPieces() const { return miFlyingPieces; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    int GetToolReloads() const { return miToolReloads; }

private:
    BoardInventoryNode() = default;
    bool init(BoardScene* scene, const engine::Size& size, GameRuleset* ruleset, VillageDefinition* village);
    void RebuildToolList();
    bool SelectTool(int index);
    void Suggest(int toolId, int pointerKind, std::function<void(bool)> callback);
    EntityTableCell* ToolCellAt(engine::extension::TableViewCell* row, float touchX) const;
    void UseSelectedTool(engine::extension::TableViewCell* row, const engine::Vec2& point);

    engine::extension::TableView* mpTableView = nullptr; // a descendant
    int miSelectedIndex = INT_MIN;
    GameRuleset* mpGameRuleset = nullptr;             // not owned
    VillageDefinition* mpVillageDefinition = nullptr; // not owned
    BoardScene* mpBoardScene = nullptr;               // not owned
    KVScale9Node* mpFrame = nullptr;                  // a child
    KVScale9Node* mpBackground = nullptr;             // a descendant
    std::vector<EntityDefinition*> mvTools;
    EntityTableCell* mpSelectedCell = nullptr;        // a descendant
    // Every cell made for the list and not yet destroyed: a recycled or autoreleased one may
    // outlive this node, so it is told to forget its listener first.
    std::unordered_set<EntityTableCell*> mCells;
    VillageInventoryInfoNode* mpInfoNode = nullptr;   // a descendant, or null
    float mfHoldTime = 0.0f;
    bool mbLongPress = false;
    bool mbHoldTimerRunning = false;
    int miFlyingPieces = 0;
    bool mbPiecesFlying = false;
    int miSuggestedToolID = -1;
    FingerPointer* mpFingerPointer = nullptr; // retained
    std::function<void(bool)> mSuggestionCallback;
    bool mbInteractive = true;
    int miToolReloads = 0;
};
