#pragma once

#include "scene/Node.h"

#include <string>
#include <vector>

class GameRuleset;
class KVScaleBar;
class MineMovesTile;
namespace engine {
class Label;
class Sprite;
}

// The mine entry popup's moves widget: a row of tiles of 10 moves each that fill from the left
// as moves are loaded, bubbles with two pieces of the tier that begins at each tier boundary, the
// icon of the starting tier at the left, and a counter with a shovel that counts up the moves
// loaded. The popup decides what the player pays; this widget only shows and refuses.
class MineMovesBar : public engine::Node
{
public:
    static constexpr float kSecondsPerTile = 0.1f;
    static constexpr int kPieceTag = 111;
    static constexpr int kBubbleTag = 112;
    static constexpr std::uint8_t kDimmedPiece = 100;

    static MineMovesBar* create(GameRuleset* ruleset, float width);
    ~MineMovesBar() override;

    // Fills with animation; false (and nothing changes) while busy, when full, or for no moves.
    bool AddMineMoves(int moves);
    // The next tier becomes the starting one; false while busy or at the last tier.
    bool UnlockNextTier();
    bool CanUnlockNextTier() const { return miTier < miTierCount - 1; }
    // No more moves fit.
    bool IsFull() const { return mfMoves >= mfCapacity; }

    float GetMoves() const { return mfMoves; }
    int GetNextBoundary() const { return miNextBoundary; }
    int GetTier() const { return miTier; }
    int GetTierCount() const { return miTierCount; }
    bool IsBusy() const { return mbBusy; }
    float GetShown() const { return mfShown; }
    float GetTileWidth() const { return mfTileWidth; }
    const std::vector<MineMovesTile*>& GetTiles() const { return mvTiles; }
    const std::vector<int>& GetBoundaries() const { return mvBoundaries; }
    const std::vector<engine::Node*>& GetUpperMarkers() const { return mvUpperMarkers; }
    const std::vector<engine::Node*>& GetLowerMarkers() const { return mvLowerMarkers; }
    const std::vector<std::string>& GetPieceImageNames() const { return mvPieceImages; }
    engine::Node* GetTierIcon() const { return mpTierIcon; }
    engine::Label* GetMovesLabel() const { return mpMovesLabel; }
    KVScaleBar* GetCounterBackground() const { return mpCounterBackground; }

    // A bubble with a picture: type 0 the picture above, 1 the bubble flipped with the picture
    // below, 2 the bubble turned on its side. Null without the bubble's picture.
    static engine::Node* CreateResourceMarker(engine::Sprite* picture, bool fitTo32, int type);

    void update(float dt) override;

private:
    MineMovesBar() = default;
    bool init(GameRuleset* ruleset, float width);

    int TierLength(int tier) const;
    int TierFlag(int tier) const;
    float BoundaryX(int tiles) const;
    // The marker pair of the boundary where tier index `tier` (1 to 3) begins, at `x`.
    void AddMarkerPair(int tier, float x);
    void PopMarkers(std::size_t boundary, float delay);
    engine::Node* CreateTierIcon(int tier) const;

    std::vector<MineMovesTile*> mvTiles; // in the tiles node, left to right
    std::vector<std::string> mvPieceImages;
    std::vector<engine::Node*> mvUpperMarkers; // children of the bar
    std::vector<engine::Node*> mvLowerMarkers;
    std::vector<int> mvBoundaries;
    engine::Node* mpTierIcon = nullptr;
    float mfMoves = 0.0f;
    float mfCapacity = 0.0f;
    int miNextBoundary = 0;
    int miTier = 0;
    int miTierCount = 0;
    GameRuleset* mpRuleset = nullptr;
    engine::Node* mpTilesNode = nullptr;
    engine::Label* mpMovesLabel = nullptr;
    KVScaleBar* mpCounterBackground = nullptr;
    engine::Node* mpCounter = nullptr;
    float mfShown = 0.0f;
    float mfTarget = 0.0f;
    float mfRate = 0.0f;
    bool mbBusy = false;
    bool mbCounterLit = false;
    float mfTileWidth = 0.0f;
    float mfTileHeight = 0.0f;
    float mfIconWidth = 0.0f;
};
