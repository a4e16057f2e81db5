#pragma once

#include "BoardScene/TimeFlowBar.h"

#include <vector>

namespace SamAnim {
class SamAnimNode;
}
namespace engine {
class ClippingNode;
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
}

// The mine's bar: a horizontal shaft with the part already dug, the part this visit's moves can
// reach and the deeper part the whole mine allows; a miner walks along it, icons mark where the
// deeper tiers begin and fade as he passes them, and a label gives the moves left. The tiers are
// the mine's seasons: entering another posts the season change.
//
// The shaft spans 160 moves, 10 of them before move 0: move m lies at S x (m + 10) / 160, S the
// width of the shaft's pictures.
class MineTimeFlowBar : public TimeFlowBar
{
public:
    static constexpr float kHeight = 40.0f;
    static constexpr float kIconFade = 0.5f;

    static MineTimeFlowBar* create(float width);

    // The tiers present from the first one; the last present tier takes every move that remains.
    void InitFromRuleset(GameRuleset* ruleset) override;
    // Rebuilds icons, clips, borders and positions; the island's counters and the multiplier
    // mean nothing here.
    void Reset(int moves, int maxMoves, int maxMineMoves, int islandMoves, int maxIslandMoves, int movesMultiplier,
               const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
               int currentSeason) override;
    int GetIslandMoves() const override { return 0; }
    int GetMaxIslandMoves() const override { return 0; }
    void AddMoves(int moves, float duration) override;
    void OnPuzzlesCollected() override;

    // The strip x of a move count.
    float ShaftX(float moves) const;
    float GetShaftWidth() const { return mfShaftWidth; }
    engine::Node* GetStrip() const { return mpStrip; }
    engine::ProgressTimer* GetDugPicture() const { return mpDug; }
    engine::LayerColor* GetReachableStencil() const { return mpReachableStencil; }
    engine::LayerColor* GetDeepStencil() const { return mpDeepStencil; }
    const std::vector<engine::Sprite*>& GetTierIcons() const { return mvTierIcons; }
    const std::vector<engine::Sprite*>& GetBorders() const { return mvBorders; }
    engine::Sprite* GetPendingIcon() const { return mpPendingIcon; }
    engine::Label* GetMovesLabel() const { return mpMovesLabel; }
    SamAnim::SamAnimNode* GetMiner() const { return mpMiner; }

private:
    MineTimeFlowBar() : TimeFlowBar(-1, 2) {}
    bool init(float width);
    void RefreshLabel();

    engine::Node* mpStrip = nullptr; // children, owned by the tree
    engine::ProgressTimer* mpDug = nullptr;
    engine::Sprite* mpReachable = nullptr;
    engine::ClippingNode* mpReachableClip = nullptr;
    engine::LayerColor* mpReachableStencil = nullptr;
    engine::Sprite* mpDeep = nullptr;
    engine::ClippingNode* mpDeepClip = nullptr;
    engine::LayerColor* mpDeepStencil = nullptr;
    engine::Sprite* mpBackground = nullptr;
    engine::Sprite* mpPendingIcon = nullptr;
    engine::Label* mpMovesLabel = nullptr;
    SamAnim::SamAnimNode* mpMiner = nullptr;
    std::vector<engine::Sprite*> mvTierIcons; // one per tier entry, null for tier 1
    std::vector<engine::Sprite*> mvBorders;
    float mfShaftWidth = 0.0f;
    float mfLimitX = 0.0f;
};
